#pragma once

#include "Utility/UT_TypedError.h"

// The typed status of the Windows helpers (five-operation form): no value of it is OK.
class WU_WindowsUtilityError : public UT_LibraryError<UT_ErrorDomain::WindowsUtility> {
public:
    enum Number : uint32_t {
        Cancelled = 1, // the user cancelled a file dialog; callers stay silent on it
    };
    constexpr explicit WU_WindowsUtilityError(uint32_t number) : UT_LibraryError(number) {}
};
