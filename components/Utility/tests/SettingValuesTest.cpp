/*
 * Checks small value types that keep their own rules whatever they are given. A range puts its two
 * ends in order, a length choice holds a length only in mode 3 among the modes tried here, and an
 * enum value converts between values and table indexes.
 */
#include "Utility/IntRange.h"
#include "Utility/UT_EnumValue.h"
#include "Utility/UT_LengthChoice.h"

#include <gtest/gtest.h>

namespace {

TEST(IntRange, SmallerIsMinimum) {
    const IntRange range(5, 3);
    EXPECT_EQ(range.minimum, 3);
    EXPECT_EQ(range.maximum, 5);
    IntRange other;
    other.Set(-2, 8);
    EXPECT_EQ(other.minimum, -2);
    EXPECT_EQ(other.maximum, 8);
}

TEST(LengthChoice, LengthKeptOnlyInGivenLengthMode) {
    UT_LengthChoice choice;
    EXPECT_EQ(choice.GetMode(), 1);
    EXPECT_EQ(choice.GetLength(), 0.0);

    choice.Set(3, 2500.0);
    EXPECT_EQ(choice.GetLength(), 2500.0);
    choice.SetMode(3);
    EXPECT_EQ(choice.GetLength(), 2500.0);
    // Leaving mode 3 drops the length, so it reads 0 and not the earlier 2500.
    choice.SetMode(1);
    EXPECT_EQ(choice.GetLength(), 0.0);

    // The constructor applies the same rule as the setters.
    EXPECT_EQ(UT_LengthChoice(0, 2500.0).GetLength(), 0.0);
}

TEST(LengthChoice, ComparesModeFirstThenLength) {
    const UT_LengthChoice centred(0, 0.0);
    const UT_LengthChoice start(1, 0.0);
    const UT_LengthChoice near(3, 100.0);
    const UT_LengthChoice far(3, 200.0);
    EXPECT_LT(centred, start);
    EXPECT_LT(start, near);
    EXPECT_LT(near, far);
    EXPECT_EQ(far, UT_LengthChoice(3, 200.0));
    EXPECT_NE(near, far);
}

TEST(EnumValue, IndexOfValue) {
    struct Case {
        int32_t value;
        int32_t index;
    };
    // 7 and -1 are not in the table and give the index -1.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {7, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(UT_EnumValue(c.value).GetIndex(), c.index);
    }
    EXPECT_EQ(UT_EnumValue().GetValue(), 1);
}

TEST(EnumValue, SetIndexStaysInsideTheTable) {
    UT_EnumValue value;
    EXPECT_TRUE(value.SetIndex(3));
    EXPECT_EQ(value.GetValue(), 3);
    // A refused index must leave the value as it was, which is why 3 is read again below.
    EXPECT_FALSE(value.SetIndex(4));
    EXPECT_FALSE(value.SetIndex(-1));
    EXPECT_EQ(value.GetValue(), 3);
    EXPECT_EQ(UT_EnumValue(0), UT_EnumValue(0));
}

} // namespace
