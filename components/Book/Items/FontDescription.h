#pragma once

#include "Utility/UT_Colour.h"
#include "Utility/UT_TypedError.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// The font block that text frames carry: the font's face and its numeric traits, laid out as
// the 60 bytes that books have always held.
struct LogFontBlock {
    static constexpr size_t kFaceNameBytes = 32;

    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    // Zero-terminated when shorter than the field; a name of exactly 32 bytes has no terminator.
    std::array<char, kFaceNameBytes> faceName{};

    // The face name up to its terminator or the end of the field.
    std::string_view FaceName() const;
    // Copies at most 32 bytes of the name and clears the rest of the field.
    void SetFaceName(std::string_view name);
};
static_assert(sizeof(LogFontBlock) == 60);

// The font of a text frame's contents: the font block, a size, a colour and two values kept
// with them.
//
// Stored form (84 bytes, no version): the size in points (double), secondValue / 10 (double),
// intValue (int32), the five int32 fields of the block, its eight byte fields, the 32 bytes of
// the face name, the colour (four bytes).
class FontDescription {
public:
    // One point in micrometres.
    static constexpr double kPointLength = 352.806;
    static constexpr double kDefaultSize = 3528.06;
    static constexpr double kDefaultSecondValue = 10000.0;
    static constexpr std::string_view kDefaultFaceName = "Times New Roman";
    static constexpr size_t kStoredBytes = 84;

    // A zero block with the default face, 10 points, opaque black.
    FontDescription();

    // The values compare (sizes within the geometry tolerance, colours exactly); the font block,
    // face name included, takes no part.
    bool Equals(const FontDescription& other) const;

    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out) const;
    // Changes the description only when the whole record was read; a size or second value
    // that is no finite number reads as the default.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in);

    LogFontBlock logFont;
    double size = kDefaultSize;
    UT_Colour colour;
    double secondValue = kDefaultSecondValue;
    int32_t intValue = 0;
};
