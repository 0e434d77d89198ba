#pragma once

#include <array>
#include <cstdint>
#include <string>

// A 128-bit identity with a valid flag and its text form
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper-case hexadecimal, 38 characters).
//
// The value is kept as its fields (a 32-bit, two 16-bit and eight single bytes). The stored
// byte order, used in files and by Bytes()/FromBytes(), writes the three leading fields
// little-endian and the last eight bytes as they are: the text {00112233-4455-6677-8899-
// AABBCCDDEEFF} is stored as 33 22 11 00 55 44 77 66 88 99 AA BB CC DD EE FF.
struct UT_GuidValue {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    std::array<uint8_t, 16> Bytes() const;
    static UT_GuidValue FromBytes(const std::array<uint8_t, 16>& bytes);
    friend bool operator==(const UT_GuidValue&, const UT_GuidValue&) = default;
};

class UT_Guid {
public:
    UT_Guid() = default;

    // Holds the value and makes its text form; returns the valid flag (always 1 here).
    int32_t Set(const UT_GuidValue& value);
    // A new random identity (version 4) from the thread's random stream; returns the valid
    // flag, 0 when the system gave no seed (the old value and text stay).
    int32_t Generate();
    // Reads the text form (braces required, either letter case); returns the valid flag, and
    // leaves the value unchanged and not valid when the text is not a GUID.
    int32_t SetText(const std::string& text);
    // Forgets the value: not valid, zero, empty text.
    void Reset() { *this = UT_Guid(); }

    bool IsValid() const { return valid_ != 0; }
    const UT_GuidValue& Value() const { return value_; }
    std::string GetText() const;

    // Only the 128 bits take part; the flag and the text do not.
    friend bool operator==(const UT_Guid& a, const UT_Guid& b) { return a.value_ == b.value_; }

private:
    int32_t valid_ = 0;
    UT_GuidValue value_;
    // The text form is made from the value when asked for: most identities are never shown.
    bool hasText_ = false;
};
