/*
 * Gives the tests a raster device that keeps what the engine renders, and helpers that produce
 * small image files with known pixels and resolution. The two halves are independent. On the
 * device side everything passes through one shared capture: RenderToCapture stores the settings,
 * the engine calls Open, Begin, Row, End and Close during the render, and the tests read the
 * result through Current. FreshEngine has to run first, since it registers the device and empties
 * the capture.
 */
#include "RendaraTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

namespace rendara_test {

namespace {

// Holds both the settings for the next render and its results. Open replaces the raster, but calls
// and rowIndices only grow, so a test that counts them over several renders must assign a fresh
// Capture in between.
Capture capture;

// Each setting overrides the engine's description only when it is set; with pixelsPerMm at 0 the
// size, resolution and transform stay as the engine filled them in.
int Open(RD_DeviceDescription* d) {
    Capture& c = capture;
    c.calls.push_back("open");
    double value = 0;
    c.sawImageArea = RD_get_dev_param("image_area_min_x", 0, &value) &&
                     RD_get_dev_param("image_area_min_y", 0, &value) &&
                     RD_get_dev_param("image_area_max_x", 0, &value) &&
                     RD_get_dev_param("image_area_max_y", 0, &value);
    if (c.pixelsPerMm > 0) {
        // The way the program's device sets itself up: its own resolution, y turned upwards.
        double x0 = 0, y1 = 0, x1 = 0, y0 = 0;
        RD_get_dev_param("image_area_min_x", 0, &x0);
        RD_get_dev_param("image_area_min_y", 0, &y0);
        RD_get_dev_param("image_area_max_x", 0, &x1);
        RD_get_dev_param("image_area_max_y", 0, &y1);
        // Adding 0.5 before the truncating cast rounds to the nearest pixel: 300 mm at 3 pixels
        // per mm give 900 rows.
        d->columns = static_cast<int32_t>((x1 - x0) * c.pixelsPerMm + 0.5);
        d->rows = static_cast<int32_t>((y1 - y0) * c.pixelsPerMm + 0.5);
        d->xResolution = d->yResolution = c.pixelsPerMm;
        // Column is (x - x0) * scale and row is (y1 - y) * scale. On a 100 mm page at 4 pixels per
        // mm, y = 10 falls on row 360 and y = 20 on row 320.
        const float t[6] = {c.pixelsPerMm,
                            0,
                            0,
                            -c.pixelsPerMm,
                            static_cast<float>(-x0 * c.pixelsPerMm),
                            static_cast<float>(y1 * c.pixelsPerMm)};
        std::memcpy(d->transform, t, sizeof t);
    }
    // A negative value keeps the engine's own mode, 0 turns antialiasing off and anything else
    // selects mode 3.
    if (c.antialias >= 0)
        d->antialiasMode = c.antialias ? 3 : 0;
    if (c.bandRows > 0)
        d->bandRows = c.bandRows;
    // Row copies three bytes per pixel, so this format and the raster's size must change together.
    d->pixelFormat = RD_PIXEL_RGB24;
    // Copied after the last change, so tests see the description as the engine gets it back.
    c.opened = *d;
    c.raster = Raster{d->columns, d->rows, {}};
    // The buffer must have its full size before the first Row call. Rows that never arrive stay
    // black.
    c.raster.rgb.assign(static_cast<size_t>(d->columns) * d->rows * 3, 0);
    return 1;
}

int Begin(RD_DeviceDescription*) {
    capture.calls.push_back("begin");
    return 1;
}
int End(RD_DeviceDescription*) {
    capture.calls.push_back("end");
    return 1;
}
int Close(RD_DeviceDescription*) {
    capture.calls.push_back("close");
    return 1;
}

int Row(RD_DeviceDescription* d, const uint8_t* pixels, int32_t row) {
    Capture& c = capture;
    // Recorded before the stop check, so the refused row is listed too: stopAtRow = 5 leaves 0 to
    // 5.
    c.rowIndices.push_back(row);
    if (c.stopAtRow >= 0 && row == c.stopAtRow) {
        // Without a text no error is set here, and the engine's own message about the stopped
        // render is what the test sees.
        if (c.stopText)
            RD_error_set(c.stopText);
        return 0;
    }
    // A row outside the raster is still recorded above, but not copied, so a wrong index shows up
    // in a test instead of overwriting memory.
    if (row >= 0 && row < c.raster.rows)
        std::memcpy(&c.raster.rgb[static_cast<size_t>(row) * d->columns * 3], pixels,
                    static_cast<size_t>(d->columns) * 3);
    return 1;
}

} // namespace

Capture& Current() {
    return capture;
}

void RegisterCaptureDevice() {
    RD_register_raster_output_device("capture", "screen", Open, Begin, Row, End, Close);
}

// Clearing the capture also drops settings such as stopAtRow, which would otherwise stop a later
// test's render.
void FreshEngine() {
    RD_reset();
    RD_init(0);
    RegisterCaptureDevice();
    capture = Capture{};
}

// Needs a document opened with RD_device beforehand. The settings are stored before RD_render
// because Open reads them during that call.
bool RenderToCapture(RD_gob page, float pixelsPerMm, int antialias) {
    capture.pixelsPerMm = pixelsPerMm;
    capture.antialias = antialias;
    return RD_render(page) != 0;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    // Binary mode keeps newline bytes in the data from being translated on Windows.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Expects w * h * 4 bytes of rgba, top row first. A dpi of 0 or less writes a file with no
// resolution.
void WritePng(const std::filesystem::path& path, int w, int h, const std::vector<uint8_t>& rgba,
              double dpi) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dpi > 0) {
        // PNG stores whole pixels per metre, so the value is rounded: 72 dpi becomes 2835. It must
        // be set before png_write_info, which writes the header chunks.
        const auto perMetre = static_cast<png_uint_32>(dpi / 0.0254 + 0.5);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, rgba.data() + static_cast<size_t>(y) * w * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

void WriteJpeg(const std::filesystem::path& path, int w, int h, int dpi) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Relies on in_color_space being set, and resets the density fields, so the resolution has to
    // follow it.
    jpeg_set_defaults(&info);
    if (dpi > 0) {
        info.density_unit = 1;
        info.X_density = info.Y_density = static_cast<UINT16>(dpi);
    } else {
        // Unit 0 means the density gives only a pixel aspect ratio, so the file states no
        // resolution.
        info.density_unit = 0;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 200);
    // jpeg_write_scanlines advances next_scanline, which ends the loop; the same light grey row is
    // written each time.
    while (info.next_scanline < info.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

void WriteTiff(const std::filesystem::path& path, int w, int h, float dpi) {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The whole picture is a single strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, h);
    if (dpi > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, dpi);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, dpi);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3, 0);
    for (int x = 0; x < w; ++x)
        row[3 * x] = 255; // red
    for (int y = 0; y < h; ++y)
        TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
    TIFFClose(tif);
}

std::vector<uint8_t> Bmp24(int w, int h, const std::vector<uint8_t>& rgb, int32_t perMetre) {
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and are stored in 12.
    const uint32_t rowBytes = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    const uint32_t dataSize = rowBytes * static_cast<uint32_t>(h);
    // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header.
    std::vector<uint8_t> b(54 + dataSize, 0);
    auto put16 = [&](size_t at, uint16_t v) {
        b[at] = v & 0xFF;
        b[at + 1] = v >> 8;
    };
    auto put32 = [&](size_t at, uint32_t v) { PutU32(b, at, v); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, dataSize);
    put32(38, static_cast<uint32_t>(perMetre));
    put32(42, static_cast<uint32_t>(perMetre));
    for (int y = 0; y < h; ++y) {
        // A positive height means the bottom row is stored first, so source row 0 goes to the last
        // place, h - 1.
        const size_t row = 54 + static_cast<size_t>(h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            // The file holds blue, green, red, the reverse of the input.
            b[row + 3 * x] = p[2];
            b[row + 3 * x + 1] = p[1];
            b[row + 3 * x + 2] = p[0];
        }
    }
    return b;
}

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. The
// vector must already reach at + 4 bytes.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = (v >> (8 * i)) & 0xFF;
}

} // namespace rendara_test
