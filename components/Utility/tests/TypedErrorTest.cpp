/*
 * Pins down how status objects turn a code into a type number and into the answers of IsOk and
 * IsValid. The type number holds the domain in its upper 16 bits and the code in the lower 16, so
 * FileStorage code 1 is 0x20001. Which codes mean success depends on the class, not on the number
 * alone.
 */
#include "Utility/UT_TypedError.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using FiveOpError = UT_LibraryError<UT_ErrorDomain::Book>;
using SixOpError = UT_CodedLibraryError<UT_ErrorDomain::FileStorage>;

struct StatusCase {
    const char* name;
    std::function<std::unique_ptr<UT_TypedError>()> make;
    bool ok;
    bool valid;
    int32_t type;
};

TEST(TypedError, StatusRules) {
    const StatusCase cases[] = {
        {"plain 0", [] { return std::make_unique<UT_TypedError>(0); }, true, true, 0},
        {"plain 5", [] { return std::make_unique<UT_TypedError>(5); }, false, true, 5},
        {"plain negative", [] { return std::make_unique<UT_TypedError>(-1); }, false, true, -1},
        {"five-op 0", [] { return std::make_unique<FiveOpError>(0); }, false, true, 0x10000},
        {"five-op 1", [] { return std::make_unique<FiveOpError>(1); }, false, true, 0x10001},
        {"six-op 0", [] { return std::make_unique<SixOpError>(0); }, false, false, 0x20000},
        {"six-op 1", [] { return std::make_unique<SixOpError>(1); }, true, true, 0x20001},
        {"six-op 2", [] { return std::make_unique<SixOpError>(2); }, false, true, 0x20002},
        {"six-op cut to 16 bits", [] { return std::make_unique<SixOpError>(0x10001); }, true, true,
         0x20001},
        {"utility 1", [] { return std::make_unique<UT_UtilityError>(1); }, true, true, 0x70001},
        {"utility 2", [] { return std::make_unique<UT_UtilityError>(2); }, true, true, 0x70002},
        {"utility 3", [] { return std::make_unique<UT_UtilityError>(3); }, false, true, 0x70003},
        {"utility 0", [] { return std::make_unique<UT_UtilityError>(0); }, false, false, 0x70000},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Held through the base pointer, the object keeps its own class, so that class's rules for
        // success and validity answer the calls below.
        const std::unique_ptr<UT_TypedError> status = c.make();
        EXPECT_EQ(status->IsOk(), c.ok);
        EXPECT_EQ(status->IsValid(), c.valid);
        EXPECT_EQ(status->GetType(), c.type);
    }
}

// The return type is the base by value, so the derived part is cut off and only the number 0x70001
// survives. The base counts just 0 as success among the values tested here, hence IsOk turns false
// although the code was Success.
UT_TypedError ReturnSuccess() {
    return UT_UtilityError(UT_UtilityError::Success);
}

TEST(TypedError, ReturnedByValueKeepsOnlyTheTypeCode) {
    const UT_TypedError status = ReturnSuccess();
    EXPECT_FALSE(status.IsOk());
    EXPECT_EQ(status, UT_UtilityError(UT_UtilityError::Success));
    EXPECT_NE(status, UT_UtilityError(UT_UtilityError::Busy));
}

TEST(TypedError, SetCodeAndSetTypeReplaceTheCode) {
    UT_UtilityError error(UT_UtilityError::NotRun);
    EXPECT_FALSE(error.IsOk());
    // SetCode replaces the code and keeps the domain, whereas SetType below takes the whole
    // number, domain included.
    error.SetCode(UT_UtilityError::Success);
    EXPECT_TRUE(error.IsOk());
    EXPECT_EQ(error.GetType(), 0x70001);
    error.SetType(UT_UtilityError(0).GetType());
    EXPECT_FALSE(error.IsValid());
}

} // namespace
