/*
 * Expands printf-style formats from typed arguments into a string of bounded length.
 * UT_FormatMessage walks the format once: literal text goes straight to Output, while each
 * conversion is parsed into a Field, takes its arguments in order and is written by FormatInteger,
 * FormatReal or Emit. A conversion that cannot be carried out leaves an error text in the output,
 * and the walk goes on unless the format has ended. Output stops growing just past the limit, and
 * Take makes the final cut.
 */
#include "Utility/UT_MessageFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// Real numbers are written with at most this precision, which bounds their buffer; messages
// are cut far shorter.
constexpr int kMaxRealPrecision = 300;
// Widths and precisions are read as numbers no larger than this.
constexpr int kMaxFieldNumber = 100000;

// One parsed conversion. An empty precision differs from 0: "%d" prints the value 0 as "0", while
// "%.0d" prints nothing for it.
struct Field {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    std::optional<int> precision;
    char conversion = 0;
};

// Collects the output and stops growing one byte past the limit, which is enough to decide
// where a UTF-8 sequence begins when the text is cut at the end.
class Output {
public:
    // One below the largest size, so that the byte past the limit can always be counted.
    explicit Output(size_t limit) : limit_(std::min(limit, SIZE_MAX - 1)) {}

    void Append(std::string_view text) {
        // With a limit of 5 the room starts at 6, so a 10-byte text leaves 6 bytes here and later
        // calls add nothing.
        const size_t room = Room();
        text_.append(text.substr(0, std::min(text.size(), room)));
    }
    void Repeat(char c, size_t count) { text_.append(std::min(count, Room()), c); }
    bool Full() const { return Room() == 0; }
    std::string Take() {
        // The extra byte shows whether the cut falls inside a sequence. With a limit of 5, "abcd"
        // and a two-byte letter fill 6 bytes; the sixth is a continuation byte, so the result is
        // "abcd".
        text_.resize(UT_CutUtf8(text_, limit_).size());
        return std::move(text_);
    }

private:
    size_t Room() const { return text_.size() > limit_ ? 0 : limit_ + 1 - text_.size(); }

    size_t limit_;
    std::string text_;
};

// Writes `body` padded to the field width; `prefix` (sign, "0x") goes before zero padding.
void Emit(Output& out, const Field& field, std::string_view prefix, std::string_view body,
          bool zeroPad) {
    // Width counts bytes, not characters, so a two-byte letter in a field of 3 gets one space.
    const size_t length = prefix.size() + body.size();
    // The comparison comes before the subtraction because an unsigned difference would wrap to a
    // huge pad when the text is wider than the field.
    const size_t pad = field.width > 0 && static_cast<size_t>(field.width) > length
                           ? static_cast<size_t>(field.width) - length
                           : 0;
    if (field.left) {
        out.Append(prefix);
        out.Append(body);
        out.Repeat(' ', pad);
    } else if (zeroPad) {
        // The sign must precede the zeros: "%06d" of -42 has a length of 3 and a pad of 3, giving
        // "-00042".
        out.Append(prefix);
        out.Repeat('0', pad);
        out.Append(body);
    } else {
        out.Repeat(' ', pad);
        out.Append(prefix);
        out.Append(body);
    }
}

void EmitError(Output& out, std::string_view conversion, std::string_view what) {
    out.Append("<");
    out.Append(conversion);
    out.Append(": ");
    out.Append(what);
    out.Append(">");
}

// The sign arrives apart from the magnitude, so the full unsigned range and INT64_MIN share one
// path. Digits come first, then the precision, then the prefix, since the '#' rule for octal looks
// at the padded digits.
void FormatInteger(Output& out, const Field& field, bool negative, uint64_t magnitude) {
    int base = 10;
    if (field.conversion == 'o')
        base = 8;
    else if (field.conversion == 'x' || field.conversion == 'X')
        base = 16;

    // The longest case is a 64-bit value in octal, 22 digits, so the conversion cannot run out of
    // room and ec needs no check.
    std::array<char, 64> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    std::string body(digits.data(), end);
    if (field.conversion == 'X')
        std::transform(body.begin(), body.end(), body.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
    // For integers the precision is a minimum number of digits: "%.5d" of 42 gives "00042".
    if (field.precision) {
        if (*field.precision == 0 && magnitude == 0)
            body.clear();
        else if (body.size() < static_cast<size_t>(*field.precision))
            body.insert(0, static_cast<size_t>(*field.precision) - body.size(), '0');
    }

    std::string prefix;
    // Only signed conversions honour '+' and the space flag; "%+u" prints no sign. When both flags
    // are given, '+' wins.
    const bool isSigned = field.conversion == 'd' || field.conversion == 'i';
    if (negative)
        prefix = "-";
    else if (isSigned && field.plus)
        prefix = "+";
    else if (isSigned && field.space)
        prefix = " ";
    if (field.alternate) {
        // Octal gets a leading 0 only where none stands yet: 8 gives "010", and "%#.3o" of 8 is
        // already "010" from its precision. An empty body, from 0 with precision 0, becomes "0".
        if (field.conversion == 'o' && (body.empty() || body.front() != '0'))
            body.insert(0, "0");
        else if (field.conversion == 'x' && magnitude != 0)
            prefix += "0x";
        else if (field.conversion == 'X' && magnitude != 0)
            prefix += "0X";
    }
    // A given precision switches the '0' flag off, so "%05.3d" of 7 is padded with spaces to "
    // 007".
    Emit(out, field, prefix, body, field.zero && !field.precision && !field.left);
}

std::string WriteReal(double value, std::chars_format format, int precision) {
    // Sign, 309 integer digits, point and the largest precision fit easily.
    std::array<char, 2 * kMaxRealPrecision + 64> buffer{};
    auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    // A failed conversion gives an empty string rather than a partly written buffer.
    return std::string(buffer.data(), ec == std::errc() ? end : buffer.data());
}

// Expects the output of WriteReal in scientific form: "1.5e+03" gives 3 and "1.5e-05" gives -5.
// Text without an 'e' gives 0.
int DecimalExponent(const std::string& scientific) {
    const size_t e = scientific.find('e');
    int exponent = 0;
    if (e != std::string::npos) {
        const char* first = scientific.data() + e + 1;
        // std::from_chars accepts a leading minus but not a plus, so the plus has to be skipped
        // first.
        if (*first == '+')
            ++first;
        std::from_chars(first, scientific.data() + scientific.size(), exponent);
    }
    return exponent;
}

// Works on the fraction only and leaves an exponent in place: "1.500e+10" becomes "1.5e+10" and
// "2.000" becomes "2". Text without a point returns early, as the zeros of "100" are part of its
// value.
void StripTrailingZeros(std::string& text) {
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return;
    const size_t e = text.find('e');
    const size_t fractionEnd = e == std::string::npos ? text.size() : e;
    size_t keep = fractionEnd;
    while (keep > point + 1 && text[keep - 1] == '0')
        --keep;
    if (keep == point + 1)
        keep = point;
    text.erase(keep, fractionEnd - keep);
}

void EnsurePoint(std::string& text) {
    if (text.find('.') != std::string::npos)
        return;
    // The point belongs before the exponent: "3e+10" becomes "3.e+10", and plain "3" becomes "3.".
    const size_t e = text.find('e');
    text.insert(e == std::string::npos ? text.size() : e, ".");
}

void FormatReal(Output& out, const Field& field, double value) {
    // Setting bit 0x20 turns an ASCII capital into its small letter, so both cases share the
    // branches below; the capital is applied to the finished text.
    const char lower = static_cast<char>(field.conversion | 0x20);
    const int precision = std::min(field.precision.value_or(6), kMaxRealPrecision);
    std::string body;
    if (!std::isfinite(value)) {
        body = std::isnan(value) ? "nan" : "inf";
        if (std::signbit(value))
            body.insert(0, "-");
    } else if (lower == 'f') {
        body = WriteReal(value, std::chars_format::fixed, precision);
        if (field.alternate)
            EnsurePoint(body);
    } else if (lower == 'e') {
        body = WriteReal(value, std::chars_format::scientific, precision);
        if (field.alternate)
            EnsurePoint(body);
    } else {
        // %g: scientific when the exponent is below -4 or not below the precision, else fixed;
        // trailing zeros go unless '#' keeps them.
        const int significant = precision == 0 ? 1 : precision;
        // The exponent is read from the rounded text, not computed from the value, because
        // rounding can raise it. With 6 digits 999999.7 becomes "1.00000e+06", so the exponent is
        // 6 and the result is "1e+06".
        const std::string scientific =
            WriteReal(value, std::chars_format::scientific, significant - 1);
        const int exponent = DecimalExponent(scientific);
        // In fixed form the decimals make up the rest of the significant digits: 1234.5 has
        // exponent 3, so 6 - 1 - 3 = 2 decimals give "1234.50", stripped to "1234.5".
        if (exponent < -4 || exponent >= significant)
            body = scientific;
        else
            body = WriteReal(value, std::chars_format::fixed, significant - 1 - exponent);
        if (field.alternate)
            EnsurePoint(body);
        else
            StripTrailingZeros(body);
    }
    if (field.conversion != lower)
        std::transform(body.begin(), body.end(), body.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });

    std::string prefix;
    // The minus moves from the body to the prefix so that Emit can put zeros between them:
    // "%08.2f" of -3.14159 gives "-0003.14". Negative zero keeps its sign this way.
    if (!body.empty() && body.front() == '-') {
        prefix = "-";
        body.erase(0, 1);
    } else if (field.plus) {
        prefix = "+";
    } else if (field.space) {
        prefix = " ";
    }
    // Infinities and NaN are padded with spaces even under the '0' flag, as zeros before "inf"
    // would make no sense.
    Emit(out, field, prefix, body, field.zero && !field.left && std::isfinite(value));
}

// Reads a decimal number for a width or precision, bounded so it cannot overflow.
int ReadNumber(std::string_view format, size_t& i) {
    // Without digits the result is 0 and i stays put, so "%d" has width 0 and "%.f" precision 0.
    // Digits beyond the cap are still consumed.
    int number = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        number = std::min(number * 10 + (format[i] - '0'), kMaxFieldNumber);
        ++i;
    }
    return number;
}

bool IsInteger(const UT_FormatArg& arg) {
    return arg.GetKind() == UT_FormatArg::Kind::Signed ||
           arg.GetKind() == UT_FormatArg::Kind::Unsigned;
}

// The value of an integer argument, clamped into int for widths and precisions.
int ClampedInt(const UT_FormatArg& arg) {
    if (arg.GetKind() == UT_FormatArg::Kind::Unsigned)
        return static_cast<int>(std::min<uint64_t>(arg.GetUnsigned(), kMaxFieldNumber));
    // The sign survives the clamp because the caller gives it a meaning, and the bounds let a
    // negative width be negated without overflow.
    return static_cast<int>(
        std::clamp<int64_t>(arg.GetSigned(), -int64_t{kMaxFieldNumber}, kMaxFieldNumber));
}

// Callers check IsInteger first. A value of -5 gives negative and 5.
void SplitInteger(const UT_FormatArg& arg, bool& negative, uint64_t& magnitude) {
    if (arg.GetKind() == UT_FormatArg::Kind::Unsigned) {
        negative = false;
        magnitude = arg.GetUnsigned();
        return;
    }
    const int64_t value = arg.GetSigned();
    negative = value < 0;
    // Negating through unsigned arithmetic keeps INT64_MIN defined.
    magnitude =
        negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

} // namespace

std::string_view UT_CutUtf8(std::string_view text, size_t limit) {
    if (text.size() <= limit)
        return text;
    // text[end] is the first byte that would be dropped. While it is a continuation byte
    // (10xxxxxx) the cut would split a sequence, so it moves back to the lead byte, which is
    // dropped too. The result is a view into the caller's text.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string UT_FormatMessage(std::string_view format, std::span<const UT_FormatArg> args,
                             size_t limit) {
    Output out(limit);
    size_t next = 0;
    // Hands out arguments strictly in order: a '*' width first, then a '*' precision, then the
    // value. Arguments left over at the end are ignored.
    const auto take = [&]() -> const UT_FormatArg* {
        return next < args.size() ? &args[next++] : nullptr;
    };

    size_t i = 0;
    while (i < format.size() && !out.Full()) {
        const size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out.Append(format.substr(i));
            break;
        }
        out.Append(format.substr(i, percent - i));
        const size_t start = percent;
        i = percent + 1;

        Field field;
        bool missing = false;
        bool wrong = false;
        // Flags may come in any order and repeat. A leading 0 is taken here, so "%05d" is the '0'
        // flag followed by width 5.
        for (; i < format.size(); ++i) {
            const char c = format[i];
            if (c == '-')
                field.left = true;
            else if (c == '+')
                field.plus = true;
            else if (c == ' ')
                field.space = true;
            else if (c == '#')
                field.alternate = true;
            else if (c == '0')
                field.zero = true;
            else
                break;
        }
        // The value of a '*' width or precision.
        const auto takeNumber = [&]() -> std::optional<int> {
            // An argument of the wrong kind is still consumed, which keeps later conversions
            // matched to their own values. The error is only noted here and reported once the
            // value has been taken.
            const UT_FormatArg* arg = take();
            missing = missing || !arg;
            wrong = wrong || (arg && !IsInteger(*arg));
            return arg && IsInteger(*arg) ? std::optional<int>(ClampedInt(*arg)) : std::nullopt;
        };
        if (i < format.size() && format[i] == '*') {
            ++i;
            if (const std::optional<int> width = takeNumber()) {
                field.width = *width;
                if (field.width < 0) {
                    field.left = true;
                    field.width = -field.width;
                }
            }
        } else {
            field.width = ReadNumber(format, i);
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (i < format.size() && format[i] == '*') {
                ++i;
                // A negative precision counts as none.
                if (const std::optional<int> precision = takeNumber(); precision && *precision >= 0)
                    field.precision = *precision;
            } else {
                field.precision = ReadNumber(format, i);
            }
        }
        // Size prefixes can be skipped because each argument carries its own kind and its full
        // 64-bit value.
        while (i < format.size() &&
               std::string_view("hlLqjztIw").find(format[i]) != std::string_view::npos) {
            // The I64 and I32 size prefixes of some C runtimes carry digits of their own.
            if (format[i] == 'I' && format.substr(i + 1, 2) == "64")
                i += 2;
            else if (format[i] == 'I' && format.substr(i + 1, 2) == "32")
                i += 2;
            ++i;
        }

        // The text from '%' through the conversion letter, for the error messages. The min covers
        // a format that ends early, such as "%5".
        const std::string_view conversionText =
            format.substr(start, std::min(i + 1, format.size()) - start);
        if (i >= format.size()) {
            EmitError(out, conversionText, "bad conversion");
            break;
        }
        field.conversion = format[i++];
        if (field.conversion == '%') {
            out.Append("%");
            continue;
        }
        // An unknown conversion takes no value, so "%n %d" with the single argument 7 gives "<%n:
        // bad conversion> 7".
        if (std::string_view("diuoxXceEfFgGs").find(field.conversion) == std::string_view::npos) {
            EmitError(out, conversionText, "bad conversion");
            continue;
        }

        const UT_FormatArg* arg = take();
        if (missing || !arg) {
            EmitError(out, conversionText, "missing argument");
            continue;
        }
        if (wrong) {
            EmitError(out, conversionText, "wrong argument");
            continue;
        }

        switch (field.conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            bool negative = false;
            uint64_t magnitude = 0;
            const bool fits = IsInteger(*arg);
            if (fits)
                SplitInteger(*arg, negative, magnitude);
            const bool signedConversion = field.conversion == 'd' || field.conversion == 'i';
            // A negative value is refused for u, o, x and X instead of being printed as a huge
            // number. Unsigned values are accepted by d and i and print in full.
            if (!fits || (negative && !signedConversion)) {
                EmitError(out, conversionText, "wrong argument");
                break;
            }
            FormatInteger(out, field, negative, magnitude);
            break;
        }
        case 'c': {
            bool negative = false;
            uint64_t magnitude = 0;
            if (IsInteger(*arg))
                SplitInteger(*arg, negative, magnitude);
            // Only ASCII: a lone byte above 127 would break the UTF-8 of the message.
            if (!IsInteger(*arg) || negative || magnitude == 0 || magnitude > 127) {
                EmitError(out, conversionText, "wrong argument");
                break;
            }
            const char c = static_cast<char>(magnitude);
            Emit(out, field, {}, std::string_view(&c, 1), false);
            break;
        }
        case 's': {
            // A null C string has the kind NullText, so it is reported as a wrong argument too.
            if (arg->GetKind() != UT_FormatArg::Kind::Text) {
                EmitError(out, conversionText, "wrong argument");
                break;
            }
            std::string_view text = arg->GetText();
            // For text the precision is a maximum in bytes, and a sequence that would be split is
            // left out whole.
            if (field.precision)
                text = UT_CutUtf8(text, static_cast<size_t>(*field.precision));
            Emit(out, field, {}, text, false);
            break;
        }
        default: {
            // The remaining letters are the real conversions. They accept integers as well, though
            // a magnitude above 2^53 may be rounded in the double.
            double value = 0;
            if (arg->GetKind() == UT_FormatArg::Kind::Real)
                value = arg->GetReal();
            else if (arg->GetKind() == UT_FormatArg::Kind::Signed)
                value = static_cast<double>(arg->GetSigned());
            else if (arg->GetKind() == UT_FormatArg::Kind::Unsigned)
                value = static_cast<double>(arg->GetUnsigned());
            else {
                EmitError(out, conversionText, "wrong argument");
                break;
            }
            FormatReal(out, field, value);
            break;
        }
        }
    }
    return out.Take();
}
