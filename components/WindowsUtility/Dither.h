#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Ordered-dither converters from true-colour rows to the indices of two fixed palettes, and the
// colour tables of those palettes.
//
// x and y are the bitmap coordinates of the row's first pixel: pixel i uses the threshold at
// [y mod 32][(x + i) mod 32] of the dither table, so the pattern stays put when a row is
// written in pieces.

inline constexpr int DitherTableSize = 32;

// The dither table entry (0..16) for a bitmap position; any integers are taken modulo 32.
int DitherTableValue(int x, int y);

// The threshold 15 x entry + 8 (8..248) for a bitmap position.
int DitherThreshold(int x, int y);

// The 8-entry map from the one-bit colour r x 4 + g x 2 + b to the 16-colour palette used when
// the 4-bit converters are given no map: black, blue, green, cyan, red, magenta, yellow, white.
std::span<const uint8_t, 8> DefaultFourBitMap();

// One pixel to the 3-3-2 index (red level x 32 + green level x 4 + blue level).
uint8_t DitherPixelTo8Bit(uint8_t red, uint8_t green, uint8_t blue, int threshold);
// One pixel to a 16-colour index through `map` (8 entries; null for the default map).
uint8_t DitherPixelTo4Bit(uint8_t red, uint8_t green, uint8_t blue, int threshold,
                          const uint8_t* map);

// `count` pixels of 4 bytes (red, green, blue, unused) to one index byte each.
void DitherRgbxTo8Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y);
// `count` pixels of 3 bytes (blue, green, red) to one index byte each.
void DitherBgrTo8Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y);

// `count` pixels to two pixels a byte, the first of each pair in the high four bits. With an
// odd count the last pixel fills the high four bits of its byte and the low four bits keep
// what they held, so nothing beyond (count + 1) / 2 bytes is touched.
void DitherRgbxTo4Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y,
                      const uint8_t* map = nullptr);
void DitherBgrTo4Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y,
                     const uint8_t* map = nullptr);

// The colour tables, as entries of blue, green, red, 0.
inline constexpr size_t SixteenColourTableBytes = 16 * 4;
inline constexpr size_t ColourCubeTableBytes = 256 * 4;
void Fill16ColourPalette(std::span<uint8_t, SixteenColourTableBytes> destination);
// Red outermost, blue innermost: entry r x 32 + g x 4 + b.
void Fill332Palette(std::span<uint8_t, ColourCubeTableBytes> destination);

struct DitherRgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
// The colour of a 16-colour index (0..15) and of a colour-cube index.
DitherRgb SixteenColour(uint8_t index);
DitherRgb ColourCubeColour(uint8_t index);
