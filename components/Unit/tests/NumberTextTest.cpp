#include "Unit/NumberText.h"
#include "Unit/Length.h"
#include "Unit/MeasureUnit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <sstream>
#include <string>

namespace {

// A German-style number format: ',' as the decimal point and '.' between groups of three.
class CommaDecimal : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Installs a comma-decimal locale for the process (the C library's too, when a German locale
// is installed) and puts the previous ones back afterwards.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override {
        previousGlobal_ =
            std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
        previousC_ = std::setlocale(LC_ALL, nullptr);
        cLocaleIsGerman_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    void TearDown() override {
        std::setlocale(LC_ALL, previousC_.c_str());
        std::locale::global(previousGlobal_);
    }

    bool cLocaleIsGerman_ = false;

private:
    std::locale previousGlobal_;
    std::string previousC_;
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

    // Without a German C locale installed, the C++ locale alone has been checked.
    RecordProperty("GermanCLocale", cLocaleIsGerman_ ? "yes" : "no");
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
