/*
 * Converts colour channels between bytes and fractions; both ways of setting from fractions go
 * through one clamping conversion, so they round alike.
 */
#include "Utility/UT_Colour.h"

namespace {

constexpr float kByteToFraction = 0.003921569f;

// Fractions outside 0..1 (or NaN) would overflow the byte; they are held at its ends.
uint8_t FractionToByte(float fraction) {
    // Adding a half makes the truncating cast round to nearest: 0.5 gives 128.0 and so 128.
    const float scaled = fraction * 255.0f + 0.5f;
    // Written as a negated comparison so that NaN, for which >= is false, also gives 0.
    if (!(scaled >= 0.0f)) {
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<uint8_t>(scaled);
}

} // namespace

UT_Colour UT_Colour::FromFractions(float r, float g, float b, float a) {
    UT_Colour colour;
    colour.Set(r, g, b, a);
    return colour;
}

void UT_Colour::Set(float r, float g, float b, float a) {
    red = FractionToByte(r);
    green = FractionToByte(g);
    blue = FractionToByte(b);
    alpha = FractionToByte(a);
}

float UT_Colour::RedFraction() const {
    return red * kByteToFraction;
}

float UT_Colour::GreenFraction() const {
    return green * kByteToFraction;
}

float UT_Colour::BlueFraction() const {
    return blue * kByteToFraction;
}
