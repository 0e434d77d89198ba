#pragma once

// Output devices: where RD_render sends a page. A raster device renders bands of pixel rows and
// hands them to the program's callbacks; a file device adds one page to a PDF or PostScript file.

#include "Rendara/Engine.h"

#include <memory>
#include <string>

namespace rendara {

class OutputDevice {
public:
    OutputDevice(DeviceParams params, const Box& documentBox)
        : params_(std::move(params)), box_(documentBox) {}
    virtual ~OutputDevice() = default;
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    virtual bool RenderPage(const RD_Gob* page) = 0;
    // Completes the output (a file is finished and closed).
    virtual bool Finish() { return true; }

    const DeviceParams& Params() const { return params_; }
    DeviceParams& Params() { return params_; }
    const Box& DocumentBox() const { return box_; }

    // A number parameter, or fallback when absent or not a number.
    double Number(const std::string& key, double fallback) const;
    std::string Text(const std::string& key) const;
    bool Has(const std::string& key) const { return params_.count(key) != 0; }
    // The image area: the four "image_area_*" parameters.
    Box ImageArea() const;

private:
    DeviceParams params_;
    Box box_;
};

std::unique_ptr<OutputDevice> MakeRasterDevice(const RasterDeviceEntry& entry, DeviceParams params,
                                               const Box& documentBox);

enum class FileFormat { Pdf, PostScript };
// Opens the output file now, so that a bad name fails at the document opening.
std::unique_ptr<OutputDevice> MakeFileDevice(FileFormat format, DeviceParams params,
                                             const Box& documentBox, std::string& error);

} // namespace rendara
