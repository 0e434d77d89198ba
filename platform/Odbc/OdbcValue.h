#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// One value of a row or of a statement parameter: null, a 64-bit integer, a double or UTF-8
// text. Booleans travel as integers (0 or 1), dates and times as text.
class OdbcValue {
public:
    enum class Kind { Null, Integer, Double, Text };

    OdbcValue() = default;
    OdbcValue(std::nullptr_t) {}
    OdbcValue(int32_t v) : value_(int64_t{v}) {}
    OdbcValue(int64_t v) : value_(v) {}
    OdbcValue(bool v) : value_(int64_t{v ? 1 : 0}) {}
    OdbcValue(double v) : value_(v) {}
    OdbcValue(std::string v) : value_(std::move(v)) {}
    OdbcValue(std::string_view v) : value_(std::string(v)) {}
    OdbcValue(const char* v) : value_(std::string(v)) {}

    Kind GetKind() const { return static_cast<Kind>(value_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    // Conversions for reading a column whatever the driver gave: null reads as 0 or empty, a
    // double as its integer part, text as the number it spells (0 when it spells none; "t" and
    // "true" as 1, as a boolean column sent as text reads).
    int64_t AsInteger() const;
    double AsDouble() const;
    // Numbers as text in the C locale; null as empty.
    std::string AsText() const;

    // Text without conversion; empty for any other kind.
    const std::string& Text() const;
    // Makes the value this text, reusing the room of text it held: a row read into the same
    // values again allocates nothing for texts that fit.
    void SetText(std::string_view text);

    friend bool operator==(const OdbcValue&, const OdbcValue&) = default;

private:
    std::variant<std::monostate, int64_t, double, std::string> value_;
};
