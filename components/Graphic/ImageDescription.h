#pragma once

#include "Utility/UT_TypedError.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The fixed record that describes an image on the clipboard and in drag data: the file, whether
// the view of it was changed, and the image link's fields in millimetres and degrees. Its
// bytes are little-endian:
//   0 size (588)   4 version (1)   8 path, 521 bytes, zero-filled   529 three zero bytes
//   532 modified   536 fit flag    540 clip x, y, width, height (floats)   556 x and y scale
//   564 rotation   568 offset x, y   576 second option   580 first option   584 quality
struct ImageDescription {
    static constexpr size_t kSize = 588;
    static constexpr int32_t kVersion = 1;
    static constexpr size_t kPathBytes = 521;

    using Bytes = std::array<std::byte, kSize>;

    std::string path; // at most kPathBytes bytes when stored
    int32_t modified = 0;
    int32_t fitFlag = 0;
    float clipX = 0.0f; // millimetres
    float clipY = 0.0f;
    float clipWidth = 0.0f;
    float clipHeight = 0.0f;
    float xScale = 1.0f;
    float yScale = 1.0f;
    float rotation = 0.0f; // degrees
    float offsetX = 0.0f;  // millimetres
    float offsetY = 0.0f;
    int32_t secondOption = 0;
    int32_t firstOption = 0;
    int32_t quality = 0;

    // The record's bytes, stamped with its size and version; a longer path is cut.
    Bytes ToBytes() const;
    // Reads a record from outside. The size and version must be the record's; the path ends at
    // its first zero byte or at the end of its field, never beyond; numbers that are not finite
    // are refused. The record is changed only when the bytes are good.
    [[nodiscard]] UT_TypedError FromBytes(std::span<const std::byte> bytes);
};

// Millimetres and degrees in the record, micrometres and radians in the image link.
inline constexpr double kMillimetresPerMicrometre = 0.001;
inline constexpr double kDegreesPerRadian = 57.29577950560105;
inline constexpr double kRadiansPerDegree = 0.017453292522222223;
