/*
 * Converts an image description to and from its fixed byte record. Both directions go through Put
 * and Get at the same offsets, so a field moved in one must move in the other. Bytes are assembled
 * by shifting, which makes the layout independent of the machine's byte order and of the struct's
 * padding.
 */
#include "Graphic/ImageDescription.h"

#include "Graphic/GraphicError.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr size_t kVersionAt = 4;
constexpr size_t kPathAt = 8;
constexpr size_t kModifiedAt = 532;
constexpr size_t kFitFlagAt = 536;
constexpr size_t kFloatsAt = 540;
constexpr size_t kFloatCount = 9;
constexpr size_t kSecondOptionAt = 576;
constexpr size_t kFirstOptionAt = 580;
constexpr size_t kQualityAt = 584;
// 8 + 521 path bytes + 3 zero bytes = 532.
static_assert(kPathAt + ImageDescription::kPathBytes + 3 == kModifiedAt);
// Nine floats of 4 bytes: 540 + 36 = 576.
static_assert(kFloatsAt + 4 * kFloatCount == kSecondOptionAt);
static_assert(kQualityAt + 4 == ImageDescription::kSize);

template <class T>
void Put(ImageDescription::Bytes& bytes, size_t at, T value) {
    // The cast compiles only for 4-byte types. The lowest byte goes first: 588 is 0x24C and is
    // written as 4C 02 00 00.
    const auto bits = std::bit_cast<uint32_t>(value);
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::byte>(bits >> (8 * i));
    }
}

template <class T>
T Get(std::span<const std::byte> bytes, size_t at) {
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) {
        bits |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    }
    return std::bit_cast<T>(bits);
}

} // namespace

ImageDescription::Bytes ImageDescription::ToBytes() const {
    // Zero-filled at the start, so the rest of a short path and the three bytes after the field
    // need no writing.
    Bytes bytes{};
    Put(bytes, 0, static_cast<int32_t>(kSize));
    Put(bytes, kVersionAt, kVersion);
    std::memcpy(bytes.data() + kPathAt, path.data(), std::min(path.size(), kPathBytes));
    Put(bytes, kModifiedAt, modified);
    Put(bytes, kFitFlagAt, fitFlag);
    // FromBytes unpacks by index, so this order must match its assignments.
    const float floats[kFloatCount] = {clipX,  clipY,    clipWidth, clipHeight, xScale,
                                       yScale, rotation, offsetX,   offsetY};
    for (size_t i = 0; i < kFloatCount; ++i) {
        Put(bytes, kFloatsAt + 4 * i, floats[i]);
    }
    Put(bytes, kSecondOptionAt, secondOption);
    Put(bytes, kFirstOptionAt, firstOption);
    Put(bytes, kQualityAt, quality);
    return bytes;
}

UT_TypedError ImageDescription::FromBytes(std::span<const std::byte> bytes) {
    // Get checks no bounds, so the length is tested first; the fixed offsets rely on it.
    if (bytes.size() != kSize || Get<int32_t>(bytes, 0) != static_cast<int32_t>(kSize)) {
        return GraphicError(GraphicError::DescriptionSize);
    }
    if (Get<int32_t>(bytes, kVersionAt) != kVersion) {
        return GraphicError(GraphicError::DescriptionVersion);
    }
    // Floats are gathered and checked before any member is assigned, so a refused record leaves
    // the old values.
    float floats[kFloatCount];
    for (size_t i = 0; i < kFloatCount; ++i) {
        floats[i] = Get<float>(bytes, kFloatsAt + 4 * i);
        if (!std::isfinite(floats[i])) {
            return GraphicError(GraphicError::NotFinite);
        }
    }
    const auto* field = reinterpret_cast<const char*>(bytes.data() + kPathAt);
    // A path that fills all 521 bytes has no zero in its field; find then returns the field's end.
    path.assign(field, std::find(field, field + kPathBytes, '\0'));
    modified = Get<int32_t>(bytes, kModifiedAt);
    fitFlag = Get<int32_t>(bytes, kFitFlagAt);
    clipX = floats[0];
    clipY = floats[1];
    clipWidth = floats[2];
    clipHeight = floats[3];
    xScale = floats[4];
    yScale = floats[5];
    rotation = floats[6];
    offsetX = floats[7];
    offsetY = floats[8];
    secondOption = Get<int32_t>(bytes, kSecondOptionAt);
    firstOption = Get<int32_t>(bytes, kFirstOptionAt);
    quality = Get<int32_t>(bytes, kQualityAt);
    return UT_TypedError::Ok();
}
