/*
 * Converts a 128-bit identity between its fields, its stored bytes and its text. Generate and
 * SetText both build a complete UT_GuidValue first and hand it to Set, the one place here that
 * marks the identity valid. GetText works from the stored bytes and reorders them for display.
 */
#include "Utility/UT_Guid.h"

#include "Utility/UT_RandomStream.h"

std::array<uint8_t, 16> UT_GuidValue::Bytes() const {
    std::array<uint8_t, 16> out{};
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(data1 >> (8 * i));
    }
    for (int i = 0; i < 2; ++i) {
        out[4 + i] = static_cast<uint8_t>(data2 >> (8 * i));
        out[6 + i] = static_cast<uint8_t>(data3 >> (8 * i));
    }
    for (int i = 0; i < 8; ++i) {
        out[8 + i] = data4[i];
    }
    return out;
}

UT_GuidValue UT_GuidValue::FromBytes(const std::array<uint8_t, 16>& bytes) {
    UT_GuidValue v;
    for (int i = 0; i < 4; ++i) {
        v.data1 |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    }
    // The bytes widen to int before the shift, so the high byte is not lost; the cast then narrows
    // the result to the field.
    v.data2 = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
    v.data3 = static_cast<uint16_t>(bytes[6] | (bytes[7] << 8));
    for (int i = 0; i < 8; ++i) {
        v.data4[i] = bytes[8 + i];
    }
    return v;
}

int32_t UT_Guid::Set(const UT_GuidValue& value) {
    value_ = value;
    hasText_ = true;
    valid_ = 1;
    return valid_;
}

std::string UT_Guid::GetText() const {
    if (!hasText_) {
        return {};
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::array<uint8_t, 16> bytes = value_.Bytes();
    // The text lists the three leading fields most significant byte first.
    static constexpr uint8_t kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string text(38, '-');
    text.front() = '{';
    text.back() = '}';
    size_t at = 1;
    for (size_t i = 0; i < 16; ++i) {
        // The hyphens are already in place from the fill, so the cursor only steps over them;
        // after four bytes it has moved from 1 to 9, the first hyphen.
        if (at == 9 || at == 14 || at == 19 || at == 24) {
            ++at;
        }
        text[at++] = kDigits[bytes[kOrder[i]] >> 4];
        text[at++] = kDigits[bytes[kOrder[i]] & 0xF];
    }
    return text;
}

int32_t UT_Guid::Generate() {
    // Cleared before anything can fail, so every early return reports 0 while the old value stays.
    valid_ = 0;
    std::array<uint8_t, 16> bytes{};
    if (!UT_FillRandom(bytes)) {
        return valid_;
    }
    UT_GuidValue value = UT_GuidValue::FromBytes(bytes);
    // The top four bits become the version, 4: 0xABCD turns into 0x4BCD.
    value.data3 = static_cast<uint16_t>((value.data3 & 0x0FFF) | 0x4000);
    // The top two bits become the variant, binary 10, so this byte ends up between 0x80 and 0xBF.
    value.data4[0] = static_cast<uint8_t>((value.data4[0] & 0x3F) | 0x80);
    return Set(value);
}

namespace {

// Reads count digits, most significant first: "1F" gives 1 * 16 + 15 = 31. The caller must have
// checked that the range lies inside the text; on false, out may hold a partial number.
bool HexDigits(const std::string& text, size_t pos, size_t count, uint64_t& out) {
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        out = (out << 4) | static_cast<uint64_t>(digit);
    }
    return true;
}

} // namespace

int32_t UT_Guid::SetText(const std::string& text) {
    valid_ = 0;
    // The length is tested first, which keeps the fixed positions here and in the HexDigits calls
    // inside the text.
    if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-' || text[37] != '}') {
        return valid_;
    }
    UT_GuidValue v;
    uint64_t field = 0;
    if (!HexDigits(text, 1, 8, field)) {
        return valid_;
    }
    v.data1 = static_cast<uint32_t>(field);
    if (!HexDigits(text, 10, 4, field)) {
        return valid_;
    }
    v.data2 = static_cast<uint16_t>(field);
    if (!HexDigits(text, 15, 4, field)) {
        return valid_;
    }
    v.data3 = static_cast<uint16_t>(field);
    // The step from 22 to 25 skips the hyphen at 24.
    static constexpr size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; ++i) {
        if (!HexDigits(text, bytePos[i], 2, field)) {
            return valid_;
        }
        v.data4[i] = static_cast<uint8_t>(field);
    }
    return Set(v);
}
