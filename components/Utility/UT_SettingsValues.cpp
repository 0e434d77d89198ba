#include "Utility/UT_SettingsValues.h"

#include "Utility/UT_AsciiText.h"
#include "Utility/UT_TextHelpers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool IsValueBlank(char c) {
    return c == ' ' || c == '\t';
}

// The whole text, blanks around it aside, as one 32-bit integer.
std::optional<int32_t> ParseWholeInt(std::string_view text) {
    text = TrimBlanks(text);
    // from_chars takes a minus sign but not a plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// "%04d": at least four characters, zeros between the sign and the digits.
void AppendPadded(std::string& out, int32_t value) {
    std::array<char, 16> digits{};
    const int64_t magnitude = value < 0 ? -int64_t{value} : int64_t{value};
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), magnitude);
    static_cast<void>(error); // sixteen characters hold any 64-bit magnitude of 32 bits
    const size_t count = static_cast<size_t>(end - digits.data());
    const size_t width = value < 0 ? 3 : 4;
    if (value < 0) {
        out += '-';
    }
    if (count < width) {
        out.append(width - count, '0');
    }
    out.append(digits.data(), count);
}

// Exactly `N` integers separated by commas.
template <size_t N>
std::optional<std::array<int32_t, N>> ParseIntegers(std::string_view text) {
    std::array<int32_t, N> values{};
    for (size_t i = 0; i < N; ++i) {
        const size_t comma = text.find(',');
        if ((comma == std::string_view::npos) != (i + 1 == N)) {
            return std::nullopt; // too few or too many fields
        }
        const auto value = ParseWholeInt(text.substr(0, comma));
        if (!value) {
            return std::nullopt;
        }
        values[i] = *value;
        if (comma != std::string_view::npos) {
            text.remove_prefix(comma + 1);
        }
    }
    return values;
}

} // namespace

std::string UT_FormatSettingsBool(bool value) {
    return value ? "True" : "False";
}

bool UT_ParseSettingsBool(std::string_view text) {
    return AsciiLower(text) == "true";
}

std::string UT_FormatSettingsInt(int32_t value) {
    return IntToString(value);
}

std::optional<int32_t> UT_ParseSettingsInt(std::string_view text) {
    return ParseWholeInt(text);
}

std::string UT_FormatSettingsRect(const UT_IntRect& rect) {
    std::string out;
    AppendPadded(out, rect.left);
    out += ", ";
    AppendPadded(out, rect.top);
    out += ", ";
    AppendPadded(out, rect.right);
    out += ", ";
    AppendPadded(out, rect.bottom);
    return out;
}

std::optional<UT_IntRect> UT_ParseSettingsRect(std::string_view text) {
    const auto values = ParseIntegers<4>(text);
    if (!values) {
        return std::nullopt;
    }
    return UT_IntRect{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
}

std::string UT_FormatSettingsPoint(const UT_IntPoint& point) {
    std::string out;
    AppendPadded(out, point.x);
    out += ", ";
    AppendPadded(out, point.y);
    return out;
}

std::optional<UT_IntPoint> UT_ParseSettingsPoint(std::string_view text) {
    const auto values = ParseIntegers<2>(text);
    if (!values) {
        return std::nullopt;
    }
    return UT_IntPoint{(*values)[0], (*values)[1]};
}

std::string UT_FormatSettingsLength(int32_t micrometres) {
    std::array<char, 32> buffer{};
    const double millimetres = micrometres * 0.001;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                            millimetres, std::chars_format::fixed, 1);
    static_cast<void>(error); // 32 bits of micrometres need at most 12 characters
    std::string text(buffer.data(), end);
    // A small negative length shows as zero, and zero has no sign: "-0.0" would read back as
    // 0 and be written "0.0" the next time.
    if (text == "-0.0") {
        text.erase(0, 1);
    }
    return text + " mm";
}

std::optional<int32_t> UT_ParseSettingsLength(std::string_view text) {
    while (!text.empty() && IsValueBlank(text.front())) {
        text.remove_prefix(1);
    }
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    // Decimal numbers only: a length never comes in hexadecimal, and "inf" or "nan" is no
    // length at all.
    const char* first = text.data();
    const char* digits = first + (!text.empty() && text.front() == '-' ? 1 : 0);
    const char* last = text.data() + text.size();
    if (digits == last || !((*digits >= '0' && *digits <= '9') || *digits == '.')) {
        return std::nullopt;
    }
    double millimetres = 0.0;
    const auto [end, error] = std::from_chars(first, last, millimetres, std::chars_format::general);
    if (error != std::errc() || end == first) {
        return std::nullopt;
    }
    // Rounded, not truncated: 4.1 is a little below 4.1 in binary, and 4.1 mm must read as the
    // 4100 micrometres that are written as "4.1 mm".
    const double micrometres = std::nearbyint(millimetres * 1000.0);
    if (!std::isfinite(micrometres) || micrometres < double(std::numeric_limits<int32_t>::min()) ||
        micrometres > double(std::numeric_limits<int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<int32_t>(micrometres);
}
