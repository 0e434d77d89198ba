/*
 * Checks how WU_DibFile turns a device bitmap into the bytes of a bitmap file: the depth it picks,
 * the header it writes, and rows that match what WU_Dib stores for the same pixels.
 * FakeDeviceBitmap computes its pixels row by row and can be told to fail at one row. The bytes
 * are read back through WU_Dib::SetBlock, and a RecordingApplication collects the messages shown
 * on failure.
 */
#include "WindowsUtility/WU_DibFile.h"

#include "BitmapTestSupport.h"
#include "WindowsUtility/WU_BitmapFormat.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace wu;

namespace {

// A device bitmap whose pixel (x, y) is (10x, 20y, 30), opaque.
class FakeDeviceBitmap : public WU_DeviceBitmap {
public:
    FakeDeviceBitmap(int32_t w, int32_t h, int bits) : w_(w), h_(h), bits_(bits) {}
    int32_t GetWidth() const override { return w_; }
    int32_t GetHeight() const override { return h_; }
    int GetPlanes() const override { return 1; }
    int GetBitsPerPixel() const override { return bits_; }
    bool ReadRow(int32_t y, std::span<uint8_t> rgbx) const override {
        if (y == failRow) {
            return false;
        }
        for (int32_t x = 0; x < w_; ++x) {
            rgbx[4 * x] = static_cast<uint8_t>(10 * x);
            rgbx[4 * x + 1] = static_cast<uint8_t>(20 * y);
            rgbx[4 * x + 2] = 30;
        }
        return true;
    }
    // Row at which ReadRow reports failure; -1 matches no row, as rows count from 0.
    int32_t failRow = -1;

private:
    int32_t w_, h_;
    int bits_;
};

TEST(DibFile, DepthChoiceAndReadBack) {
    struct Case {
        int asked, device, made;
        int32_t width;
    };
    // Asking for 0 takes the device's own depth, here 32. Asking for 16 gives 16 on a 16-bit
    // device but 24 on a 15-bit one. Width 5 at 4 bits leaves the last byte of pixels half used.
    const Case cases[] = {{24, 32, 24, 3}, {8, 32, 8, 3},  {4, 32, 4, 5},
                          {16, 16, 16, 3}, {0, 32, 32, 3}, {16, 15, 24, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.asked << " on " << c.device);
        const FakeDeviceBitmap device(c.width, 2, c.device);
        WU_DibFile file;
        ASSERT_TRUE(file.FromBitmap(device, c.asked, true));
        EXPECT_EQ(file.GetBitsPerPixel(), c.made);
        EXPECT_EQ(GetU32(file.Block(), field::FileSize), file.BlockSize());
        EXPECT_EQ(GetI32(file.Block(), field::Width), c.width);

        // The image reads back as a bitmap file holding the same rows as a bitmap made here.
        WU_Dib read;
        ASSERT_EQ(read.SetBlock({file.Block().begin(), file.Block().end()}), BitmapProblem::None);
        // At 4 bits WU_Dib rounds width 5 up to 6 while the file keeps 5; both need 4 bytes a row,
        // so whole rows compare, padding included.
        WU_Dib direct(c.width, 2, c.made);
        std::vector<uint8_t> row(static_cast<size_t>(c.width) * 4);
        for (int32_t y = 0; y < 2; ++y) {
            ASSERT_TRUE(device.ReadRow(y, row));
            direct.SetRow(0, y, row, c.width);
            EXPECT_TRUE(std::equal(read.RowAddress(y), read.RowAddress(y) + read.Stride(),
                                   direct.RowAddress(y)));
        }
    }
}

TEST(DibFile, ResolutionWriteAndFailures) {
    const FakeDeviceBitmap device(2, 2, 24);
    WU_DibFile file;
    ASSERT_TRUE(file.FromBitmap(device, 24, false));
    file.SetResolution(96, 300);
    // Dots per inch become pixels per metre, rounded: 96 / 0.0254 = 3779.5 gives 3780, and 300 /
    // 0.0254 = 11811.02 gives 11811.
    EXPECT_EQ(GetU32(file.Block(), field::XPelsPerMeter), 3780u);
    EXPECT_EQ(GetU32(file.Block(), field::YPelsPerMeter), 11811u);
    EXPECT_EQ(file.PixelOffset(), 54u);
    // Two 24-bit pixels take 6 bytes, padded to 8, so two rows take 16. Unlike a block made by
    // WU_Dib, nothing follows the last row.
    EXPECT_EQ(file.BlockSize(), 54u + 16u);

    std::ostringstream out;
    EXPECT_TRUE(file.WriteTo(out));
    EXPECT_EQ(out.str().size(), file.BlockSize());

    RecordingApplication app;
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(file.WriteTo(broken));
    EXPECT_EQ(app.shown, std::vector<std::string>{std::string(WU_WriteErrorText)});

    FakeDeviceBitmap failing(2, 2, 24);
    failing.failRow = 1;
    EXPECT_FALSE(file.FromBitmap(failing, 24, false));
    // The earlier image is gone too: a failure at row 1 leaves neither the old block nor a
    // half-filled one.
    EXPECT_TRUE(file.IsEmpty());
    EXPECT_EQ(file.GetBitsPerPixel(), 0);

    app.shown.clear();
    EXPECT_FALSE(file.FromBitmap(FakeDeviceBitmap(0, 0, 24), 24, false));
    EXPECT_EQ(app.shown, std::vector<std::string>{std::string(WU_AllocateErrorText)});
}

} // namespace
