#pragma once

// The engine's process-wide state behind the RD_ calls: the error text, device registrations and
// parameters, the open document's output device, the graphic state and matrix stacks, the path
// being built, the object pool and the font and image caches.

#include "Rendara/Fonts.h"
#include "Rendara/Gob.h"
#include "Rendara/GraphicState.h"
#include "Rendara/ImageFiles.h"
#include "Rendara/Matrix.h"
#include "Rendara/Rendara.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rendara {

struct DeviceParam {
    bool isText = false;
    std::string text;
    double number = 0;
};
using DeviceParams = std::map<std::string, DeviceParam>;

struct RasterDeviceEntry {
    std::string kind;
    RD_DeviceOpenCallback open = nullptr;
    RD_DeviceStepCallback begin = nullptr;
    RD_DeviceRowCallback row = nullptr;
    RD_DeviceBandCallback band = nullptr;
    RD_DeviceStepCallback end = nullptr;
    RD_DeviceStepCallback close = nullptr;
};

class OutputDevice;

struct Engine {
    static constexpr size_t kMaxStackDepth = 4096;
    static constexpr size_t kMaxPathPoints = size_t{16} << 20;
    // Coordinates beyond this (millimetres, after the matrix) are refused: they could only come
    // from a broken script and would overflow the rasteriser's fixed-point range.
    static constexpr double kMaxCoordinate = 1.0e7;

    Engine();
    ~Engine();

    std::string error;
    bool errorFromCallback = false; // RD_error_set was called during the current operation
    // The first failure to make an object since the page began: the direct calls do not look
    // at results, so the render of the page reports it.
    std::string pendingFailure;
    // What the running script left out and went on past (RD_warning); bounded by kMaxWarnings.
    static constexpr size_t kMaxWarnings = 1000;
    std::vector<std::string> warnings;
    size_t warningsLeftOut = 0;
    std::string warningsSummary; // the text RD_warning gives for those left out

    std::map<std::string, RasterDeviceEntry> rasterDevices;
    DeviceParams pendingParams;
    std::unique_ptr<OutputDevice> device;
    RD_ProgressCallback progress = nullptr;
    bool parsing = false;
    int clipartDepth = 0;

    // Before the pool: glyph runs let go of their fonts when they are deleted.
    FontCache fonts;
    ObjectPool pool;
    GraphicState gc;
    std::vector<GraphicState> gcStack;
    Matrix matrix;
    std::vector<Matrix> matrixStack;

    // The path being built.
    PathData path;
    bool hasCurrentPoint = false;
    double currentX = 0, currentY = 0; // page millimetres
    double startX = 0, startY = 0;     // start of the current edge
    bool edgeHasSegments = false;

    ImageCache images;
};

Engine& TheEngine();
void ResetEngine();

// Records an error and answers false.
bool Fail(const std::string& text);
// Records the failure to make an object: as Fail, and kept for the page's render.
bool FailObject(const std::string& text);
// Clears the error text at the start of an operation that reports one.
void BeginOperation();
// Records a warning of the running script; StartWarnings begins an empty list for a new run.
void Warn(const std::string& text);
void StartWarnings();

} // namespace rendara
