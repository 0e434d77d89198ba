/*
 * Turns rows of true-colour pixels into palette indices by ordered dithering, and fills the two
 * matching colour tables. The exported row functions choose a pixel layout and run one of two
 * templates, which step along a row of the dither table beside the pixels and pass each pixel with
 * its threshold to a single-pixel function. Nothing is kept between calls: the coordinates given
 * with a row alone decide where it falls in the pattern.
 */
#include "WindowsUtility/Dither.h"

#include "WindowsUtility/DitherTable.h"

#include <array>
#include <cassert>

namespace {

constexpr std::array<DitherRgb, 16> sixteenColours = {{
    {0, 0, 0},       // black
    {128, 0, 0},     // dark red
    {0, 128, 0},     // dark green
    {128, 128, 0},   // dark yellow
    {0, 0, 128},     // dark blue
    {128, 0, 128},   // dark magenta
    {0, 128, 128},   // dark cyan
    {192, 192, 192}, // light grey
    {128, 128, 128}, // dark grey
    {255, 0, 0},     // red
    {0, 255, 0},     // green
    {255, 255, 0},   // yellow
    {0, 0, 255},     // blue
    {255, 0, 255},   // magenta
    {0, 255, 255},   // cyan
    {255, 255, 255}, // white
}};

// The index holds one bit each of red, green and blue. Red alone is 4, which gives 9, the full red
// of sixteenColours; blue alone is 1, which gives 12. The dark colours and greys, 1 to 8, do not
// occur here.
constexpr std::array<uint8_t, 8> defaultFourBitMap = {0, 12, 10, 14, 9, 13, 11, 15};

// Conversion to unsigned adds 2^32, a multiple of 32, to a negative value, so -1 becomes 31. A
// signed remainder would give -1 and index before the table.
int Wrap(int value) {
    // Works for negative coordinates too: the pattern continues to the left and above.
    return static_cast<int>(static_cast<unsigned>(value) % DitherTableSize);
}

// The two pixel layouts the converters read.
struct RgbxPixel {
    static constexpr size_t size = 4;
    static uint8_t Red(const uint8_t* p) { return p[0]; }
    static uint8_t Green(const uint8_t* p) { return p[1]; }
    static uint8_t Blue(const uint8_t* p) { return p[2]; }
};
struct BgrPixel {
    static constexpr size_t size = 3;
    static uint8_t Red(const uint8_t* p) { return p[2]; }
    static uint8_t Green(const uint8_t* p) { return p[1]; }
    static uint8_t Blue(const uint8_t* p) { return p[0]; }
};

template <class Pixel>
void To8Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y) {
    const int8_t* row = DitherTable[Wrap(y)];
    int column = Wrap(x);
    for (size_t i = 0; i < count; ++i, source += Pixel::size) {
        destination[i] = DitherPixelTo8Bit(Pixel::Red(source), Pixel::Green(source),
                                           Pixel::Blue(source), 15 * row[column] + 8);
        column = (column + 1) % DitherTableSize;
    }
}

template <class Pixel>
void To4Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y,
            const uint8_t* map) {
    const int8_t* row = DitherTable[Wrap(y)];
    int column = Wrap(x);
    auto next = [&] {
        const uint8_t index = DitherPixelTo4Bit(Pixel::Red(source), Pixel::Green(source),
                                                Pixel::Blue(source), 15 * row[column] + 8, map);
        source += Pixel::size;
        column = (column + 1) % DitherTableSize;
        return index;
    };
    // Written as i + 1 < count because count - 1 would wrap for an empty row.
    for (size_t i = 0; i + 1 < count; i += 2) {
        // Two statements fix the order: within a single | expression the two next() calls could
        // run in either order and swap the pixels.
        const uint8_t high = next();
        const uint8_t low = next();
        *destination++ = static_cast<uint8_t>((high << 4) | low);
    }
    if (count % 2 != 0) {
        *destination = static_cast<uint8_t>((next() << 4) | (*destination & 0x0F));
    }
}

} // namespace

int DitherTableValue(int x, int y) {
    return DitherTable[Wrap(y)][Wrap(x)];
}

int DitherThreshold(int x, int y) {
    return 15 * DitherTableValue(x, y) + 8;
}

std::span<const uint8_t, 8> DefaultFourBitMap() {
    return defaultFourBitMap;
}

// The threshold decides whether the scaled channel reaches the next level. Red 128 gives 896: with
// threshold 8 it is 905 >> 8 = 3, with 128 it is 1025 >> 8 = 4. For thresholds 8 to 248, 0 stays
// at level 0 and 255 reaches the top level, so black and white come out without a pattern.
uint8_t DitherPixelTo8Bit(uint8_t red, uint8_t green, uint8_t blue, int threshold) {
    // Green takes its threshold the other way round, so the three levels do not all step up at
    // the same cells of the pattern.
    const int r = (7 * red + threshold + 1) >> 8;
    const int g = (7 * green + 255 - threshold) >> 8;
    const int b = (3 * blue + threshold + 1) >> 8;
    return static_cast<uint8_t>(r * 32 + g * 4 + b);
}

uint8_t DitherPixelTo4Bit(uint8_t red, uint8_t green, uint8_t blue, int threshold,
                          const uint8_t* map) {
    const int r = (red + threshold + 1) >> 8;
    const int g = (green + 255 - threshold) >> 8;
    const int b = (blue + threshold + 1) >> 8;
    const uint8_t* m = map != nullptr ? map : defaultFourBitMap.data();
    // The mask keeps a map entry above 15 from spilling into the neighbouring pixel's half of the
    // byte.
    return static_cast<uint8_t>(m[r * 4 + g * 2 + b] & 0x0F);
}

void DitherRgbxTo8Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y) {
    To8Bit<RgbxPixel>(source, destination, count, x, y);
}

void DitherBgrTo8Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y) {
    To8Bit<BgrPixel>(source, destination, count, x, y);
}

void DitherRgbxTo4Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y,
                      const uint8_t* map) {
    To4Bit<RgbxPixel>(source, destination, count, x, y, map);
}

void DitherBgrTo4Bit(const uint8_t* source, uint8_t* destination, size_t count, int x, int y,
                     const uint8_t* map) {
    To4Bit<BgrPixel>(source, destination, count, x, y, map);
}

DitherRgb SixteenColour(uint8_t index) {
    assert(index < 16);
    return sixteenColours[index & 0x0F];
}

// Levels are spread over 0 to 255 with truncation. Index 146 splits into 4, 4 and 2, giving 145,
// 145 and 170; the top levels 7 and 3 give exactly 255.
DitherRgb ColourCubeColour(uint8_t index) {
    const int r = index >> 5;
    const int g = (index >> 2) & 7;
    const int b = index & 3;
    return {static_cast<uint8_t>(r * 255 / 7), static_cast<uint8_t>(g * 255 / 7),
            static_cast<uint8_t>(b * 255 / 3)};
}

namespace {
void PutEntry(uint8_t* out, const DitherRgb& colour) {
    out[0] = colour.blue;
    out[1] = colour.green;
    out[2] = colour.red;
    out[3] = 0;
}
} // namespace

void Fill16ColourPalette(std::span<uint8_t, SixteenColourTableBytes> destination) {
    for (uint8_t i = 0; i < 16; ++i) {
        PutEntry(destination.data() + 4 * i, sixteenColours[i]);
    }
}

void Fill332Palette(std::span<uint8_t, ColourCubeTableBytes> destination) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int i = 0; i < 256; ++i) {
        PutEntry(destination.data() + 4 * i, ColourCubeColour(static_cast<uint8_t>(i)));
    }
}
