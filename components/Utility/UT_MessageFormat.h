#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// One argument of a printf-style message format. It carries its own kind, so every conversion
// in the format is checked against the value it is given: a value that does not fit its
// conversion, or a conversion left without a value, becomes an error text in the result
// instead of undefined behaviour.
class UT_FormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text, NullText };

    template <typename T>
    requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)UT_FormatArg(
        T value) { // NOLINT(google-explicit-constructor): arguments convert at call sites
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Signed;
            signed_ = value;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = value;
        }
    }
    UT_FormatArg(double value) : kind_(Kind::Real), real_(value) {}
    UT_FormatArg(const char* text)
        : kind_(text ? Kind::Text : Kind::NullText),
          text_(text ? std::string_view(text) : std::string_view()) {}
    UT_FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
    UT_FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
    // A bool or a pointer other than text would otherwise slip in as a number.
    UT_FormatArg(bool) = delete;
    UT_FormatArg(const void*) = delete;

    Kind GetKind() const { return kind_; }
    int64_t GetSigned() const { return signed_; }
    uint64_t GetUnsigned() const { return unsigned_; }
    double GetReal() const { return real_; }
    std::string_view GetText() const { return text_; }

private:
    Kind kind_;
    int64_t signed_ = 0;
    uint64_t unsigned_ = 0;
    double real_ = 0;
    std::string_view text_;
};

// The longest text a formatted message may have, in bytes.
inline constexpr size_t UT_MessageTextLimit = 255;

// Formats `format` with printf conversions (flags "-+ #0", width and precision, also "*",
// length modifiers accepted and ignored; conversions d i u o x X c e E f F g G s and "%%").
// Numbers never depend on the process locale. Conversions that write into memory or print
// addresses (%n, %p) are refused. The result is cut to at most `limit` bytes, never inside a
// UTF-8 sequence.
//
// Error texts, in place of the conversion they concern:
//   "<%d: missing argument>", "<%d: wrong argument>", "<%n: bad conversion>".
std::string UT_FormatMessage(std::string_view format, std::span<const UT_FormatArg> args,
                             size_t limit = UT_MessageTextLimit);

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
std::string_view UT_CutUtf8(std::string_view text, size_t limit);
