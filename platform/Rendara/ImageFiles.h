#pragma once

// Image files: reading PNG, JPEG, TIFF, BMP and Photo CD files into pixels, measuring them, and
// measuring engine documents and clip art by their header line. Files are read whole into memory,
// within a size bound, and checked before use.

#include "Rendara/Handles.h"
#include "Rendara/RasterImage.h"
#include "Rendara/Rendara.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rendara {

constexpr size_t kMaxImageFileBytes = size_t{256} << 20;

// Reads a whole file of at most maxBytes; false with the reason otherwise.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                   std::string& error);

// Decoded pixels ready to draw.
class DecodedImage {
public:
    explicit DecodedImage(CairoSurface surface) : surface_(std::move(surface)) {}

    // Natural size in millimetres (pixels at the file's resolution).
    double widthMm = 0;
    double heightMm = 0;

    cairo_surface_t* Surface() const { return surface_.get(); }
    int Width() const { return cairo_image_surface_get_width(surface_.get()); }
    int Height() const { return cairo_image_surface_get_height(surface_.get()); }
    size_t Bytes() const {
        return static_cast<size_t>(cairo_image_surface_get_stride(surface_.get())) * Height();
    }

private:
    CairoSurface surface_;
};

// Reads a raster image from the bytes of a file (header only or with its pixels).
bool ReadRasterBytes(const std::vector<uint8_t>& bytes, bool headerOnly, RasterImage& image,
                     std::string& error);
// Reads a raster file (header only or with its pixels).
bool ReadRasterFile(const std::string& path, bool headerOnly, RasterImage& image,
                    std::string& error);

// The natural size of a raster image: pixels at the stated resolution, 72 dpi when none.
void NaturalSize(const RasterImage& image, double& widthMm, double& heightMm);

// The header line of an engine document or clip art ("#[document x1 y1 x2 y2" or
// "#dim x1 y1 x2 y2"), searched line by line; false when the text has none.
struct DocumentHeader {
    bool clipArt = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    size_t bodyStart = 0; // offset of the line after the header
};
bool FindDocumentHeader(std::string_view text, DocumentHeader& header);

bool MeasureImageFile(const std::string& path, RD_ImageFileInfo& info, std::string& error);

// Decoded images by path, so that a page drawing one image many times decodes it once. The
// cache keeps the file's size and modification time and decodes again when either changed;
// it holds at most kMaxBytes of pixels.
class ImageCache {
public:
    static constexpr size_t kMaxBytes = size_t{512} << 20;

    std::shared_ptr<DecodedImage> Get(const std::string& path, std::string& error);
    void Clear() {
        entries_.clear();
        bytes_ = 0;
    }

private:
    struct Entry {
        std::shared_ptr<DecodedImage> image;
        int64_t size = 0;
        int64_t modified = 0;
        uint64_t lastUse = 0;
    };
    std::map<std::string, Entry> entries_;
    size_t bytes_ = 0;
    uint64_t clock_ = 0;
};

} // namespace rendara
