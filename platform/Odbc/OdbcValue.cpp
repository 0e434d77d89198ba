/*
 * Reads a value of any kind as an integer, a double or text without reporting failure: text that
 * spells no number gives 0. AsInteger hands text that is not a plain integer to AsDouble, then
 * saturates the result. The switches rely on Kind listing its members in the order of the
 * variant's alternatives.
 */
#include "Odbc/OdbcValue.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Other spellings, such as "tRUE" or "yes", go on to number parsing and read as 0.
bool IsTrueWord(std::string_view s) {
    return s == "t" || s == "T" || s == "true" || s == "TRUE" || s == "True";
}

// A double to an integer without undefined behaviour: out-of-range values saturate, NaN is 0.
int64_t Saturated(double d) {
    if (std::isnan(d)) {
        return 0;
    }
    // The constant rounds up to 2^63, one past the largest int64_t, so equality must saturate too.
    if (d >= 9223372036854775807.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (d <= -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(d);
}

} // namespace

int64_t OdbcValue::AsInteger() const {
    switch (GetKind()) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return std::get<int64_t>(value_);
    case Kind::Double:
        return Saturated(std::get<double>(value_));
    case Kind::Text: {
        const std::string_view s = Trimmed(std::get<std::string>(value_));
        if (IsTrueWord(s)) {
            return 1;
        }
        int64_t v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole text must parse: "12.7" stops at the point and gives 12 through AsDouble,
        // while digits past 64 bits fail here and saturate.
        if (ec == std::errc() && end == s.data() + s.size()) {
            return v;
        }
        return Saturated(AsDouble());
    }
    }
    return 0;
}

double OdbcValue::AsDouble() const {
    switch (GetKind()) {
    case Kind::Null:
        return 0;
    case Kind::Integer:
        return static_cast<double>(std::get<int64_t>(value_));
    case Kind::Double:
        return std::get<double>(value_);
    case Kind::Text: {
        const std::string_view s = Trimmed(std::get<std::string>(value_));
        if (IsTrueWord(s)) {
            return 1;
        }
        double v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // What follows a leading number is ignored, so "12abc" gives 12.
        return ec == std::errc() ? v : 0;
    }
    }
    return 0;
}

std::string OdbcValue::AsText() const {
    char buffer[64];
    switch (GetKind()) {
    case Kind::Null:
        return {};
    case Kind::Integer: {
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::get<int64_t>(value_));
        return std::string(buffer, r.ptr);
    }
    case Kind::Double: {
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // double.
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value_));
        return std::string(buffer, r.ptr);
    }
    case Kind::Text:
        return std::get<std::string>(value_);
    }
    return {};
}

const std::string& OdbcValue::Text() const {
    // Static, as the caller gets a reference.
    static const std::string empty;
    if (const auto* s = std::get_if<std::string>(&value_)) {
        return *s;
    }
    return empty;
}

void OdbcValue::SetText(std::string_view text) {
    // Assigning keeps the string's capacity, which emplace would discard.
    if (auto* s = std::get_if<std::string>(&value_)) {
        s->assign(text);
    } else {
        value_.emplace<std::string>(text);
    }
}
