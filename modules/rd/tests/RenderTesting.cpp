/*
 * Runs a script in a freshly reset engine and collects the page in a Capture. RunScript points
 * `current` at the caller's capture before the engine starts calling back: opening sizes the pixel
 * buffer, each row is copied in, and closing counts the page and hands over the parameters. The
 * pointer stays set afterwards, so TextParam reads the last capture, which must still be alive.
 */
#include "RenderTesting.h"

#include "rd/ScriptRun.h"

#include <algorithm>
#include <cstring>

namespace render_testing {

namespace {

Capture* current = nullptr;
std::map<std::string, std::string> openedParams;

int Open(RD_DeviceDescription* d) {
    openedParams.clear();
    for (const char* key : {"document_name", "device_name", "output_file", "dev_mode_file"}) {
        const char* text = nullptr;
        if (RD_get_dev_param(key, 1, &text) && text != nullptr) {
            openedParams[key] = text;
        }
    }
    current->columns = d->columns;
    current->rows = d->rows;
    current->pixelsPerMm = d->xResolution;
    // Starts black, so a row the engine never delivers does not pass for white paper.
    current->rgb.assign(static_cast<std::size_t>(d->columns) * d->rows * 3, 0);
    d->pixelFormat = RD_PIXEL_RGB24;
    return 1;
}

int Step(RD_DeviceDescription*) {
    return 1;
}

int Close(RD_DeviceDescription*) {
    ++current->pages;
    // Copied only on closing: a page that fails midway leaves no parameters in the capture.
    current->params = openedParams;
    return 1;
}

int Row(RD_DeviceDescription* d, const uint8_t* pixels, int32_t row) {
    if (row >= 0 && row < current->rows) {
        std::memcpy(&current->rgb[static_cast<std::size_t>(row) * d->columns * 3], pixels,
                    static_cast<std::size_t>(d->columns) * 3);
    }
    return 1;
}

} // namespace

const uint8_t* Capture::AtMm(double x, double y) const {
    const int column = std::clamp(static_cast<int>(x * pixelsPerMm), 0, columns - 1);
    // Rows run downwards and y upwards: with 250 rows at 5 pixels a millimetre, y = 25 gives row
    // 125, and y = 0 gives 250, clamped to 249.
    const int row = std::clamp(static_cast<int>(rows - y * pixelsPerMm), 0, rows - 1);
    return &rgb[(static_cast<std::size_t>(row) * columns + column) * 3];
}

int Capture::CountWhere(const std::function<bool(const uint8_t*)>& test) const {
    int count = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        count += test(&rgb[i]) ? 1 : 0;
    }
    return count;
}

bool RunScript(const std::string& script, Capture& capture) {
    RD_reset();
    RD_init(0);
    RD_register_raster_output_device(kCaptureDevice, "screen", Open, Step, Row, Step, Close);
    capture = Capture{};
    current = &capture;
    return RunScriptText(script);
}

std::string TextParam(const std::string& key) {
    const auto found = current != nullptr ? current->params.find(key) : openedParams.end();
    return current != nullptr && found != current->params.end() ? found->second : "";
}

} // namespace render_testing
