#pragma once

#include <cstdint>

// The value kind of a style attribute: how its value is held, compared and stored. The number
// is the value's type code, the index of its creator in the attribute-value factory table and
// the 16-bit kind written in front of each value in a stored attribute set, so the numbers are
// fixed for good.
enum class AttributeKind : int16_t {
    String = 0,
    Short = 1,
    UShort = 2,
    Long = 3,
    RGB = 4,
    Measure = 5,
    ColourPair = 6,
    Real = 7,
    RelativeMeasure = 8,
    OptionalMeasure = 9,
    Spacing = 10,
    FactorTriple = 11,
    GraphicValue = 12,
    Float = 13,
    PaletteColour = 14,
    Colour = 15,
    Placement = 16,
    IntPair = 17,
    TabStops = 18,
};

inline constexpr int32_t kAttributeKindCount = 19;

// True for the numbers 0 to 18; any other number (from a damaged file) names no kind.
constexpr bool IsAttributeKind(int32_t number) {
    return number >= 0 && number < kAttributeKindCount;
}

constexpr int32_t KindNumber(AttributeKind kind) {
    return static_cast<int32_t>(kind);
}
