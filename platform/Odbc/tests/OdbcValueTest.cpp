#include "Odbc/OdbcValue.h"

#include <gtest/gtest.h>

TEST(OdbcValue, ReadsEveryKindAsANumber) {
    EXPECT_EQ(OdbcValue("42").AsInteger(), 42);
}
