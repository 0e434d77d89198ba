#include "Unit/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace unit_text {

namespace {

// The C locale's white space, as a scan skips it.
bool IsCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

float ParseLeadingFloat(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);
    // A second sign is not a number; from_chars alone would take "+-1" as -1.
    if (rest.empty() || rest.front() == '+' || rest.front() == '-') {
        return 0.0f;
    }

    float value = 0.0f;
    std::from_chars_result result{};
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        rest.remove_prefix(2);
        result =
            std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::hex);
    } else {
        result = std::from_chars(rest.data(), rest.data() + rest.size(), value,
                                 std::chars_format::general);
    }
    if (result.ec != std::errc{} || !std::isfinite(value)) {
        return 0.0f;
    }
    return negative ? -value : value;
}

std::string FormatFixed(double value, int decimals) {
    // Room for the largest double in fixed notation (309 digits) with a sign and decimals.
    char buffer[400];
    const int precision = decimals < 0 ? 0 : (decimals > 60 ? 60 : decimals);
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc{}) {
        return std::string();
    }
    return std::string(buffer, result.ptr);
}

} // namespace unit_text
