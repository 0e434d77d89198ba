// Photo CD image packs: the base image read in its orientation and colours, measured like any
// raster file; damaged packs and FlashPix pictures refused with a reason.

#include "Rendara/ImageFiles.h"
#include "Rendara/PhotoCdReader.h"
#include "Rendara/Rendara.h"

#include "RendaraTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace rendara_test;
using rendara::PhotoCdLayout;

namespace {

// A pack whose base image is dark with a bright top-left quarter, in neutral colour unless the
// chroma values say otherwise.
std::vector<uint8_t> PhotoCd(int quarterTurns, uint8_t c1 = 156, uint8_t c2 = 137) {
    // kBaseEnd is the shortest length the reader accepts: the damaged-pack test cuts one byte off
    // this buffer and expects a refusal.
    std::vector<uint8_t> b(PhotoCdLayout::kBaseEnd, 0);
    const std::string signature = "PCD_IPI";
    std::copy(signature.begin(), signature.end(), b.begin() + PhotoCdLayout::kSignatureOffset);
    b[PhotoCdLayout::kOrientationOffset] = static_cast<uint8_t>(quarterTurns);
    constexpr int w = PhotoCdLayout::kBaseWidth;
    // Rows are stored in pairs: two full-width brightness rows, then a half-width row of c1 and a
    // half-width row of c2, 3 * w bytes in all. Pairs below 128 are the top 256 of the 512 rows,
    // so the bright area is exactly a quarter of the picture.
    for (int pair = 0; pair < PhotoCdLayout::kBaseHeight / 2; ++pair) {
        uint8_t* rows = b.data() + PhotoCdLayout::kBaseOffset + pair * PhotoCdLayout::kRowPairBytes;
        for (int line = 0; line < 2; ++line)
            for (int x = 0; x < w; ++x)
                rows[line * w + x] = (x < w / 2 && pair < 128) ? 180 : 20;
        // One chroma sample serves a block of 2 x 2 pixels, so w / 2 samples of each kind are
        // enough for the pair.
        std::fill(rows + 2 * w, rows + 2 * w + w / 2, c1);
        std::fill(rows + 2 * w + w / 2, rows + 3 * w, c2);
    }
    return b;
}

// Pixels are packed with alpha in the top byte, then red, green and blue, so red lies in bits 16
// to 23.
uint32_t Red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
uint32_t Green(uint32_t p) {
    return (p >> 8) & 0xFF;
}

TEST(PhotoCdTest, BaseImageIsTurnedUprightByItsOrientation) {
    struct Row {
        int turns;
        int width, height;
        int brightX, brightY; // a corner of the bright quarter once upright
        int darkX, darkY;
    };
    // One turn takes the stored top-left corner to the bottom left, which is counterclockwise;
    // three turns take it to the top right. Odd turns swap width and height. The dark corner is
    // the one diagonally opposite.
    const Row rows[] = {
        {0, 768, 512, 0, 0, 767, 511},
        {1, 512, 768, 0, 767, 511, 0},
        {2, 768, 512, 767, 511, 0, 0},
        {3, 512, 768, 511, 0, 0, 767},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.turns);
        rendara::RasterImage image;
        std::string error;
        ASSERT_TRUE(rendara::ReadRasterBytes(PhotoCd(row.turns), false, image, error)) << error;
        ASSERT_EQ(image.width, row.width);
        ASSERT_EQ(image.height, row.height);
        // The row stride is the width after turning, 512 for odd turns, so the size assertions
        // have to pass before this indexing means anything.
        const auto at = [&](int x, int y) { return image.pixels[y * image.width + x]; };
        // With neutral chroma all three channels are equal: 244.5 rounds to 245, which is 0xF5,
        // and 27.2 to 27, which is 0x1B.
        EXPECT_EQ(at(row.brightX, row.brightY), 0xFFF5F5F5u) << "1.3584 x 180 = 244.5";
        EXPECT_EQ(at(row.darkX, row.darkY), 0xFF1B1B1Bu) << "1.3584 x 20 = 27.2";
    }
}

TEST(PhotoCdTest, ChromaTintsThePixels) {
    rendara::RasterImage image;
    std::string error;
    // A c2 of 187 is 50 above the neutral 137, while c1 stays neutral, so the tint comes from c2
    // alone.
    ASSERT_TRUE(rendara::ReadRasterBytes(PhotoCd(0, 156, 187), false, image, error)) << error;
    // The right end of the top row lies in the dark half, where a brightness of 20 leaves red room
    // to rise without reaching 255.
    const uint32_t p = image.pixels[767];
    EXPECT_EQ(Red(p), 118u) << "27.2 + 1.8215 x 50";
    EXPECT_EQ(Green(p), 0u) << "clamped";
}

TEST(PhotoCdTest, MeasuredAsARasterFileAtTheDefaultResolution) {
    FreshEngine();
    test_support::TempFolder dir{"rendara"};
    // The pack is stored with one quarter turn, so the measured size must be the upright 512 x
    // 768, not the stored 768 x 512.
    WriteBytes(dir.Path("scan.pcd"), PhotoCd(1));
    RD_ImageFileInfo info{};
    ASSERT_EQ(RD_image_file_info(dir.Path("scan.pcd").c_str(), &info), 1) << RD_error();
    EXPECT_EQ(info.pixelsX, 512);
    EXPECT_EQ(info.pixelsY, 768);
    // The width is in millimetres: 512 pixels at 72 to the inch are about 180.6 mm.
    EXPECT_DOUBLE_EQ(info.width, 512 / 72.0 * 25.4);
    RD_reset();
}

TEST(PhotoCdTest, DamagedPacksAndFlashPixAreRefusedWithAReason) {
    FreshEngine();
    test_support::TempFolder dir{"rendara"};
    std::vector<uint8_t> cut = PhotoCd(0);
    cut.resize(PhotoCdLayout::kBaseEnd - 1);
    std::vector<uint8_t> headerOnly = PhotoCd(0);
    // The file ends right after the seven signature bytes: an intact signature alone does not make
    // an image pack.
    headerOnly.resize(PhotoCdLayout::kSignatureOffset + 7);
    const std::vector<uint8_t> flashPix = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0, 0};
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } rows[] = {
        {"cut.pcd", cut, "cut short"},
        {"header.pcd", headerOnly, "not a Photo CD image pack"},
        {"picture.fpx", flashPix, "FlashPix (.fpx) pictures cannot be decoded"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.Path(row.name).string();
        WriteBytes(path, row.bytes);
        RD_ImageFileInfo info{};
        EXPECT_EQ(RD_image_file_info(path.c_str(), &info), 0);
        EXPECT_NE(std::string(RD_error()).find(row.reason), std::string::npos) << RD_error();
        // Drawn, it makes no object and says why.
        EXPECT_EQ(RD_image(path.c_str()), nullptr);
        EXPECT_NE(std::string(RD_error()).find(row.reason), std::string::npos) << RD_error();
    }
    RD_reset();
}

} // namespace
