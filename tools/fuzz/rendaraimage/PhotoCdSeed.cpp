// Writes a full-size Photo CD image pack for the engine's image fuzz target: the inputs the
// fuzzer makes never reach the end of a base image (768 KB), so without it the pixels are never
// read. The picture is stored a quarter turn on its side, with luma and both chroma planes
// running through their whole range.
//   photocd_seed FILE

#include "Rendara/PhotoCdReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: photocd_seed FILE\n");
        return 2;
    }
    using rendara::PhotoCdLayout;
    std::vector<uint8_t> pack(PhotoCdLayout::kBaseEnd, 0);
    constexpr std::string_view kSignature = "PCD_IPI";
    std::copy(kSignature.begin(), kSignature.end(), pack.begin() + PhotoCdLayout::kSignatureOffset);
    pack[PhotoCdLayout::kOrientationOffset] = 1;
    constexpr int w = PhotoCdLayout::kBaseWidth;
    for (int pair = 0; pair < PhotoCdLayout::kBaseHeight / 2; ++pair) {
        uint8_t* rows = pack.data() + PhotoCdLayout::kBaseOffset +
                        static_cast<size_t>(pair) * PhotoCdLayout::kRowPairBytes;
        for (int x = 0; x < 2 * w; ++x) {
            rows[x] = static_cast<uint8_t>(x % w / 3);
        }
        for (int x = 0; x < w / 2; ++x) {
            rows[2 * w + x] = static_cast<uint8_t>(x * 255 / (w / 2 - 1));
            rows[2 * w + w / 2 + x] = static_cast<uint8_t>(pair);
        }
    }
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(pack.data()),
              static_cast<std::streamsize>(pack.size()));
    return out ? 0 : 1;
}
