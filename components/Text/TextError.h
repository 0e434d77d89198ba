#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>

// The Text library's status values. Success is a plain UT_TypedError of type 0.
class TextError : public UT_LibraryError<UT_ErrorDomain::Text> {
public:
    enum Number : uint32_t {
        // The stream ended or failed before the stored form was read whole.
        ReadFailed = 1,
        // Stored bytes that are no character, or numbers that contradict each other.
        BadData = 2,
        // An attribute list whose kind has no creator: the rest of the lists cannot be read.
        UnknownAttributeList = 3,
        // The stream refused the bytes written.
        WriteFailed = 4,
        // Reading needs a fresh text without characters.
        NotEmpty = 5,
    };
    constexpr explicit TextError(uint32_t number) : UT_LibraryError(number) {}
};
