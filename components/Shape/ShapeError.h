#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>

// The status of the shape library. Code 1 tests OK while the value keeps this type and code 0 is
// not valid; operations return success as the plain UT_TypedError::Ok().
class ShapeError : public UT_CodedLibraryError<UT_ErrorDomain::Shape, 1> {
public:
    enum Code : uint32_t {
        Success = 1,
        // Reading or writing a shape's geometry failed: a bare shape, a stream that ended, or
        // stored geometry that is not finite.
        GeometryFailed = 2,
    };
    constexpr explicit ShapeError(uint32_t code) : UT_CodedLibraryError(code) {}
};
