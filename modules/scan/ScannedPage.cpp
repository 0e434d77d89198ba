#include "scan/ScannedPage.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

namespace {

// The first message libtiff gives for this file, kept to report in place of its printing.
struct TiffMessages {
    std::string first;
};

int KeepTiffError(TIFF*, void* data, const char* module, const char* format, va_list args) {
    auto* messages = static_cast<TiffMessages*>(data);
    if (messages->first.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        messages->first = module != nullptr ? std::string(module) + ": " + text : text;
    }
    return 1;
}

int QuietTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

std::string SystemError(const char* what, int error) {
    return std::string(what) + ": " + std::strerror(error);
}

// The temporary file beside the target: removed unless it was renamed into place.
class PendingFile {
public:
    PendingFile(const std::string& target) {
        const size_t slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
        const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
        path_ = (folder.empty() ? std::string("/") : folder + "/") + "." + name + ".XXXXXX";
        fd_ = mkstemp(path_.data());
        if (fd_ < 0)
            path_.clear();
    }
    ~PendingFile() {
        if (fd_ >= 0)
            close(fd_);
        if (!path_.empty())
            unlink(path_.c_str());
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int Descriptor() const { return fd_; }
    // The descriptor now belongs to whoever closes it (libtiff).
    void ReleaseDescriptor() { fd_ = -1; }
    const std::string& Path() const { return path_; }
    // Renames the file over the target; afterwards nothing is removed.
    bool PutInPlace(const std::string& target) {
        if (rename(path_.c_str(), target.c_str()) != 0)
            return false;
        path_.clear();
        return true;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// The mode a file made by open() would have had: mkstemp makes it readable by its owner only.
mode_t OrdinaryFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string WriteTiff(TIFF* tif, const ScannedPage& page) {
    const uint16_t photometric = page.channels == 3 ? PHOTOMETRIC_RGB
                                 : page.depth == 1  ? PHOTOMETRIC_MINISWHITE
                                                    : PHOTOMETRIC_MINISBLACK;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.depth);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.channels);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    if (page.resolution > 0.0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(page.resolution));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(page.resolution));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    const size_t rowBytes = page.RowBytes();
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; y < page.height; ++y) {
        // libtiff may change the buffer it is given (byte swapping, predictors), so each row is
        // handed over as a copy.
        std::memcpy(row.data(), page.pixels.data() + y * rowBytes, rowBytes);
        if (TIFFWriteScanline(tif, row.data(), y, 0) != 1)
            return "the TIFF rows cannot be written";
    }
    if (TIFFFlush(tif) != 1)
        return "the TIFF file cannot be written";
    return {};
}

} // namespace

std::string WriteScannedPageAsTiff(const std::string& path, const ScannedPage& page) {
    if (path.empty())
        return "no file name was given for the scan";
    if (page.width == 0 || page.height == 0 || (page.channels != 1 && page.channels != 3) ||
        (page.depth != 1 && page.depth != 8 && page.depth != 16) ||
        (page.depth == 1 && page.channels != 1) ||
        page.pixels.size() != page.RowBytes() * page.height)
        return "the scanned picture has no form a TIFF file can hold";

    PendingFile pending(path);
    if (pending.Descriptor() < 0)
        return SystemError("the file cannot be made beside the target", errno);
    if (fchmod(pending.Descriptor(), OrdinaryFileMode()) != 0)
        return SystemError("the file cannot be made readable", errno);

    TiffMessages messages;
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (!options)
        return "out of memory for the TIFF writer";
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepTiffError, &messages);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), QuietTiffWarning, nullptr);
    const int fd = pending.Descriptor();
    TIFF* tif = TIFFFdOpenExt(fd, pending.Path().c_str(), "w", options.get());
    if (tif == nullptr)
        return "the TIFF file cannot be started: " + messages.first;
    std::string error = WriteTiff(tif, page);
    // The data must be on the disk before the name points at it, or a crash right after the
    // rename could leave an empty file under the name the user chose.
    if (error.empty() && fsync(fd) != 0)
        error = SystemError("the TIFF file cannot be synced", errno);
    TIFFClose(tif); // closes the descriptor too
    pending.ReleaseDescriptor();
    if (!error.empty())
        return messages.first.empty() ? error : error + ": " + messages.first;
    if (!pending.PutInPlace(path))
        return SystemError("the scanned file cannot be put in place", errno);
    return {};
}
