#include "rd/ScriptNumber.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// Below this magnitude the number in thousandths fits the 53 bits of a double exactly, so
// dividing it by 1000 rounds once, as reading the text does.
constexpr double kArithmeticLimit = 1e12;

// |value| in thousandths, rounded to nearest with ties to even on the exact binary value (as
// the fixed form of to_chars rounds); none past the limit, where the library writes it.
std::optional<uint64_t> Thousandths(double value) {
    const double magnitude = std::fabs(value);
    if (!(magnitude < kArithmeticLimit)) {
        return std::nullopt;
    }
    const double whole = std::trunc(magnitude);
    const double fraction = magnitude - whole; // exact
    // fraction × 1000 as the rounded product and its exact error.
    const double product = fraction * 1000.0;
    const double error = std::fma(fraction, 1000.0, -product);
    double rounded = std::nearbyint(product); // ties to even, as the whole number's parity
    const double rest = product - rounded;    // exact: both lie within 1024
    // Only a product that rounded onto a half can have its exact value on the other side.
    if (rest == 0.5 && error > 0) {
        rounded += 1;
    } else if (rest == -0.5 && error < 0) {
        rounded -= 1;
    }
    return static_cast<uint64_t>(whole) * 1000 + static_cast<uint64_t>(rounded);
}

// The library's text, for magnitudes past the limit.
void AppendByLibrary(std::string& text, double value) {
    std::array<char, 400> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, 3);
    text.append(buffer.data(), written.ptr);
}

} // namespace

namespace script_number {

void Append(std::string& text, double value) {
    if (!std::isfinite(value)) {
        value = 0.0;
    }
    const std::optional<uint64_t> thousandths = Thousandths(value);
    if (!thousandths) {
        AppendByLibrary(text, value);
        return;
    }
    // Digits from the right: three decimals, the point, then the whole part.
    std::array<char, 24> digits{};
    char* const end = digits.data() + digits.size();
    char* at = end;
    uint64_t rest = *thousandths;
    for (int i = 0; i < 3; ++i) {
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    *--at = '.';
    do {
        *--at = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    // The sign of a negative value stays when it rounds to zero ("-0.000").
    if (std::signbit(value)) {
        *--at = '-';
    }
    text.append(at, end);
}

std::string Text(double value) {
    std::string text;
    Append(text, value);
    return text;
}

double ReadBack(double value) {
    if (!std::isfinite(value)) {
        return 0.0;
    }
    const std::optional<uint64_t> thousandths = Thousandths(value);
    if (!thousandths) {
        std::string text;
        AppendByLibrary(text, value);
        double read = value;
        (void)std::from_chars(text.data(), text.data() + text.size(), read);
        return read;
    }
    return std::copysign(static_cast<double>(*thousandths) / 1000.0, value);
}

} // namespace script_number
