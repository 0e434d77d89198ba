/*
 * Turns image files into premultiplied ARGB pixels and measures them. The leading bytes of a file
 * choose its reader, which fills a RasterImage with the size, the resolution where one is given
 * and, unless only the header was asked for, the pixels. The readers report failure as false with
 * a message in `error`. ReadRasterFile adds the file access, MeasureImageFile also accepts
 * documents whose header line gives their box, and ImageCache::Get copies decoded pixels into
 * cairo surfaces, kept by path until the file changes or room is needed.
 */
#include "Rendara/ImageFiles.h"

#include "Rendara/BmpReader.h"
#include "Rendara/PhotoCdReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <limits>
#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>

namespace rendara {

namespace {

enum class FileKind { Png, Jpeg, Tiff, Bmp, PhotoCd, FlashPix, Other };

// Goes by the contents, not the file name. The signature tests here check the length before they
// index, and the TIFF test takes the number 42 in either byte order.
FileKind KindOf(const std::vector<uint8_t>& b) {
    if (b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return FileKind::Png;
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF)
        return FileKind::Jpeg;
    if (b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                          (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42)))
        return FileKind::Tiff;
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M')
        return FileKind::Bmp;
    if (IsPhotoCd(b))
        return FileKind::PhotoCd;
    // FlashPix pictures are compound files; their pixels are not read.
    static constexpr uint8_t kCompoundFile[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (b.size() >= sizeof kCompoundFile &&
        std::memcmp(b.data(), kCompoundFile, sizeof kCompoundFile) == 0)
        return FileKind::FlashPix;
    return FileKind::Other;
}

uint32_t BigEndian32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

// PNG: size from IHDR and resolution from pHYs, by walking the chunks up to the image data.
bool ReadPngHeader(const std::vector<uint8_t>& b, RasterImage& image, std::string& error) {
    size_t at = 8;
    bool haveHeader = false;
    while (at + 8 <= b.size()) {
        const uint32_t length = BigEndian32(&b[at]);
        const uint8_t* type = &b[at + 4];
        // The loop condition keeps this subtraction from wrapping. The test keeps the reads of
        // `data` below inside the buffer, whatever length the chunk claims.
        if (length > b.size() - at - 8) {
            error = "PNG chunk runs past the end of the file";
            return false;
        }
        const uint8_t* data = &b[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 8) {
            // Capped at 2^30 so that the cast to int cannot turn negative; the size check after
            // the loop judges the result.
            image.width = static_cast<int>(std::min<uint32_t>(BigEndian32(data), 1u << 30));
            image.height = static_cast<int>(std::min<uint32_t>(BigEndian32(data + 4), 1u << 30));
            haveHeader = true;
        } else if (std::memcmp(type, "pHYs", 4) == 0 && length >= 9 && data[8] == 1) {
            // Unit byte 1 means pixels per metre: 2835 per metre times 0.0254 gives 72.009 dpi.
            // With another unit the resolution is left alone.
            image.dpiX = BigEndian32(data) * 0.0254;
            image.dpiY = BigEndian32(data + 4) * 0.0254;
        } else if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        // A chunk is its length, type and checksum, 4 bytes each, plus the data. IHDR with 13
        // bytes of data takes 25, so the next chunk starts at 33.
        at += 12 + static_cast<size_t>(length);
    }
    if (!haveHeader) {
        error = "PNG file without a header";
        return false;
    }
    if (!RasterImage::SizeAllowed(image.width, image.height)) {
        error = "PNG size out of range";
        return false;
    }
    return true;
}

// The simplified PNG reader, its library state freed however the read ends.
struct PngReader {
    png_image png{};
    PngReader() { png.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&png); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
};

bool ReadPng(const std::vector<uint8_t>& b, bool headerOnly, RasterImage& image,
             std::string& error) {
    if (!ReadPngHeader(b, image, error))
        return false;
    if (headerOnly)
        return true;
    PngReader reader;
    png_image& png = reader.png;
    if (!png_image_begin_read_from_memory(&png, b.data(), b.size())) {
        error = std::string("PNG file cannot be read: ") + png.message;
        return false;
    }
    // The buffer below is sized from the chunk walk while libpng writes by its own reading of the
    // header, so the two must agree before any pixel is written.
    if (static_cast<int>(png.width) != image.width ||
        static_cast<int>(png.height) != image.height) {
        error = "PNG header disagrees with itself";
        return false;
    }
    png.format = PNG_FORMAT_BGRA;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), image.width * 4, nullptr)) {
        error = std::string("PNG file cannot be read: ") + png.message;
        image.pixels.clear();
        return false;
    }
    // Bytes B, G, R, A: as a little-endian word that is ARGB, still to be premultiplied.
    for (uint32_t& p : image.pixels)
        p = RasterImage::Premultiplied(p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    return true;
}

// The manager has to stay the first member: libjpeg knows only a pointer to it, and JpegErrorExit
// casts that back to the whole struct to reach `jump` and `message`.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return. The message is formatted first, while the
// decoder's state is still there; then control goes to the setjmp in DecodeJpeg.
void JpegErrorExit(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void JpegSilent(j_common_ptr) {}

// Kept free of objects with destructors between setjmp and the decoding calls: a longjmp out of
// the library must not skip any.
bool DecodeJpeg(const uint8_t* data, size_t size, bool headerOnly, RasterImage& image,
                uint32_t* pixels, std::string& error) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = JpegErrorExit;
    err.manager.output_message = JpegSilent;
    err.message[0] = 0;
    // Changed after setjmp and read after a longjmp: volatile.
    unsigned char* volatile row = nullptr;
    // Library errors and the two longjmps below all land here, so one place frees everything.
    // `row` is still null when the failure comes before its allocation, which free accepts.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(row);
        error = std::string("JPEG file cannot be read: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    image.width = static_cast<int>(info.image_width);
    image.height = static_cast<int>(info.image_height);
    // Unit 1 is dots per inch and 2 dots per centimetre: 118 per centimetre become 299.72 dpi.
    // Unit 0 gives only an aspect ratio, so the resolution is left alone.
    if (info.density_unit == 1) {
        image.dpiX = info.X_density;
        image.dpiY = info.Y_density;
    } else if (info.density_unit == 2) {
        image.dpiX = info.X_density * 2.54;
        image.dpiY = info.Y_density * 2.54;
    }
    if (headerOnly || !pixels) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    // libjpeg converts YCCK to CMYK but not CMYK to RGB, so those files come out as four ink
    // channels and are turned into RGB in the loop. Others are delivered as B, G, R, A bytes.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (static_cast<int>(info.output_width) != image.width ||
        static_cast<int>(info.output_height) != image.height) {
        std::strcpy(err.message, "size changed while decoding");
        std::longjmp(err.jump, 1);
    }
    row = static_cast<JSAMPROW>(std::malloc(static_cast<size_t>(image.width) * 4));
    if (!row) {
        std::strcpy(err.message, "out of memory");
        std::longjmp(err.jump, 1);
    }
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        JSAMPROW line = row;
        jpeg_read_scanlines(&info, &line, 1);
        uint32_t* out = pixels + static_cast<size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = line + 4 * x;
            if (cmyk) {
                // Adobe writes CMYK inverted, which is what these files nearly always are.
                const uint32_t k = p[3];
                // Inverted values say how much light is left, so each colour is scaled by the
                // black channel: bytes 200, 100, 50, 128 give red 100, green 50 and blue 25.
                out[x] =
                    RasterImage::Premultiplied(255, p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
            } else {
                out[x] = 0xFF000000u | (static_cast<uint32_t>(p[2]) << 16) |
                         (static_cast<uint32_t>(p[1]) << 8) | p[0];
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(row);
    return true;
}

// Goes over the bytes twice: the first pass reads only the header, so that the size is checked
// before memory is set aside for the pixels, and the second fills the buffer.
bool ReadJpeg(const std::vector<uint8_t>& b, bool headerOnly, RasterImage& image,
              std::string& error) {
    if (!DecodeJpeg(b.data(), b.size(), true, image, nullptr, error))
        return false;
    if (!RasterImage::SizeAllowed(image.width, image.height)) {
        error = "JPEG size out of range";
        return false;
    }
    if (headerOnly)
        return true;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!DecodeJpeg(b.data(), b.size(), false, image, image.pixels.data(), error)) {
        image.pixels.clear();
        return false;
    }
    return true;
}

// TIFF read from memory through libtiff's client interface.
struct TiffSource {
    const std::vector<uint8_t>* bytes;
    toff_t at = 0;
    std::string firstError;
};

tsize_t TiffRead(thandle_t h, tdata_t buffer, tsize_t size) {
    auto* s = static_cast<TiffSource*>(h);
    if (size <= 0 || s->at >= s->bytes->size())
        return 0;
    const size_t n = std::min<size_t>(static_cast<size_t>(size), s->bytes->size() - s->at);
    std::memcpy(buffer, s->bytes->data() + s->at, n);
    s->at += n;
    return static_cast<tsize_t>(n);
}
tsize_t TiffWrite(thandle_t, tdata_t, tsize_t) {
    return 0;
}
// The offset is unsigned, so it is tested against the room left above `base` and the sum cannot
// wrap. A position past the end is accepted; TiffRead then returns 0.
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
    auto* s = static_cast<TiffSource*>(h);
    const toff_t size = s->bytes->size();
    toff_t base = whence == SEEK_CUR ? s->at : whence == SEEK_END ? size : 0;
    if (offset > std::numeric_limits<toff_t>::max() - base)
        return static_cast<toff_t>(-1);
    s->at = base + offset;
    return s->at;
}
int TiffClose(thandle_t) {
    return 0;
}
toff_t TiffSize(thandle_t h) {
    return static_cast<TiffSource*>(h)->bytes->size();
}
int TiffMap(thandle_t, tdata_t*, toff_t*) {
    return 0;
}
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

// Keeps the first message alone, cut at 511 characters, for ReadTiff to report. Returning 1 marks
// it as handled, so libtiff's global handler is not called as well.
int TiffErrorHandler(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    auto* s = static_cast<TiffSource*>(user);
    if (s->firstError.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, fmt, ap);
        s->firstError = text;
    }
    return 1;
}
int TiffWarningHandler(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

using TiffHandle = std::unique_ptr<TIFF, DestroyWith<TIFFClose>>;
using TiffOptions = std::unique_ptr<TIFFOpenOptions, DestroyWith<TIFFOpenOptionsFree>>;

bool ReadTiff(const std::vector<uint8_t>& b, bool headerOnly, RasterImage& image,
              std::string& error) {
    // The order of these locals matters: they are destroyed in reverse, so the handle is closed
    // while `source`, which its callbacks and error handler use, is still there.
    TiffSource source{&b, 0, {}};
    const TiffOptions options(TIFFOpenOptionsAlloc());
    if (!options) {
        error = "out of memory for the TIFF reader";
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), TiffErrorHandler, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), TiffWarningHandler, &source);
    const TiffHandle handle(TIFFClientOpenExt("image", "rm", &source, TiffRead, TiffWrite, TiffSeek,
                                              TiffClose, TiffSize, TiffMap, TiffUnmap,
                                              options.get()));
    TIFF* tif = handle.get();
    if (!tif) {
        error = "TIFF file cannot be read: " + source.firstError;
        return false;
    }
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    float xres = 0, yres = 0;
    uint16_t unit = RESUNIT_INCH;
    const bool hasX = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres) == 1;
    const bool hasY = TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres) == 1;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Both axes need a positive resolution and a real unit, else the resolution is left alone. 100
    // per centimetre times 2.54 is 254 dpi.
    if (hasX && hasY && unit != RESUNIT_NONE && xres > 0 && yres > 0) {
        const double factor = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        image.dpiX = xres * factor;
        image.dpiY = yres * factor;
    }
    // The sides are compared as unsigned values first, so one above the range of int is refused
    // before the casts below. A missing tag leaves 0 for SizeAllowed to judge.
    if (width > static_cast<uint32_t>(RasterImage::kMaxSide) ||
        height > static_cast<uint32_t>(RasterImage::kMaxSide) ||
        !RasterImage::SizeAllowed(width, height)) {
        error = "TIFF size out of range";
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    if (headerOnly)
        return true;
    char why[1024] = "";
    if (!TIFFRGBAImageOK(tif, why)) {
        error = std::string("TIFF kind not supported: ") + why;
        return false;
    }
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // The last argument, 0, tells libtiff to go on after a decoding error, so a damaged strip need
    // not lose the whole picture.
    const int ok =
        TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
    if (!ok) {
        error = "TIFF file cannot be read: " + source.firstError;
        return false;
    }
    // libtiff hands back premultiplied A, B, G, R bytes from the top; cairo wants ARGB words.
    image.pixels.resize(raster.size());
    // Swaps red and blue: the word 0x80402010 (A 80, B 40, G 20, R 10) becomes 0x80102040.
    for (size_t i = 0; i < raster.size(); ++i) {
        const uint32_t p = raster[i];
        image.pixels[i] =
            (TIFFGetA(p) << 24) | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
    }
    return true;
}

// Takes one number off the front of `s`, skipping blanks, so that repeated calls walk a list: " 10
// 20" yields 10 and leaves " 20". from_chars ignores the locale, so the decimal sign is a point
// everywhere.
bool ReadNumber(std::string_view& s, double& value) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    s.remove_prefix(i);
    if (s.empty())
        return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    if (ec != std::errc() || !std::isfinite(value))
        return false;
    s.remove_prefix(static_cast<size_t>(ptr - s.data()));
    return true;
}

} // namespace

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                   std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "the file \"" + path + "\" cannot be opened";
        return false;
    }
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        error = "\"" + path + "\" is not a file";
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        std::fclose(f);
        error = "the file \"" + path + "\" is too large";
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    // If fewer bytes arrive than the size promised, the vector shrinks to those read and the call
    // still succeeds. An empty file gives an empty vector.
    const size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    bytes.resize(got);
    return true;
}

bool ReadRasterBytes(const std::vector<uint8_t>& bytes, bool headerOnly, RasterImage& image,
                     std::string& error) {
    // Starts from a fresh image, so fields that a reader leaves alone, such as the resolution,
    // hold their defaults and not values from an earlier use.
    image = RasterImage{};
    switch (KindOf(bytes)) {
    case FileKind::Png:
        return ReadPng(bytes, headerOnly, image, error);
    case FileKind::Jpeg:
        return ReadJpeg(bytes, headerOnly, image, error);
    case FileKind::Tiff:
        return ReadTiff(bytes, headerOnly, image, error);
    case FileKind::Bmp:
        return ReadBmp(bytes, headerOnly, image, error);
    case FileKind::PhotoCd:
        return ReadPhotoCd(bytes, headerOnly, image, error);
    case FileKind::FlashPix:
        error = "FlashPix (.fpx) pictures cannot be decoded; the picture is left out";
        return false;
    case FileKind::Other:
        break;
    }
    error = "not an image file of a known kind";
    return false;
}

bool ReadRasterFile(const std::string& path, bool headerOnly, RasterImage& image,
                    std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxImageFileBytes, bytes, error))
        return false;
    if (!ReadRasterBytes(bytes, headerOnly, image, error)) {
        // ReadWholeFile names the path in its own messages; the readers see only bytes, so it is
        // added here.
        error = "\"" + path + "\": " + error;
        return false;
    }
    return true;
}

void NaturalSize(const RasterImage& image, double& widthMm, double& heightMm) {
    // A resolution that is zero, negative or not finite counts as 72 dpi. 600 pixels at 300 dpi
    // are 50.8 mm; at the fallback they are 211.7 mm.
    const double dpiX = image.dpiX > 0 && std::isfinite(image.dpiX) ? image.dpiX : 72.0;
    const double dpiY = image.dpiY > 0 && std::isfinite(image.dpiY) ? image.dpiY : 72.0;
    widthMm = image.width / dpiX * 25.4;
    heightMm = image.height / dpiY * 25.4;
}

// Looks for the first line that starts with one of the two marks and reads up to four numbers
// after it: "#dim 0 0 100 50" gives x2 = 100 and y2 = 50 with clipArt set. `header` is untouched
// when no line matches.
bool FindDocumentHeader(std::string_view text, DocumentHeader& header) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const bool document = line.substr(0, 10) == "#[document";
        const bool clipArt = line.substr(0, 5) == "#dim ";
        if (document || clipArt) {
            header = DocumentHeader{};
            header.clipArt = clipArt;
            line.remove_prefix(clipArt ? 5 : 10);
            // Missing numbers stay 0, as a short header line means.
            double* values[4] = {&header.x1, &header.y1, &header.x2, &header.y2};
            for (double* v : values)
                if (!ReadNumber(line, *v))
                    break;
            header.bodyStart = end < text.size() ? end + 1 : end;
            return true;
        }
        at = end + 1;
    }
    return false;
}

bool MeasureImageFile(const std::string& path, RD_ImageFileInfo& info, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxImageFileBytes, bytes, error))
        return false;
    if (KindOf(bytes) == FileKind::Other) {
        DocumentHeader header;
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!FindDocumentHeader(text, header)) {
            error = "\"" + path + "\" is neither an image nor an engine document";
            return false;
        }
        info.width = header.x2 - header.x1;
        info.height = header.y2 - header.y1;
        // Adding 0.5 before the cast rounds positive sizes: 100.6 becomes 101. The clamp comes
        // first because casting a double outside the range of int32_t is undefined.
        info.pixelsX = static_cast<int32_t>(std::clamp(info.width + 0.5, -2e9, 2e9));
        info.pixelsY = static_cast<int32_t>(std::clamp(info.height + 0.5, -2e9, 2e9));
        return true;
    }
    RasterImage image;
    if (!ReadRasterFile(path, true, image, error))
        return false;
    NaturalSize(image, info.width, info.height);
    info.pixelsX = image.width;
    info.pixelsY = image.height;
    return true;
}

// Serves a path from memory while the file's size and modification time match those noted with the
// entry, and otherwise reads it again. Failures are not kept, so the next call tries once more.
std::shared_ptr<DecodedImage> ImageCache::Get(const std::string& path, std::string& error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = "the image file \"" + path + "\" cannot be found";
        return nullptr;
    }
    // This stamp is taken before the file is read: if the file is rewritten in between, the entry
    // carries the older time and the next call loads it again.
    const int64_t modified =
        static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    auto it = entries_.find(path);
    if (it != entries_.end()) {
        if (it->second.size == st.st_size && it->second.modified == modified) {
            it->second.lastUse = ++clock_;
            return it->second.image;
        }
        bytes_ -= it->second.image->Bytes();
        entries_.erase(it);
    }
    RasterImage raster;
    if (!ReadRasterFile(path, false, raster, error))
        return nullptr;
    CairoSurface surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, raster.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "out of memory for the image \"" + path + "\"";
        return nullptr;
    }
    // cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards.
    // Rows are copied one by one because its stride may be wider than width * 4.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < raster.height; ++y)
        std::memcpy(data + static_cast<size_t>(y) * stride,
                    raster.pixels.data() + static_cast<size_t>(y) * raster.width,
                    static_cast<size_t>(raster.width) * 4);
    cairo_surface_mark_dirty(surface.get());
    auto image = std::make_shared<DecodedImage>(std::move(surface));
    NaturalSize(raster, image->widthMm, image->heightMm);
    // Make room: the least recently used images go first.
    while (!entries_.empty() && bytes_ + image->Bytes() > kMaxBytes) {
        // Evicting drops only the cache's share: an ImageGob that still holds the image keeps it
        // alive, no longer counted in bytes_. An image larger than kMaxBytes empties the cache and
        // is then stored all the same.
        auto oldest = entries_.begin();
        for (auto e = entries_.begin(); e != entries_.end(); ++e)
            if (e->second.lastUse < oldest->second.lastUse)
                oldest = e;
        bytes_ -= oldest->second.image->Bytes();
        entries_.erase(oldest);
    }
    // No entry for the path exists at this point, a stale one having been erased above, so its
    // bytes are counted once.
    entries_[path] = Entry{image, static_cast<int64_t>(st.st_size), modified, ++clock_};
    bytes_ += image->Bytes();
    return image;
}

} // namespace rendara
