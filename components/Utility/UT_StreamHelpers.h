#pragma once

#include "Utility/UT_Guid.h"
#include "Utility/UT_TypedError.h"
#include "Utility/UT_Utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>

// Strings, counted strings, string maps, wide strings, GUIDs and UTF-16 text on the binary
// streams (any stream with the operations of coll::BinaryInStream / coll::BinaryOutStream:
// Put/Get of values and arrays, PutString/GetString, Good, SetState). Failures stay in the
// stream's state, as for every other value; the helpers that answer a status answer them there
// too.

// The most bytes ReadString keeps: the room of a 2000-character buffer with its terminator.
inline constexpr size_t UT_ReadStringLimit = 1999;

template <class Out>
void WriteString(Out& stream, std::string_view text) {
    stream.PutString(text);
}

// A longer stored string is cut to UT_ReadStringLimit bytes; the stream stays in step.
template <class In>
void ReadString(In& stream, std::string& text) {
    stream.GetString(text, UT_ReadStringLimit);
}

// The length as a 32-bit integer, then the string.
template <class Out>
void WriteCounted(Out& stream, std::string_view text) {
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        stream.SetState(Out::FailBit);
        return;
    }
    stream.Put(static_cast<int32_t>(text.size()));
    WriteString(stream, text);
}

// Reads the length n, then the string keeping at most n bytes. A negative length fails the
// stream.
template <class In>
void ReadCounted(In& stream, std::string& text) {
    text.clear();
    int32_t length = 0;
    stream.Get(length);
    if (!stream.Good()) {
        return;
    }
    if (length < 0) {
        stream.SetState(In::FailBit);
        return;
    }
    stream.GetString(text, static_cast<size_t>(length));
}

// The entry count as a 32-bit integer, then key and value of each entry in the map's order.
// A write the stream did not take is a failure (UT_UtilityError WriteFailed), in the status as
// in the stream's state.
template <class Out>
UT_TypedError WriteStringMap(Out& stream, const std::map<std::string, std::string>& map) {
    if (map.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        stream.SetState(Out::FailBit);
    } else {
        stream.Put(static_cast<int32_t>(map.size()));
        for (const auto& [key, value] : map) {
            WriteString(stream, key);
            WriteString(stream, value);
        }
    }
    return stream.Good() ? UT_TypedError::Ok() : UT_UtilityError(UT_UtilityError::WriteFailed);
}

// Reads the entries written by WriteStringMap in place of those the map held. A negative count,
// a count that runs past the entries stored or an entry cut off is no map: the stream fails,
// the map is left as it was and the status is UT_UtilityError BadData.
template <class In>
UT_TypedError ReadStringMap(In& stream, std::map<std::string, std::string>& map) {
    int32_t count = 0;
    stream.Get(count);
    if (stream.Good() && count < 0) {
        stream.SetState(In::FailBit);
    }
    std::map<std::string, std::string> read;
    for (int32_t i = 0; i < count && stream.Good(); ++i) {
        std::string key;
        std::string value;
        ReadString(stream, key);
        ReadString(stream, value);
        read[std::move(key)] = std::move(value);
    }
    if (!stream.Good()) {
        return UT_UtilityError(UT_UtilityError::BadData);
    }
    map = std::move(read);
    return UT_TypedError::Ok();
}

// A UTF-16 string as the string form holding its units, two bytes each, little-endian.
template <class Out>
void WriteWideString(Out& stream, std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    stream.PutString(bytes);
}

// Reads a string written by WriteWideString keeping at most maxUnits units (2 x maxUnits
// bytes); an odd last byte is dropped.
template <class In>
void ReadWideString(In& stream, std::u16string& text, size_t maxUnits) {
    text.clear();
    std::string bytes;
    const size_t limit = maxUnits > std::numeric_limits<size_t>::max() / 2
                             ? std::numeric_limits<size_t>::max()
                             : maxUnits * 2;
    stream.GetString(bytes, limit);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                             (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
}

// A GUID as its 16 bytes in stored byte order; a GUID that is not valid goes as 16 zeros, and
// 16 zeros read back as not valid.
template <class Out>
void WriteGuid(Out& stream, const UT_Guid& guid) {
    const std::array<uint8_t, 16> bytes =
        guid.IsValid() ? guid.Value().Bytes() : std::array<uint8_t, 16>{};
    stream.Put(bytes.data(), bytes.size());
}

template <class In>
void ReadGuid(In& stream, UT_Guid& guid) {
    std::array<uint8_t, 16> bytes{};
    stream.Get(bytes.data(), bytes.size());
    if (!stream.Good()) {
        return;
    }
    if (bytes == std::array<uint8_t, 16>{}) {
        guid.Reset();
    } else {
        guid.Set(UT_GuidValue::FromBytes(bytes));
    }
}

// UTF-16 text as its stream-form UTF-8 bytes (see UT_Utf8.h), with no length and no terminator:
// the caller stores the unit count itself.
template <class Out>
void WriteUtf8(Out& stream, std::u16string_view text) {
    const std::string bytes = UT_StreamUtf8FromUtf16(text);
    stream.Put(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Decodes up to `count` units into `out`; returns the number stored. Stops when the stream
// fails, leaving the rest of `out` untouched.
//
// A unit takes one byte at least, so the bytes of as many units as are still wanted are taken
// from the stream at once without reading past the text (a story's are mostly all of it), and
// only the rest of a sequence cut at their end comes a byte at a time.
template <class In>
size_t ReadUtf8(In& stream, char16_t* out, size_t count) {
    unsigned char bytes[256];
    size_t stored = 0;
    while (stored < count && stream.Good()) {
        const size_t got = stream.ReadUpTo(bytes, std::min(count - stored, sizeof bytes));
        size_t at = 0;
        const auto next = [&](uint8_t& b) {
            if (at < got) {
                b = bytes[at++];
                return true;
            }
            unsigned char byte = 0;
            stream.Get(byte);
            b = byte;
            return stream.Good();
        };
        while (at < got) {
            if (bytes[at] < 0x80) {
                out[stored++] = bytes[at++];
                continue;
            }
            const size_t n = UT_DecodeStreamUtf8Units(next, out + stored, 1);
            if (n == 0) {
                return stored;
            }
            stored += n;
        }
    }
    return stored;
}
