// Reads arbitrary bytes as a bitmap file and as a stored bitmap. A block that passes the check
// is then used the way the program uses bitmaps: rows stored, drawn, converted and copied. Any
// read outside the block shows under the sanitizers.

#include "Collections/MemoryStreamBuf.h"
#include "WindowsUtility/WU_Dib.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Touches every byte of each band it is given.
class TouchingTarget : public WU_RasterTarget {
public:
    void StretchBand(const UT_IntRect&, const WU_DibBand& band) override {
        for (int32_t r = 0; r < band.rowCount; ++r) {
            const uint8_t* row = band.bottomRow + static_cast<size_t>(r) * band.stride;
            for (size_t i = 0; i < band.stride; ++i) {
                sum += row[i];
            }
        }
        for (uint8_t b : band.colourTable) {
            sum += b;
        }
    }
    unsigned sum = 0;
};

void Exercise(WU_Dib& dib) {
    if (dib.IsEmpty()) {
        return;
    }
    TouchingTarget target;
    dib.DrawScaled(target, 0, 0, 10, 10);
    const int32_t width = dib.GetWidth();
    std::vector<uint8_t> pixels(static_cast<size_t>(width < 64 ? width : 64) * 4 + 8, 0x80);
    dib.SetRow(-1, 0, pixels, static_cast<int32_t>(pixels.size() / 4));
    dib.SetRow(width - 1, dib.GetHeight() - 1, pixels, 2);
    dib.SetRowFromBgr(1, dib.GetHeight() / 2, pixels, static_cast<int32_t>(pixels.size() / 3));
    if (dib.GetWidth() <= 256 && dib.GetHeight() <= 256) {
        for (int bits : {4, 8, 16}) {
            (void)dib.ConvertDepth(bits);
        }
    }
    WU_Dib copy(dib);
    copy.Clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(bytes);
        WU_Dib dib;
        if (dib.ReadFile(in)) {
            Exercise(dib);
        }
    }
    {
        coll::MemoryBinaryStream stream(bytes);
        WU_Dib dib;
        ReadDib(stream, dib);
        Exercise(dib);
    }
    return 0;
}
