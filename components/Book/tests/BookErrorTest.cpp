// Book errors: equal by code, apart from other libraries' errors, never OK.

#include "Book/BookError.h"

#include "Graphic/GraphicError.h"

#include <gtest/gtest.h>

TEST(BookErrorTest, TypesByCodeAndDomain) {
    EXPECT_EQ(BookError(BookError::NotInList).GetType(), BookError(9).GetType());
    EXPECT_NE(BookError(5).GetType(), GraphicError(5).GetType());
    EXPECT_EQ(BookError(0x10009).GetType(), BookError(9).GetType());
    const UT_TypedError status = BookError(BookError::NoGroup);
    EXPECT_FALSE(status.IsOk());
    EXPECT_TRUE(status.IsValid());
}
