#pragma once

#include <cstdint>

// An RGBA colour of four bytes, red first. Alpha 255 is opaque.
struct UT_Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;

    // Opaque black.
    constexpr UT_Colour() = default;
    constexpr UT_Colour(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : red(r), green(g), blue(b), alpha(a) {}
    // From a packed colour word 0xAABBGGRR (red in the lowest byte). The top byte is taken as
    // alpha only when `useAlpha` is set; otherwise the colour is opaque.
    constexpr UT_Colour(uint32_t packed, bool useAlpha)
        : red(static_cast<uint8_t>(packed)), green(static_cast<uint8_t>(packed >> 8)),
          blue(static_cast<uint8_t>(packed >> 16)),
          alpha(useAlpha ? static_cast<uint8_t>(packed >> 24) : uint8_t{255}) {}

    // From fractions 0..1: each byte is fraction x 255 + 0.5, truncated.
    static UT_Colour FromFractions(float r, float g, float b, float a);
    void Set(float r, float g, float b, float a);

    // The byte x 1/255, in single precision.
    float RedFraction() const;
    float GreenFraction() const;
    float BlueFraction() const;

    friend bool operator==(const UT_Colour&, const UT_Colour&) = default;
};

// The stored form: the four bytes red, green, blue, alpha. `Out` and `In` are binary streams with
// the operations of coll::BinaryOutStream and coll::BinaryInStream. Reading changes the colour
// only when all four bytes were read.
template <class Out>
void WriteColour(Out& stream, const UT_Colour& colour) {
    const uint8_t bytes[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    stream.Put(bytes, 4);
}

template <class In>
void ReadColour(In& stream, UT_Colour& colour) {
    uint8_t bytes[4] = {};
    stream.Get(bytes, 4);
    if (!stream.Fail()) {
        colour = UT_Colour(bytes[0], bytes[1], bytes[2], bytes[3]);
    }
}
