#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <string>

// The error of the RTF import and export. No value of it is OK: both report success with a
// plain UT_TypedError of type 0.
class TR_TextTranslatorError : public UT_LibraryError<UT_ErrorDomain::TextTranslator> {
public:
    enum Code : uint32_t { OutputFailed = 1, ReadFailed = 2 };
    constexpr explicit TR_TextTranslatorError(uint32_t code) : UT_LibraryError(code) {}
};

// Every message of the translator starts with this.
inline constexpr const char* kTranslatorMessagePrefix = "RTF Translator: ";
