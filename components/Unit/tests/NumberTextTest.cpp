#include "Unit/NumberText.h"
#include "Unit/Length.h"
#include "Unit/MeasureUnit.h"

#include "BasicTesting/GermanLocale.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// German number rules for the process, C library and C++ alike.
class GermanLocale : public ::testing::Test {
protected:
    test_support::GermanLocale german_;
};

TEST_F(GermanLocale, NumbersKeepTheirDecimalPoint) {
    // The installed locale really changes what a default stream writes...
    std::ostringstream localised;
    localised << 12.5;
    EXPECT_EQ(localised.str(), "12,5");

    // ...but none of the unit's text forms follows it.
    EXPECT_EQ(unit_text::ParseLeadingFloat("12.5"), 12.5f);
    EXPECT_EQ(unit_text::FormatFixed(1234.5, 1), "1234.5");
    const MeasureUnit mm(MeasureUnit::Millimetre);
    EXPECT_EQ(mm.Parse("12.5"), 12500.0);
    EXPECT_EQ(mm.Format(1234500.0), "1234.5 mm");

    std::ostringstream length;
    length << Length(1234500.0);
    EXPECT_EQ(length.str(), "1234.5 mm");

    // Where the German C locale could not be made, the C++ locale alone has been checked.
    RecordProperty("GermanCLocale", german_.CLocaleIsGerman() ? "yes" : "no");
}

TEST(NumberText, FormatFixedRoundsLikePrintf) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.125, 2, "0.12"}, // exactly half: to even, as the binary value is exact
        {0.375, 2, "0.38"}, {2.675, 2, "2.67"}, // 2.675 is a little below in binary
        {-0.04, 1, "-0.0"}, {1e6, 0, "1000000"}, {-7.0, 3, "-7.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(unit_text::FormatFixed(c.value, c.decimals), c.text);
    }
}

} // namespace
