#pragma once

#include "Utility/UT_TypedError.h"

// The rendering library's status: 1 success, 3 the script's stream failed (a print job's script
// that could not be written whole).
class RenderError : public UT_CodedLibraryError<UT_ErrorDomain::Render, 1> {
public:
    enum Number : uint32_t { Success = 1, ScriptStreamFailed = 3 };
    constexpr explicit RenderError(uint32_t number) : UT_CodedLibraryError(number) {}
};
