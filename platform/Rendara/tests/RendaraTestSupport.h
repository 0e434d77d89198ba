#pragma once

// Shared pieces of the engine's core tests: a raster device that keeps the rows it is given,
// a scratch folder, image-file writers and pixel comparisons.

#include "BasicTesting/PixelMap.h"
#include "BasicTesting/TempFolder.h"
#include "Rendara/Rendara.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rendara_test {

// Pixels as RGB triples, row 0 at the top.
using Raster = test_support::PixelMap;

// What the capture device saw during one render.
struct Capture {
    Raster raster;
    std::vector<std::string> calls;  // "open", "begin", "end", "close"
    std::vector<int32_t> rowIndices; // in the order the rows came
    int stopAtRow = -1;              // answer false at this row
    const char* stopText = nullptr;  // with this RD_error_set text
    // What the device's open callback sets, when positive.
    float pixelsPerMm = 0;
    int antialias = -1;
    int bandRows = 0; // rows the device asks to be rendered at a time, when positive
    RD_DeviceDescription opened{};
    bool sawImageArea = false;
};

// The capture device is registered as "capture"; Current() is the capture it fills.
Capture& Current();
void RegisterCaptureDevice();

// Starts a fresh engine with the capture device registered.
void FreshEngine();

// Renders the page on the open document (device "capture") at pixelsPerMm.
bool RenderToCapture(RD_gob page, float pixelsPerMm, int antialias = 1);

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
// Stores v little-endian at bytes[at..at+3].
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v);
// A PNG of w x h pixels (RGBA rows top first); a pHYs chunk when dpi > 0.
void WritePng(const std::filesystem::path& path, int w, int h, const std::vector<uint8_t>& rgba,
              double dpi);
void WriteJpeg(const std::filesystem::path& path, int w, int h, int dpi);
void WriteTiff(const std::filesystem::path& path, int w, int h, float dpi);
// A 24-bit BMP (bottom-up) of RGB rows top first; pixels per metre as given.
std::vector<uint8_t> Bmp24(int w, int h, const std::vector<uint8_t>& rgb, int32_t perMetre);

} // namespace rendara_test
