/*
 * Turns pages into output in two ways. The raster path lets the program's callbacks adjust a
 * description of the image, checks it, cuts the rows into bands, renders those on worker canvases
 * and hands the pixels over in order. The file path draws each page onto one cairo PDF or
 * PostScript surface, which stays open from Open until Finish. Failures come back as false or
 * null, with the reason in the engine's error or, while a file is being opened, in the caller's
 * string.
 */
#include "Rendara/OutputDevice.h"

#include "Rendara/BandCanvas.h"
#include "Rendara/BandRunner.h"
#include "Rendara/CairoRenderer.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace rendara {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
// The largest image surface the rasteriser makes.
constexpr int kMaxRasterSide = 32767;
constexpr int64_t kMaxRasterPixels = int64_t{1} << 30;
// Rows are rendered in bands of about this many bytes.
constexpr int64_t kBandBytes = 16 << 20;

// The memory of the last raster render's bands (one for each worker), kept for the next render:
// a page view renders its page again and again, and fresh memory costs a page fault every 4 KiB.
// A render holds it while it runs, so a render nested in a row callback takes fresh memory of
// its own. Only the thread that calls the engine touches it.
std::vector<std::vector<unsigned char>>& KeptBandMemory() {
    static std::vector<std::vector<unsigned char>> kept;
    return kept;
}

// Without a progress callback the render goes on; a callback that returns zero cancels it.
bool Report(int page, double fraction) {
    Engine& e = TheEngine();
    return !e.progress || e.progress(page, fraction) != 0;
}

class RasterDevice : public OutputDevice {
public:
    RasterDevice(const RasterDeviceEntry& entry, DeviceParams params, const Box& box)
        : OutputDevice(std::move(params), box), entry_(entry) {}

    bool RenderPage(const RD_Gob* page) override;

private:
    bool Stopped(const char* what);
    // Renders the page band by band, on as many workers as the page and the machine allow, and
    // hands the bands to the device in order.
    bool RenderBands(RD_DeviceDescription& desc, const RD_Gob* page, const Matrix& device,
                     int band);
    // Hands rendered rows (cairo's ARGB32) to the device in its pixel format: as one band to
    // a band device, else row by row.
    bool Deliver(RD_DeviceDescription& desc, const unsigned char* data, int stride, int top,
                 int height);
    std::vector<uint8_t> converted_;
    RasterDeviceEntry entry_;
    int pages_ = 0;
};

// Returns false so that callers can pass it straight on. A message that a callback has already set
// is kept, as it says more than the general one given here.
bool RasterDevice::Stopped(const char* what) {
    Engine& e = TheEngine();
    if (!e.errorFromCallback)
        e.error = what;
    return false;
}

namespace {

// Shifts on the whole 32-bit pixel make the result independent of the machine's byte order:
// 0xFF102030 becomes 10 20 30 in RGB24 and 30 20 10 FF in BGRA32. RGB24 drops the alpha, which is
// why RenderBands asks for a white background in that format.
void ConvertRow(const uint32_t* src, uint8_t* out, int columns, int32_t format) {
    if (format == RD_PIXEL_RGB24) {
        for (int x = 0; x < columns; ++x) {
            out[3 * x] = static_cast<uint8_t>(src[x] >> 16);
            out[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(src[x]);
        }
        return;
    }
    for (int x = 0; x < columns; ++x) {
        out[4 * x] = static_cast<uint8_t>(src[x]);
        out[4 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
        out[4 * x + 2] = static_cast<uint8_t>(src[x] >> 16);
        out[4 * x + 3] = static_cast<uint8_t>(src[x] >> 24);
    }
}

} // namespace

bool RasterDevice::Deliver(RD_DeviceDescription& desc, const unsigned char* data, int stride,
                           int top, int height) {
    const auto rowAt = [&](int y) {
        return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    };
    const size_t outBytes =
        static_cast<size_t>(desc.columns) * (desc.pixelFormat == RD_PIXEL_RGB24 ? 3 : 4);
    // The band callback takes precedence: when it is set, the row callback is not used.
    if (entry_.band) {
        // Cairo's pixels are already blue, green, red, alpha in memory on a little-endian
        // machine: they go out as they are.
        if (desc.pixelFormat == RD_PIXEL_BGRA32 && std::endian::native == std::endian::little)
            return entry_.band(&desc, data, stride, top, height) != 0;
        // Converted rows are packed without padding, so the stride handed out is outBytes and not
        // cairo's.
        converted_.resize(outBytes * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            ConvertRow(rowAt(y), converted_.data() + outBytes * static_cast<size_t>(y),
                       desc.columns, desc.pixelFormat);
        return entry_.band(&desc, converted_.data(), static_cast<int32_t>(outBytes), top, height) !=
               0;
    }
    // One row's buffer serves the whole band, so a row's pixels last only until the next row is
    // converted.
    converted_.resize(outBytes);
    for (int y = 0; y < height; ++y) {
        ConvertRow(rowAt(y), converted_.data(), desc.columns, desc.pixelFormat);
        // Rows are numbered from the top of the page, not of the band.
        if (entry_.row && !entry_.row(&desc, converted_.data(), top + y))
            return false;
    }
    return true;
}

bool RasterDevice::RenderBands(RD_DeviceDescription& desc, const RD_Gob* page, const Matrix& device,
                               int band) {
    Engine& e = TheEngine();
    // Rounded up: 1000 rows in bands of 300 make 4 bands, the last with 100 rows.
    const int bands = (desc.rows + band - 1) / band;
    const int workers = BandWorkers(bands, int64_t{band} * desc.columns * 4);
    std::vector<std::unique_ptr<BandCanvas>> canvases;
    std::vector<std::vector<unsigned char>>& kept = KeptBandMemory();
    for (int w = 0; w < workers; ++w) {
        std::vector<unsigned char> memory;
        // Taken from the back, where keep() puts memory, so the most recently used blocks go out
        // first. Moving them out of the list is what leaves a nested render to find its own.
        if (!kept.empty()) {
            memory = std::move(kept.back());
            kept.pop_back();
        }
        canvases.push_back(std::make_unique<BandCanvas>(
            std::move(memory), desc.columns, band, device, desc.antialiasMode != 0, workers > 1));
    }
    // Must run on each way out once the canvases exist, or their memory is freed with them and the
    // next render starts with fresh pages.
    const auto keep = [&] {
        std::vector<std::vector<unsigned char>>& memories = KeptBandMemory();
        for (auto& canvas : canvases)
            memories.push_back(canvas->TakeMemory());
        // As many as the most workers a render has: a render of fewer bands (a small exposed
        // part) must not let go of the memory the next full render needs.
        const size_t most = static_cast<size_t>(kMaxBandWorkers);
        // The smaller of size and limit is subtracted so that the unsigned result cannot wrap
        // below zero; the excess is dropped from the front, the oldest end.
        const auto spare = memories.size() - std::min(memories.size(), most);
        memories.erase(memories.begin(), memories.begin() + static_cast<ptrdiff_t>(spare));
    };
    // Checked before any band runs, so lack of memory is reported before a single row has been
    // delivered.
    if (!std::all_of(canvases.begin(), canvases.end(), [](auto& c) { return c->Ok(); })) {
        keep();
        e.error = "out of memory for the raster band";
        return false;
    }
    // RGB24 has no alpha to carry transparency, so it gets a white ground even when the device
    // asked for none.
    const bool white = desc.backgroundAlpha != 0 || desc.pixelFormat == RD_PIXEL_RGB24;
    // A page that begins with an opaque fill paints every pixel of each band itself.
    const bool covered = CairoRenderer::StartsWithOpaqueFill(page);
    const auto height = [&](int b) { return std::min(band, desc.rows - b * band); };
    // The first callback renders band b on worker w's own canvas; the second delivers that canvas
    // and reports progress as the share of rows done, 0.3 after row 300 of 1000.
    const BandRunResult result = RunBands(
        workers, bands,
        [&](int w, int b) {
            return canvases[w]->Render(page, b * band, height(b), covered, white);
        },
        [&](int w, int b) {
            const int top = b * band;
            if (!Deliver(desc, canvases[w]->Data(), canvases[w]->Stride(), top, height(b)))
                return Stopped("the raster device stopped the render");
            if (!Report(pages_, double(top + height(b)) / desc.rows))
                return Stopped("the render was cancelled");
            return true;
        });
    // Band b belongs to canvas b % workers, so with 3 workers a failure in band 5 is explained by
    // canvas 2. The message has to be read before keep() takes the canvases' memory.
    if (result.renderFailed)
        e.error = std::string("rendering failed: ") + canvases[result.stoppedAt % workers]->Error();
    keep();
    return result.stoppedAt < 0;
}

bool RasterDevice::RenderPage(const RD_Gob* page) {
    Engine& e = TheEngine();
    // Counted before rendering, so progress callbacks see the first page as 1.
    ++pages_;
    const Box area = ImageArea();
    const double dpi = Number("resolution", 72.0);
    // Pixels per millimetre; a zero, negative or non-finite resolution falls back to 72 dpi.
    const double res = std::isfinite(dpi) && dpi > 0 ? dpi / 25.4 : 72.0 / 25.4;
    RD_DeviceDescription desc{};
    // The small allowance stops rounding noise from adding a column: 72.0000000001 stays 72, while
    // 72.5 becomes 73.
    const double cols = std::ceil((area.x1 - area.x0) * res - 1e-6);
    const double rows = std::ceil((area.y1 - area.y0) * res - 1e-6);
    desc.columns = static_cast<int32_t>(std::clamp(cols, 0.0, double(kMaxRasterSide)));
    desc.rows = static_cast<int32_t>(std::clamp(rows, 0.0, double(kMaxRasterSide)));
    desc.xResolution = desc.yResolution = static_cast<float>(res);
    desc.antialiasMode = Number("antialias", 1) != 0 ? 3 : 0;
    // The y axis is flipped because page heights grow upwards and rows count downwards: at 2
    // pixels per mm an area from 0 to 100 mm puts y = 100 on row 0 and y = 0 on row 200.
    const float transform[6] = {static_cast<float>(res),
                                0,
                                0,
                                static_cast<float>(-res),
                                static_cast<float>(-area.x0 * res),
                                static_cast<float>(area.y1 * res)};
    std::memcpy(desc.transform, transform, sizeof transform);
    // Format and background are only proposals, which the open callback may change in the
    // description.
    desc.pixelFormat = RD_PIXEL_RGB24;
    desc.backgroundAlpha = 1;

    // Cleared before the first callback, or Stopped would keep a message left from an earlier
    // page.
    e.errorFromCallback = false;
    // A device that failed to open is not closed; from here on every way out calls close.
    if (entry_.open && !entry_.open(&desc))
        return Stopped("the raster device did not open");
    // What the device filled in is checked like any outside value.
    const Matrix device{desc.transform[0], desc.transform[1], desc.transform[2],
                        desc.transform[3], desc.transform[4], desc.transform[5]};
    const bool formatOk = desc.pixelFormat == RD_PIXEL_RGB24 || desc.pixelFormat == RD_PIXEL_BGRA32;
    // The product is taken in 64 bits because the sizes come from the callback. A zero determinant
    // would flatten the page to a line or a point.
    if (desc.rows < 0 || desc.columns < 0 || desc.rows > kMaxRasterSide ||
        desc.columns > kMaxRasterSide || int64_t{desc.rows} * desc.columns > kMaxRasterPixels ||
        !formatOk || !device.IsFinite() || device.Determinant() == 0) {
        if (entry_.close)
            entry_.close(&desc);
        e.error = "the raster device described an image that cannot be rendered";
        return false;
    }
    bool ok = !entry_.begin || entry_.begin(&desc);
    // Only the message is wanted here, as ok is already false; end and close still run below.
    if (!ok)
        Stopped("the raster device refused the page");
    if (ok && desc.rows > 0 && desc.columns > 0) {
        const int64_t rowBytes = int64_t{desc.columns} * 4;
        // 1000 columns take 4000 bytes a row, which allows 4194 rows, cut to the page's height;
        // 32767 columns allow 128. The upper bound is at least 16 because clamp needs its limits
        // in order.
        const int byBytes = static_cast<int>(
            std::clamp<int64_t>(kBandBytes / rowBytes, 16, std::max(desc.rows, 16)));
        // The device may ask for smaller bands, even under 16 rows, but not for larger ones.
        const int band = desc.bandRows > 0 ? std::min(desc.bandRows, byBytes) : byBytes;
        ok = RenderBands(desc, page, device, band);
    }
    // ok is tested last so that end is called even after a failure, and its own failure does not
    // replace the earlier message. The same holds for close.
    if (entry_.end && !entry_.end(&desc) && ok)
        ok = Stopped("the raster device failed to end the page");
    if (entry_.close && !entry_.close(&desc) && ok)
        ok = Stopped("the raster device failed to close");
    return ok;
}

class FileDevice : public OutputDevice {
public:
    FileDevice(DeviceParams params, const Box& box) : OutputDevice(std::move(params), box) {}
    // Completes a file whose owner never called Finish; after an explicit Finish this does
    // nothing.
    ~FileDevice() override { Finish(); }

    bool Open(FileFormat format, std::string& error);
    bool RenderPage(const RD_Gob* page) override;
    bool Finish() override;

private:
    CairoSurface surface_;
    CairoContext cr_;
    int pages_ = 0;
};

bool FileDevice::Open(FileFormat format, std::string& error) {
    const std::string file = Text("output_file");
    if (file.empty()) {
        error = "no output file was named for the device";
        return false;
    }
    const Box& box = DocumentBox();
    const double w = (box.x1 - box.x0) * kPointsPerMm, h = (box.y1 - box.y0) * kPointsPerMm;
    // Written as a negated test so that a NaN size is refused as well.
    if (!(w > 0 && h > 0 && w < 1e6 && h < 1e6)) {
        error = "the document box is empty or too large";
        return false;
    }
    surface_.reset(format == FileFormat::Pdf ? cairo_pdf_surface_create(file.c_str(), w, h)
                                             : cairo_ps_surface_create(file.c_str(), w, h));
    // Cairo reports a failed creation through the status of the surface it returns, not through a
    // null pointer.
    if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
        error = "the output file \"" + file + "\" cannot be written";
        // Dropped so that the destructor's Finish finds nothing to complete and leaves the error
        // alone.
        surface_.reset();
        return false;
    }
    cr_.reset(cairo_create(surface_.get()));
    return true;
}

bool FileDevice::RenderPage(const RD_Gob* page) {
    Engine& e = TheEngine();
    if (!cr_) {
        e.error = "the output file is already finished";
        return false;
    }
    ++pages_;
    const Box& box = DocumentBox();
    // Page millimetres to points with y flipped, so the top edge y1 lands on 0.
    const Matrix device{kPointsPerMm,         0, 0, -kPointsPerMm, -box.x0 * kPointsPerMm,
                        box.y1 * kPointsPerMm};
    const double dpi = Number("resolution", 300.0);
    // Pixels per point, as a point is the surface's unit: 300 dpi gives about 4.17, and the cap of
    // 1200 dpi gives 16.67.
    const double maskScale = (std::isfinite(dpi) && dpi > 0 ? std::min(dpi, 1200.0) : 300.0) / 72;
    bool ok = false;
    {
        CairoRenderer renderer(cr_.get(), device, Matrix{}, Number("antialias", 1) != 0, maskScale);
        renderer.RenderGrey(Number("output_gray", 0) != 0);
        // The context is shared by all pages, so whatever the renderer changes must be undone
        // before the next one.
        cairo_save(cr_.get());
        ok = renderer.Render(page);
        cairo_restore(cr_.get());
        if (!ok)
            e.error = std::string("rendering failed: ") + renderer.Error();
    }
    // Emitted even after a failed render, so that leftovers do not run into the next page.
    cairo_show_page(cr_.get());
    if (ok && cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
        e.error = "the output file cannot be written";
        ok = false;
    }
    if (ok && !Report(pages_, 1.0)) {
        e.error = "the render was cancelled";
        ok = false;
    }
    return ok;
}

bool FileDevice::Finish() {
    if (!surface_)
        return true;
    // The order matters: the context lets go of the surface, finishing writes out the rest of the
    // file, and only then does the status tell whether that worked. It must be read before the
    // surface is released.
    cr_.reset();
    cairo_surface_finish(surface_.get());
    const bool ok = cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS;
    surface_.reset();
    if (!ok)
        TheEngine().error = "the output file cannot be written";
    return ok;
}

} // namespace

double OutputDevice::Number(const std::string& key, double fallback) const {
    auto it = params_.find(key);
    if (it == params_.end())
        return fallback;
    // Returned unchecked, so callers that divide by it or scale with it test for finite values
    // themselves.
    if (!it->second.isText)
        return it->second.number;
    // Locale-independent: a parameter reads the same under every locale.
    const std::string& t = it->second.text;
    double v = 0;
    auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // A leading number is enough: "300dpi" reads as 300. Text such as " 300", "+300", "1e999" or
    // "inf" gives the fallback.
    return ec == std::errc() && ptr != t.data() && std::isfinite(v) ? v : fallback;
}

// A parameter stored as a number yields an empty string, the same as an absent one.
std::string OutputDevice::Text(const std::string& key) const {
    auto it = params_.find(key);
    return it != params_.end() && it->second.isText ? it->second.text : std::string();
}

Box OutputDevice::ImageArea() const {
    Box area;
    // A missing side comes from the document box. Adding the corners as points also sorts them, so
    // a minimum of 200 with a maximum of 0 still gives 0 to 200.
    area.Add(Number("image_area_min_x", box_.x0), Number("image_area_min_y", box_.y0));
    area.Add(Number("image_area_max_x", box_.x1), Number("image_area_max_y", box_.y1));
    return area;
}

std::unique_ptr<OutputDevice> MakeRasterDevice(const RasterDeviceEntry& entry, DeviceParams params,
                                               const Box& documentBox) {
    return std::make_unique<RasterDevice>(entry, std::move(params), documentBox);
}

std::unique_ptr<OutputDevice> MakeFileDevice(FileFormat format, DeviceParams params,
                                             const Box& documentBox, std::string& error) {
    auto device = std::make_unique<FileDevice>(std::move(params), documentBox);
    // On failure the device is destroyed here, and the reason is already in error.
    if (!device->Open(format, error))
        return nullptr;
    return device;
}

} // namespace rendara
