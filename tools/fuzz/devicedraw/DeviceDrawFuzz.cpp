// A printer's paper record as the print server might describe it, then a bitmap file drawn
// through a device context onto a Cairo image: the first 36 bytes are nine little-endian 32-bit
// numbers (sheet width and length, left, right, top and bottom margins, resolution, and the x
// and y of the destination), the rest is the bitmap file. Every conversion of the measured
// printer is asked for; none may divide by zero, overflow or read outside its data.

#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_PrinterQuery.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

constexpr size_t HeaderBytes = 36;
constexpr int32_t Canvas = 32;
// Destinations beyond this are folded back; they show nothing more on a small canvas.
constexpr int32_t MaxOffset = 4096;

int32_t Number(const uint8_t* data, size_t index) {
    const uint8_t* at = data + index * 4;
    return static_cast<int32_t>(uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 |
                                uint32_t{at[3]} << 24);
}

void Check(double value) {
    if (!std::isfinite(value)) {
        std::abort();
    }
}

void MeasurePrinter(const WU_PrinterMedia& media) {
    DeviceMetrics metrics;
    if (!WU_PrinterMetricsFromMedia(media, metrics).IsOk()) {
        return;
    }
    WU_DeviceContext printer(metrics);
    if (printer.SetUnit(MeasureUnit(MeasureUnit::Point)).IsOk()) {
        double length = 0.0;
        if (printer.FromDeviceX(printer.ToDeviceX(10000.0), length).IsOk()) {
            Check(length);
        }
    }
    UT_PaperSize paper;
    if (printer.GetPhysicalPage(paper).IsOk()) {
        Check(paper.GetWidth());
    }
    printer.GetPrintableSize(paper);
    double margin = 0.0;
    if (printer.GetBottomMargin(margin).IsOk()) {
        Check(margin);
    }
    if (printer.GetPrintOffsetX(margin).IsOk()) {
        Check(margin);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HeaderBytes) {
        return 0;
    }
    WU_PrinterMedia media;
    media.width = Number(data, 0);
    media.length = Number(data, 1);
    media.left = Number(data, 2);
    media.right = Number(data, 3);
    media.top = Number(data, 4);
    media.bottom = Number(data, 5);
    media.pixelsPerInch = Number(data, 6);
    MeasurePrinter(media);

    std::istringstream file(
        std::string(reinterpret_cast<const char*>(data) + HeaderBytes, size - HeaderBytes));
    WU_Dib dib;
    if (!dib.ReadFile(file)) {
        return 0;
    }
    WU_CairoImageSurface image(Canvas, Canvas);
    WU_DeviceContext device(image.Metrics(96), &image);
    const int32_t x = Number(data, 7) % MaxOffset;
    const int32_t y = Number(data, 8) % MaxOffset;
    dib.DrawScaled(device, x, y, Canvas - x, Canvas - y);
    dib.DrawAt(device, UT_IntPoint{-x, -y}, dib.GetRect());
    return 0;
}
