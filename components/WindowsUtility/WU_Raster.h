#pragma once

#include "Utility/UT_IntRect.h"

#include <cstddef>
#include <cstdint>
#include <span>

class WU_Palette;

// A band of rows of a bitmap handed to the screen: `rowCount` rows from the top row of the
// band down, stored bottom row first as in a bitmap file (`bottomRow` is the lowest row of the
// band; each row above it lies `stride` bytes further on), of which columns `sourceX` to
// `sourceX + sourceWidth` are shown.
struct WU_DibBand {
    int32_t width = 0; // of the whole bitmap
    int32_t rowCount = 0;
    int bitsPerPixel = 0;
    uint32_t compression = 0;
    size_t stride = 0;
    const uint8_t* bottomRow = nullptr;
    std::span<const uint8_t> colourTable; // entries of blue, green, red, unused (or masks)
    const WU_Palette* palette = nullptr;  // selected and realised while drawing, when set
    int32_t sourceX = 0;
    int32_t sourceWidth = 0;
};

// Where rasters are drawn: a device context (WU_DeviceContext, destination in logical units) or
// a drawing surface (WU_DrawingSurface, device units). It stretches a band into a destination
// rectangle (colour-on-colour) and realises the band's palette around it where the device has
// palettes.
class WU_RasterTarget {
public:
    virtual ~WU_RasterTarget();
    virtual void StretchBand(const UT_IntRect& destination, const WU_DibBand& band) = 0;
};

// A window whose drawn area is marked valid after each draw, so it is not painted again.
class WU_RasterWindow {
public:
    virtual ~WU_RasterWindow();
    virtual void ValidateRect(const UT_IntRect& rect) = 0;
};

// A raster surface that rendered rows are stored into and that is drawn into windows.
class WU_Raster {
public:
    virtual ~WU_Raster();

    // Draws the source rectangle of the raster (top-down coordinates) into `destination`.
    virtual void Draw(WU_RasterTarget& target, const UT_IntRect& destination,
                      const UT_IntRect& source) = 0;
    // Draws the source rectangle at `point`, unscaled.
    virtual void DrawAt(WU_RasterTarget& target, const UT_IntPoint& point,
                        const UT_IntRect& source) = 0;
    // Stores `count` pixels of 4 bytes (red, green, blue, unused) at row y from column x.
    // Pixels outside the raster are dropped; `pixels` bounds the count too.
    virtual void SetRow(int32_t x, int32_t y, std::span<const uint8_t> pixels, int32_t count) = 0;
    // The same from 4-byte pixels of blue, green, red and alpha (opaque), as a renderer's
    // bands hold them; by default through SetRow.
    virtual void SetRowFromBgrx(int32_t x, int32_t y, std::span<const uint8_t> pixels,
                                int32_t count);
    // Fills the raster with white.
    virtual void Clear() = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual UT_IntRect GetRect() const = 0;
    // The window validated after each draw (not owned; null for none).
    virtual void SetWindow(WU_RasterWindow* window) = 0;

    // The whole raster into (x, y, x + width, y + height).
    void DrawScaled(WU_RasterTarget& target, int32_t x, int32_t y, int32_t width, int32_t height);
};
