#pragma once

#include "Utility/UT_TypedError.h"

// The typed status of the Windows helpers (five-operation form): no value of it is OK.
class WU_WindowsUtilityError : public UT_LibraryError<UT_ErrorDomain::WindowsUtility> {
public:
    enum Number : uint32_t {
        Cancelled = 1,    // the user cancelled a file dialog; callers stay silent on it
        NoResolution = 2, // the device reports 0 pixels per inch, per millimetre or 0 mm
        NoUnitScale = 3,  // no unit is set, or the mapping gives no scale
        NoPrinter = 4,    // no print server, or no such printer
        NoMedia = 5,      // the printer gives no usable default paper
        CannotWrite = 6,  // an image or PDF file could not be written
    };
    constexpr explicit WU_WindowsUtilityError(uint32_t number) : UT_LibraryError(number) {}
};
