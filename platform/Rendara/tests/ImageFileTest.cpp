// Image files: natural sizes from pixels and resolution (72 dpi when a file states none), engine
// documents and clip art by their header line, the BMP forms our own reader takes, and bad files
// refused without harm.

#include "Rendara/BmpReader.h"
#include "Rendara/Rendara.h"

#include "RendaraTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace rendara_test;

namespace {

// Writes small image files into a temporary folder and checks what the engine measures, decodes or
// refuses in them. Sizes and refusals are checked by path through RD_image_file_info and RD_image,
// colours are read back from a page rendered to the capture device, and hand-built bitmaps go to
// ReadBmp as bytes. The engine is made fresh before each test and reset after it.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override { FreshEngine(); }
    void TearDown() override { RD_reset(); }
    test_support::TempFolder dir{"rendara"};

    // The stream is a temporary, so the file is flushed and closed when that statement ends,
    // before the caller opens the returned path. Binary mode keeps the line ends exactly as given.
    std::string Text(const std::string& name, const std::string& text) {
        std::ofstream(dir.Path(name), std::ios::binary) << text;
        return dir.Path(name).string();
    }
};

// Natural size in mm is pixels / dpi * 25.4: 20 pixels at 300 dpi give 1.693 mm, and at the
// default 72 dpi 7.056 mm.
TEST_F(ImageFileTest, NaturalSizeFromPixelsAndResolution) {
    const std::vector<uint8_t> rgba(20 * 10 * 4, 255);
    WritePng(dir.Path("300.png"), 20, 10, rgba, 300);
    WritePng(dir.Path("none.png"), 20, 10, rgba, 0);
    WriteJpeg(dir.Path("150.jpg"), 30, 15, 150);
    WriteJpeg(dir.Path("none.jpg"), 30, 15, 0);
    WriteTiff(dir.Path("200.tif"), 40, 20, 200);
    WriteTiff(dir.Path("none.tif"), 40, 20, 0);
    const std::vector<uint8_t> rgb(8 * 4 * 3, 128);
    // The bitmap's resolution is in pixels per metre: 8 pixels at 10000 a metre are 0.8 mm.
    WriteBytes(dir.Path("254.bmp"), Bmp24(8, 4, rgb, 10000)); // 254 dpi
    WriteBytes(dir.Path("none.bmp"), Bmp24(8, 4, rgb, 0));
    // The header holds two corners, not a size: 110 - 10 = 100 wide and 220 - 20 = 200 high. The
    // comment line before it must be skipped to find it.
    const std::string document = Text("page.rdd", "/* made elsewhere */\n"
                                                  "#[document 10 20 110 220\n#[page 1\n#]page\n");
    // The fractions show that the pixel counts are the size rounded to nearest: 210.4 gives 210
    // and 297.6 gives 298.
    const std::string clipArt = Text("art.clp", "#dim 0 0 210.4 297.6\n");

    struct Case {
        std::string path;
        double width, height;
        int x, y;
    } cases[] = {
        {dir.Path("300.png"), 20 / 300.0 * 25.4, 10 / 300.0 * 25.4, 20, 10},
        {dir.Path("none.png"), 20 / 72.0 * 25.4, 10 / 72.0 * 25.4, 20, 10},
        {dir.Path("150.jpg"), 30 / 150.0 * 25.4, 15 / 150.0 * 25.4, 30, 15},
        {dir.Path("none.jpg"), 30 / 72.0 * 25.4, 15 / 72.0 * 25.4, 30, 15},
        {dir.Path("200.tif"), 40 / 200.0 * 25.4, 20 / 200.0 * 25.4, 40, 20},
        {dir.Path("none.tif"), 40 / 72.0 * 25.4, 20 / 72.0 * 25.4, 40, 20},
        {dir.Path("254.bmp"), 0.8, 0.4, 8, 4},
        {dir.Path("none.bmp"), 8 / 72.0 * 25.4, 4 / 72.0 * 25.4, 8, 4},
        {document, 100, 200, 100, 200},
        {clipArt, 210.4, 297.6, 210, 298},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.path);
        RD_ImageFileInfo info{};
        ASSERT_TRUE(RD_image_file_info(k.path.c_str(), &info)) << RD_error();
        // An exact match cannot be asked for: PNG keeps whole pixels per metre, so 300 dpi is
        // stored as 11811 and reads back slightly off.
        EXPECT_NEAR(info.width, k.width, 0.01);
        EXPECT_NEAR(info.height, k.height, 0.01);
        EXPECT_EQ(info.pixelsX, k.x);
        EXPECT_EQ(info.pixelsY, k.y);
    }
}

TEST_F(ImageFileTest, EveryKindDecodesToTheSamePixels) {
    // Red, green / blue, white, in each format that keeps exact colours.
    const std::vector<uint8_t> rgba = {255, 0, 0,   255, 0,   255, 0,   255,
                                       0,   0, 255, 255, 255, 255, 255, 255};
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // 25.4 dpi here and 1000 pixels a metre below both mean one pixel per mm, so either image
    // fills the 2 x 2 mm device.
    WritePng(dir.Path("q.png"), 2, 2, rgba, 25.4);
    WriteBytes(dir.Path("q.bmp"), Bmp24(2, 2, rgb, 1000));
    for (const char* name : {"q.png", "q.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(RD_device("capture", 0, 0, 0, 2, 2));
        RD_gc_image_transform_style("box", 1, 1, 0);
        RD_gob image = RD_image(dir.Path(name).c_str());
        ASSERT_NE(image, nullptr) << RD_error();
        // At 10 pixels per mm each image pixel becomes a block of 10 x 10 in the raster.
        ASSERT_TRUE(RenderToCapture(image, 10.0f));
        const Raster& r = Current().raster;
        const uint8_t expected[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        // Block centres, away from the edges where neighbouring colours could mix. The order is
        // top row first, so an image drawn upside down or with red and blue exchanged fails.
        const int at[4][2] = {{5, 5}, {15, 5}, {5, 15}, {15, 15}};
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(r.At(at[i][0], at[i][1])[c], expected[i][c]) << i << "," << c;
    }
}

// Bitmap headers of the other forms, built by hand.
std::vector<uint8_t> BmpHeader(uint32_t headerSize, int32_t w, int32_t h, uint16_t bpp,
                               uint32_t compression, uint32_t colours, size_t extra) {
    // The buffer is the 14-byte file header, the info header and `extra` bytes for palette, masks
    // and pixels, all zero at first. The pixel offset at byte 10 stays zero, so the caller must
    // set it. headerSize has to be at least 36, as the last field written ends at byte 50.
    std::vector<uint8_t> b(14 + headerSize + extra, 0);
    auto put32 = [&](size_t at, uint32_t v) { PutU32(b, at, v); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(14, headerSize);
    // The casts keep the bits of a negative number, so a height of -2 is stored as 0xFFFFFFFE, the
    // format's mark for rows kept top-down.
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    // The number of colour planes, which the format fixes at one.
    b[26] = 1;
    b[28] = static_cast<uint8_t>(bpp);
    put32(30, compression);
    put32(46, colours);
    return b;
}

TEST_F(ImageFileTest, BitmapFormsOurReaderTakes) {
    using rendara::RasterImage;
    // 1 bit, two palette entries, 3 x 2, top-down: rows "101" and "010".
    std::vector<uint8_t> mono = BmpHeader(40, 3, -2, 1, 0, 2, 8 + 8);
    // The palette starts at byte 54 and takes two entries of four bytes, so the pixels start at
    // 62. The fourth byte of each entry stays zero, yet the expected colours are opaque: it is not
    // read as alpha.
    const size_t palette = 14 + 40;
    mono[palette + 0] = mono[palette + 1] = mono[palette + 2] = 0;   // black
    mono[palette + 4] = mono[palette + 5] = mono[palette + 6] = 255; // white
    const size_t data = palette + 8;
    mono[10] = static_cast<uint8_t>(data);
    // The leftmost pixel is the highest bit. Only the top three bits count at this width, the rest
    // is padding.
    mono[data] = 0b10100000;
    // Rows are padded to four bytes, so the second starts four bytes on although three pixels need
    // only one.
    mono[data + 4] = 0b01000000;
    RasterImage image;
    std::string error;
    ASSERT_TRUE(rendara::ReadBmp(mono, false, image, error)) << error;
    // Top row first. Were the negative height ignored, the two rows would come out exchanged.
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000,
                                                   0xFFFFFFFF, 0xFF000000}));

    // 32 bits with bit fields and a real alpha channel: one half-transparent red pixel.
    std::vector<uint8_t> alpha = BmpHeader(40, 1, 1, 32, 6, 0, 16 + 4);
    // The masks stand in the order red, green, blue, alpha straight after the 40-byte header, and
    // push the pixel to 54 + 16 = 70.
    const uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    for (int m = 0; m < 4; ++m)
        PutU32(alpha, 54 + 4 * m, masks[m]);
    alpha[10] = 54 + 16;
    // With these masks a little-endian pixel lies in memory as blue, green, red, alpha.
    alpha[70] = 0;
    alpha[71] = 0;
    alpha[72] = 255;
    alpha[73] = 128;
    ASSERT_TRUE(rendara::ReadBmp(alpha, false, image, error)) << error;
    // Colours come out multiplied by their alpha: red 255 * 128 / 255 = 128, so 0x80 appears both
    // as alpha and as red.
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0x80800000}));
}

// Sound files are made first and then damaged one way at a time, so that each refusal comes from
// that one change.
TEST_F(ImageFileTest, BadFilesAreRefused) {
    const std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    WritePng(dir.Path("good.png"), 4, 4, rgba, 0);
    std::vector<uint8_t> png;
    {
        std::ifstream in(dir.Path("good.png"), std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    WriteJpeg(dir.Path("good.jpg"), 16, 16, 0);
    std::vector<uint8_t> jpeg;
    {
        std::ifstream in(dir.Path("good.jpg"), std::ios::binary);
        jpeg.assign(std::istreambuf_iterator<char>(in), {});
    }
    // 54 bytes of headers and four rows of 12 bytes, 102 in all. No row needs padding, so cutting
    // off five bytes takes real pixel data.
    const std::vector<uint8_t> good = Bmp24(4, 4, std::vector<uint8_t>(48, 9), 0);
    // Overwrites one header field in a copy: byte 10 is the pixel offset, 14 the header size, 18
    // the width, 22 the height and 30 the compression. The height 0x80000000 is the most negative
    // 32-bit number, which has no positive counterpart in 32 bits.
    auto withU32 = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        PutU32(b, at, v);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"bmp cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"bmp cut in the pixels", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"bmp huge width", withU32(18, 0x7FFFFFFF)},
        {"bmp huge height", withU32(22, 0x80000000)},
        {"bmp zero width", withU32(18, 0)},
        {"bmp pixels past the end", withU32(10, 0xFFFFFF00)},
        {"bmp header size wild", withU32(14, 0xFFFFFFFF)},
        {"bmp depth 7",
         [&] {
             auto b = good;
             b[28] = 7;
             return b;
         }()},
        {"bmp run-length", withU32(30, 1)},
        {"png cut short", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"png chunk length wild",
         [&] {
             auto b = png;
             // Byte 8, after the eight-byte signature, is the top byte of the first chunk's
             // length, so 13 becomes 0x7F00000D, far past the end of the file.
             b[8] = 0x7F;
             return b;
         }()},
        {"jpeg cut short", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40)},
        {"tiff header only", {'I', 'I', 42, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"text without header", {'h', 'e', 'l', 'l', 'o', '\n'}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The name has no extension, so the kind of file can only be told from its bytes.
        const auto path = dir.Path("bad");
        WriteBytes(path, k.bytes);
        // Values no case would produce together, so that a write to the structure on failure
        // shows.
        RD_ImageFileInfo info{1, 2, 3, 4};
        // Measuring may succeed where only the pixels are damaged, so its result is not asserted.
        // Decoding must fail in every case.
        const bool measured = RD_image_file_info(path.c_str(), &info);
        RD_gob image = RD_image(path.c_str());
        EXPECT_EQ(image, nullptr);
        EXPECT_STRNE(RD_error(), "");
        if (!measured) {
            EXPECT_EQ(info.width, 1); // untouched on failure
        }
    }
    // A folder is not an image either.
    RD_ImageFileInfo info{};
    EXPECT_FALSE(RD_image_file_info(dir.Path("").c_str(), &info));
}

TEST_F(ImageFileTest, ClipArtInfoIsItsDimensionBox) {
    const std::string art = Text("art.clp", "/* note */\n#dim 5 10 55 50\nrect(0,0,1,1);\n");
    RD_clipart clipart = RD_load_clipart(art.c_str(), 0);
    ASSERT_NE(clipart, nullptr) << RD_error();
    // The box is the header's four numbers as they stand, corners and not width and height. It is
    // released with its own call, apart from the clip art.
    double* box = RD_clipart_info(clipart, "enja");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::vector<double>(box, box + 4), (std::vector<double>{5, 10, 55, 50}));
    RD_free_clipart_info(box);
    // A name the clip art does not answer to gives null, not an empty box.
    EXPECT_EQ(RD_clipart_info(clipart, "other"), nullptr);
    RD_free_clipart(clipart);

    // A document header is good enough for RD_image_file_info but is refused as clip art.
    const std::string document = Text("doc.rdd", "#[document 0 0 10 10\n");
    EXPECT_EQ(RD_load_clipart(document.c_str(), 0), nullptr);
    EXPECT_EQ(RD_load_clipart(dir.Path("missing").c_str(), 0), nullptr);
}

} // namespace
