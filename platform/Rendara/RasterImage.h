#pragma once

#include <cstdint>
#include <vector>

namespace rendara {

// Decoded pixels as every reader hands them on: premultiplied ARGB in native 32-bit words
// (the layout cairo draws from), rows top first, with the resolution the file states.
struct RasterImage {
    // Bounds on what one image file may ask for; a larger one is refused before any
    // allocation.
    static constexpr int64_t kMaxPixels = int64_t{1} << 26;
    static constexpr int kMaxSide = 32767; // the largest image surface cairo makes

    int width = 0;
    int height = 0;
    double dpiX = 0; // pixels per inch; 0 when the file states none
    double dpiY = 0;
    std::vector<uint32_t> pixels; // width * height, empty when only the header was read

    static bool SizeAllowed(int64_t width, int64_t height) {
        return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
               width * height <= kMaxPixels;
    }
    static uint32_t Premultiplied(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
        if (a != 255) {
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
        }
        return (a << 24) | (r << 16) | (g << 8) | b;
    }
};

} // namespace rendara
