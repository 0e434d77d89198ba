/*
 * Hashes text, prints integers, doubles and undoubles backslashes, and compares and rounds
 * numbers. The functions keep no state between calls. Both rounding overloads finish in Saturate,
 * and both integer printers in DecimalText.
 */
#include "Utility/UT_TextHelpers.h"

#include <charconv>
#include <cmath>
#include <limits>

uint32_t HashString(std::string_view text) {
    uint32_t hash = 0;
    for (size_t i = text.size(); i-- > 0;) {
        const auto signedByte = static_cast<int32_t>(static_cast<signed char>(text[i]));
        // The sign extension makes a byte such as 0xE9 enter as 0xFFFFFFE9 and so flip high bits
        // too. For "ab", 0x62 << 1 is 0xC4, and xor with 0x61 gives 0xA5.
        hash ^= static_cast<uint32_t>(signedByte) << (i % 4);
    }
    return hash;
}

namespace {

template <class T>
std::string DecimalText(T value) {
    // The longest value, the smallest int64_t, takes 20 characters, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, result.ptr);
}

int32_t Saturate(double truncated) {
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(truncated)) {
        return 0;
    }
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

} // namespace

std::string IntToString(int32_t value) {
    return DecimalText(value);
}

std::string LongToString(int64_t value) {
    return DecimalText(value);
}

std::string DoubleBackslashes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(c);
        if (c == '\\') {
            out.push_back(c);
        }
    }
    return out;
}

std::string UndoubleBackslashes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        out.push_back(text[i]);
        // Three backslashes become two: the first two collapse and the third has no partner.
        const bool pair = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\';
        i += pair ? 2 : 1;
    }
    return out;
}

bool WithinTolerance(double value, double reference, double fraction) {
    const double a = reference * (1.0 - fraction);
    const double b = reference * (1.0 + fraction);
    // A negative reference swaps the bounds: -10 with 0.1 gives a = -9 and b = -11.
    return value >= std::fmin(a, b) && value <= std::fmax(a, b);
}

int32_t RoundHalfAway(float value) {
    // In double, so that 0.49999997f does not round up through the float sum.
    const double wide = value;
    return Saturate(std::trunc(std::signbit(value) ? wide - 0.5 : wide + 0.5));
}

int32_t RoundHalfAway(double value) {
    // 2.5 becomes 3.0 and -2.5 becomes -3.0 before truncation.
    return Saturate(std::trunc(value < 0 ? value - 0.5 : value + 0.5));
}
