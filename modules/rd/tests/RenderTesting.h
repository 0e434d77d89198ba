#pragma once

// Running written scripts through the engine: a raster device that keeps the last page it was
// given and the text parameters it was opened with.

#include "Rendara/Rendara.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace render_testing {

inline constexpr const char* kCaptureDevice = "rdcapture";

struct Capture {
    int columns = 0;
    int rows = 0;
    float pixelsPerMm = 0;
    int pages = 0;
    std::vector<uint8_t> rgb; // the last page, top row first
    std::map<std::string, std::string> params;

    // The pixel at page millimetres (x, y), y upwards.
    const uint8_t* AtMm(double x, double y) const;
    int CountWhere(const std::function<bool(const uint8_t*)>& test) const;
};

// Starts the engine afresh with the capture device and runs the script from memory; false with
// RD_error() when it fails.
bool RunScript(const std::string& script, Capture& capture);

// A text device parameter the capture device saw when it opened ("" when absent).
std::string TextParam(const std::string& key);

} // namespace render_testing
