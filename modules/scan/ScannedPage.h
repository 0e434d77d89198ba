#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One scanned page in memory, as the scanner's frames gave it: grey (one sample a pixel) or
// colour (three interleaved samples), 1, 8 or 16 bits a sample, rows packed without padding.
// Samples of 16 bits are in this machine's byte order; a 1-bit grey sample is 1 for black.
struct ScannedPage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t channels = 1;
    uint16_t depth = 8;
    // Dots per inch, 0 when the scanner did not say.
    double resolution = 0.0;
    std::vector<uint8_t> pixels;

    size_t RowBytes() const { return (static_cast<size_t>(width) * channels * depth + 7) / 8; }
};

// Writes the page as a TIFF file at `path`: first under a private temporary name in the same
// folder (mkstemp), synced, then renamed over `path`. Whatever fails, the temporary file is
// removed and `path` is left as it was. Empty text on success, else what went wrong.
std::string WriteScannedPageAsTiff(const std::string& path, const ScannedPage& page);
