#pragma once

#include "Utility/UT_TypedError.h"

// The status of the shape library. Success is the plain UT_TypedError::Ok().
class ShapeError : public UT_LibraryError<UT_ErrorDomain::Shape> {
public:
    enum Code : uint16_t {
        // Reading or writing a shape's geometry failed: a bare shape, a stream that ended, or
        // stored geometry that is not finite.
        GeometryFailed = 2,
    };
    constexpr explicit ShapeError(Code code) : UT_LibraryError(code) {}
};
