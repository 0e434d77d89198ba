/*
 * Two tests pin down how an OdbcValue reads as each kind and how the OdbcRows cursor behaves at
 * and past its ends.
 */
#include "Odbc/OdbcValue.h"
#include "Odbc/OdbcRows.h"

#include <gtest/gtest.h>

#include <limits>

TEST(OdbcValue, ReadsWhateverTheDriverGaveAsTheKindAsked) {
    // Drivers differ in what they give: a count as text, a boolean as "t", a number as double.
    struct Case {
        OdbcValue value;
        int64_t integer;
        double real;
        std::string text;
    };
    // Fractions are cut toward zero (2.75 reads as 2), text that is no number reads as 0, and a
    // double beyond the integer range stops at its limit.
    const Case cases[] = {
        {OdbcValue(), 0, 0, ""},
        {OdbcValue(int64_t{-7}), -7, -7, "-7"},
        {OdbcValue(2.75), 2, 2.75, "2.75"},
        {OdbcValue("42"), 42, 42, "42"},
        {OdbcValue(" 12.5 "), 12, 12.5, " 12.5 "},
        {OdbcValue("t"), 1, 1, "t"},
        {OdbcValue("f"), 0, 0, "f"},
        {OdbcValue("not a number"), 0, 0, "not a number"},
        {OdbcValue(true), 1, 1, "1"},
        {OdbcValue(1e300), std::numeric_limits<int64_t>::max(), 1e300, "1e+300"},
        {OdbcValue(-1e300), std::numeric_limits<int64_t>::min(), -1e300, "-1e+300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.AsInteger(), c.integer);
        // Exact comparison works because both sides hold the same double: 12.5 has an exact binary
        // form.
        EXPECT_EQ(c.value.AsDouble(), c.real);
        EXPECT_EQ(c.value.AsText(), c.text);
    }
    EXPECT_EQ(OdbcValue(int64_t{3}).Text(), "") << "Text() is the text kind only";
}

TEST(OdbcRows, TheCursorMovesOverTheFetchedRows) {
    OdbcRows rows({"id"}, {{OdbcValue(1)}, {OdbcValue(2)}, {OdbcValue(3)}});
    EXPECT_FALSE(rows.IsEnd());
    EXPECT_EQ(rows.Field(0).AsInteger(), 1);
    rows.MoveLast();
    EXPECT_EQ(rows.Field(0).AsInteger(), 3);
    rows.MoveNext();
    EXPECT_TRUE(rows.IsEnd());
    EXPECT_TRUE(rows.Field(0).IsNull());
    EXPECT_TRUE(rows.Current().empty());
    rows.MoveNext(); // stays at the end
    EXPECT_TRUE(rows.IsEnd());
    // Reaching the end does not use the rows up; the cursor can go back.
    rows.MoveFirst();
    EXPECT_EQ(rows.Field(0).AsInteger(), 1);
    EXPECT_TRUE(rows.Field(5).IsNull()) << "a column past the last reads as null";

    // With no rows, first and last have nothing to land on, so each move must leave the cursor at
    // the end.
    OdbcRows none({"id"}, {});
    EXPECT_TRUE(none.IsEnd());
    none.MoveLast();
    EXPECT_TRUE(none.IsEnd());
    none.MoveFirst();
    EXPECT_TRUE(none.IsEnd());
}
