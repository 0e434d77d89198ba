// The handler kinds: what each measures for its file (made here, byte by byte), which renderer
// operation each draws with, and the image-source handlers' renderings into bitmap files.

#include "Graphic/ImageHandlers.h"
#include "Graphic/Image.h"
#include "Graphic/ImageSourceHandler.h"
#include "Graphic/MetafileSource.h"
#include "Graphic/RecordingPageRenderer.h"
#include "ImageTesting.h"

#include "BasicTesting/TempFolder.h"
#include "Collections/MemoryStreamBuf.h"
#include "Rendara/PhotoCdReader.h"
#include "Rendara/Rendara.h"
#include "Shape/ShapeKinds.h"
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_StringList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using image_testing::PassedStyle;

// Writes the low byte first and drops anything above 16 bits.
void Put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// PNG numbers have the high byte first, unlike those of the TIFF and metafile builders.
void PutBig32(Bytes& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<uint8_t>(v >> shift));
}

// A PNG as far as its size is concerned: signature, header, resolution, end. The chunks'
// check values are not read when measuring.
Bytes Png(uint32_t width, uint32_t height, uint32_t pixelsPerMetre) {
    Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Each chunk is a length, a four-letter type, the data and a check value, left at 0 here. The
    // length counts the data alone.
    auto chunk = [&](const char* type, const Bytes& data) {
        PutBig32(b, static_cast<uint32_t>(data.size()));
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), data.begin(), data.end());
        PutBig32(b, 0);
    };
    Bytes header;
    PutBig32(header, width);
    PutBig32(header, height);
    // Eight bits a sample in RGB, with the default compression, filter and no interlacing.
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    // Leaving the chunk out gives a picture without a stated resolution. With it, 11811 pixels a
    // metre amount to 300 an inch.
    if (pixelsPerMetre > 0) {
        Bytes phys;
        PutBig32(phys, pixelsPerMetre);
        PutBig32(phys, pixelsPerMetre);
        // The unit byte 1 says that the numbers are per metre.
        phys.push_back(1);
        chunk("pHYs", phys);
    }
    chunk("IEND", {});
    return b;
}

// A JPEG up to its scan header, with a density in dots per inch (0: none stated).
Bytes Jpeg(uint16_t width, uint16_t height, uint16_t dpi) {
    // The last byte of this run is the density unit: 1 for dots an inch, 0 when no density is
    // stated.
    Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J',
            'F',  'I',  'F',  0,    1, 1,  static_cast<uint8_t>(dpi > 0 ? 1 : 0)};
    // The horizontal and vertical density follow, high byte first, then two zeros for a thumbnail
    // of no size.
    b.insert(b.end(), {static_cast<uint8_t>(dpi >> 8), static_cast<uint8_t>(dpi),
                       static_cast<uint8_t>(dpi >> 8), static_cast<uint8_t>(dpi), 0, 0});
    // One quantisation table. Its length of 67 counts the two length bytes, one table number and
    // the 64 entries added on the next line.
    b.insert(b.end(), {0xFF, 0xDB, 0, 67, 0});
    b.insert(b.end(), 64, 1);
    // The frame header gives the height before the width. Swapping them would go unnoticed with a
    // square picture, so the rows that use this builder are twice as wide as high.
    b.insert(b.end(),
             {0xFF, 0xC0, 0, 11, 8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
              static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, 1, 0x11, 0});
    // The scan header is followed at once by the end marker. There is no picture data, which is
    // enough for measuring but not for decoding.
    b.insert(b.end(), {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0, 0xFF, 0xD9});
    return b;
}

// A one-strip grey TIFF; resolution in dots per inch when dpi > 0.
Bytes Tiff(uint16_t width, uint16_t height, uint32_t dpi) {
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    // Nine entries describe the picture and three more its resolution.
    const uint32_t entries = dpi > 0 ? 12 : 9;
    // The directory starts at 8 and takes a two-byte count, 12 bytes an entry and a four-byte
    // link. With 12 entries it ends at 158, the two fractions take 16 bytes, and the pixels start
    // at 174.
    const uint32_t ifdEnd = 8 + 2 + entries * 12 + 4;
    const uint32_t rationals = ifdEnd;
    const uint32_t pixels = rationals + 16;
    // Entries must be in ascending tag order. The rows per strip equal the height, which makes the
    // picture a single strip.
    std::vector<Entry> list = {{256, 3, 1, width}, {257, 3, 1, height}, {258, 3, 1, 8},
                               {259, 3, 1, 1},     {262, 3, 1, 1},      {273, 4, 1, pixels},
                               {277, 3, 1, 1},     {278, 3, 1, height}, {279, 4, 1, 0}};
    // Index 8 is the strip's byte count, left at 0 in the list above. The resolution entries are
    // added behind it, so the index holds in both cases.
    list[8].value = static_cast<uint32_t>(width) * height;
    if (dpi > 0)
        list.insert(list.end(),
                    {{282, 5, 1, rationals}, {283, 5, 1, rationals + 8}, {296, 3, 1, 2}});
    Bytes b{'I', 'I', 42, 0};
    Put32(b, 8);
    Put16(b, entries);
    for (const Entry& e : list) {
        Put16(b, e.tag);
        Put16(b, e.type);
        Put32(b, e.count);
        // Values of 16 bits are written as 32. In little-endian order the value lies in the first
        // two bytes, where a reader of a short looks.
        Put32(b, e.value);
    }
    Put32(b, 0);
    // Both fractions are dpi / 1. They are written even when no entry points to them, so the pixel
    // offset needs no special case.
    for (int i = 0; i < 2; ++i) {
        Put32(b, dpi);
        Put32(b, 1);
    }
    // Fills the rest with mid grey up to the exact end of the strip.
    b.resize(pixels + static_cast<size_t>(width) * height, 0x80);
    return b;
}

// A placeable metafile of one rectangle in a box of the given size at 1440 units an inch.
Bytes Metafile(int16_t right, int16_t bottom) {
    Bytes records;
    // The rectangle record takes its corners in reverse order: bottom, right, top, left.
    const int16_t rectangle[] = {bottom, right, 0, 0};
    // Record sizes count 16-bit words: two for the size, one for the function and four parameters
    // make 7. The closing record has no parameters and takes 3.
    Put32(records, 7);
    Put16(records, 0x041B);
    for (int16_t v : rectangle)
        Put16(records, static_cast<uint16_t>(v));
    Put32(records, 3);
    Put16(records, 0);
    Bytes b;
    Put32(b, 0x9AC6CDD7);
    const uint16_t header[] = {
        0, 0, 0, static_cast<uint16_t>(right), static_cast<uint16_t>(bottom), 1440};
    // The check word is the exclusive or of the words before it. It starts with the two halves of
    // the key and takes in the header in the loop; the reserved zero after it would change
    // nothing.
    uint16_t check = 0xCDD7 ^ 0x9AC6;
    for (uint16_t v : header) {
        Put16(b, v);
        check ^= v;
    }
    Put32(b, 0);
    Put16(b, check);
    // Nine header words plus the 7 and 3 of the two records make 19.
    const uint32_t words = 9 + static_cast<uint32_t>(records.size() / 2);
    Put16(b, 1);
    Put16(b, 9);
    Put16(b, 0x0300);
    Put32(b, words);
    Put16(b, 0);
    // The size in words of the largest record, here the rectangle.
    Put32(b, 7);
    Put16(b, 0);
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

class ImageHandlersTest : public testing::Test {
protected:
    void SetUp() override { RegisterImageHandlerKinds(); }
    // The creators, the ".lv" hooks and the search roots belong to the process and not to a test,
    // so they are put back here whatever the test has set.
    void TearDown() override {
        UT_FactoryTable<ImageFileHandler>::ResetForTest();
        SetLvHooks({});
        SetSearchRoots(UT_StringList());
    }

    // Names read back from stored records are looked for below the search roots only.
    void RootAtTheFolder() const {
        UT_StringList roots;
        (void)roots.Append(dir_.string());
        SetSearchRoots(roots);
    }

    std::string Write(const std::string& name, const Bytes& bytes) const {
        const fs::path path = dir_ / name;
        // Lets a name such as "disc/art/star.rdc" bring its folders with it.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    std::string WriteText(const std::string& name, const std::string& text) const {
        return Write(name, Bytes(text.begin(), text.end()));
    }

    struct Info {
        int32_t result, a, b;
        double width, height;
    };
    // The result starts zeroed, so an output that GetInfo leaves alone reads as 0 and not as a
    // random number.
    static Info Measure(ImageFileHandler& handler) {
        Info info{};
        info.result = handler.GetInfo(info.a, info.b, info.width, info.height);
        return info;
    }

    // The handlers only pass the image on to the renderer; one without a file of its own, so
    // the renderer records no file name.
    Image image_;
    // Must stay declared before dir_, which is initialised from it.
    const test_support::TempFolder folder_{"qmhandlers"};
    const fs::path dir_ = folder_.Path();
};

TEST_F(ImageHandlersTest, RasterFilesMeasureByPixelsAndResolution) {
    struct Row {
        const char* name;
        Bytes bytes;
        int32_t a, b;
        double width, height; // micrometres
    };
    // Files that state no resolution are taken at 72 dots an inch, so 144 pixels give 2 inches or
    // 50800 micrometres. At 150 an inch, 30 pixels give 0.2 inch, which is 5080.
    const Row rows[] = {
        {"none.png", Png(144, 72, 0), 144, 72, 50800, 25400},
        {"300dpi.png", Png(300, 150, 11811), 300, 150, 25400.3, 12700.2},
        {"none.jpg", Jpeg(36, 18, 0), 36, 18, 12700, 6350},
        {"150dpi.jpg", Jpeg(30, 15, 150), 30, 15, 5080, 2540},
        {"none.tif", Tiff(72, 36, 0), 72, 36, 25400, 12700},
        {"200dpi.tif", Tiff(40, 20, 200), 40, 20, 5080, 2540},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RasterImageHandler handler(FileName(Write(row.name, row.bytes)));
        const Info info = Measure(handler);
        EXPECT_EQ(info.result, 1) << RD_error();
        EXPECT_EQ(info.a, row.a);
        EXPECT_EQ(info.b, row.b);
        // The tolerance takes up the rounding of 300 dots an inch to a whole number of pixels a
        // metre.
        EXPECT_NEAR(info.width, row.width, 0.5);
        EXPECT_NEAR(info.height, row.height, 0.5);
    }
}

TEST_F(ImageHandlersTest, UnreadableRasterMeasuresAsTheHundredMillimetreSquare) {
    // In order: text under a picture's name, a file that ends inside the signature, a file that
    // does not exist, and no name.
    const std::string files[] = {WriteText("junk.png", "not an image"),
                                 Write("cut.png", Bytes{0x89, 'P', 'N', 'G'}),
                                 (dir_ / "missing.tif").string(), ""};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        RasterImageHandler raster{FileName(file)};
        PhotoCdImageHandler photoCd{FileName(file)};
        for (ImageFileHandler* handler :
             {static_cast<ImageFileHandler*>(&raster), static_cast<ImageFileHandler*>(&photoCd)}) {
            const Info info = Measure(*handler);
            // The result of 0 tells the caller that the size is a fallback. The outputs are still
            // filled in: 100 mm a side, with 10 and 10 for the whole numbers.
            EXPECT_EQ(info.result, 0);
            EXPECT_EQ(info.width, 100000.0);
            EXPECT_EQ(info.height, 100000.0);
            EXPECT_EQ(info.a, 10);
            EXPECT_EQ(info.b, 10);
        }
    }
}

TEST_F(ImageHandlersTest, PhotoCdMeasuresItsUprightBaseImageAndFlashPixFallsBack) {
    using rendara::PhotoCdLayout;
    // The pack is just long enough to hold the base image, with grey for its contents.
    Bytes pack(PhotoCdLayout::kBaseEnd, 0x80);
    const std::string signature = "PCD_IPI";
    std::copy(signature.begin(), signature.end(), pack.begin() + PhotoCdLayout::kSignatureOffset);
    pack[PhotoCdLayout::kOrientationOffset] = 3; // a quarter turn: stored on its side
    PhotoCdImageHandler photoCd(FileName(Write("scan.pcd", pack)));
    const Info info = Measure(photoCd);
    EXPECT_EQ(info.result, 1) << RD_error();
    // The picture is stored 768 wide and 512 high; the quarter turn swaps the sides.
    EXPECT_EQ(info.a, 512);
    EXPECT_EQ(info.b, 768);
    // Taken at 72 dots an inch, as with other pictures that state no resolution.
    EXPECT_NEAR(info.width, 512 / 72.0 * 25400, 1e-6);
    EXPECT_NEAR(info.height, 768 / 72.0 * 25400, 1e-6);

    // A FlashPix preview is a compound file the engine does not decode.
    RasterImageHandler preview(
        FileName(Write("proxies/scan.fpx", Bytes{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1})));
    // The preview gets the same fallback as an unreadable file, and the engine's error text names
    // the format as the reason.
    const Info fallback = Measure(preview);
    EXPECT_EQ(fallback.result, 0);
    EXPECT_EQ(fallback.width, 100000.0);
    EXPECT_NE(std::string(RD_error()).find("FlashPix"), std::string::npos) << RD_error();
}

TEST_F(ImageHandlersTest, EngineDocumentsMeasureByTheirHeaderLine) {
    struct Row {
        const char* text;
        double width, height;
        int32_t a, b;
    };
    // The four numbers are two corners in millimetres. "10 20 110 220" is 100 by 200 mm, or 100000
    // by 200000 micrometres, and a comment line may stand before the header. The whole numbers are
    // rounded, 0.4 to 0 and 0.5 to 1, and 1e300 is held at the largest 32-bit value. Without a
    // header the size is zero, not the raster fallback.
    const Row rows[] = {
        {"#[document 0 0 210 297\n", 210000, 297000, 210, 297},
        {"% a comment\n#[document 10 20 110 220\n#[page\n", 100000, 200000, 100, 200},
        {"#[document 0 0 0.4 0.5\n", 400, 500, 0, 1},
        {"#[document 0 0 1e300 5\n", 1e303, 5000, 2147483647, 5},
        {"no header at all\n", 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const FileName rdd(WriteText("doc.rdd", row.text));
        const FileName cwp(WriteText("doc.cwp", row.text));
        RdDocumentImageHandler document(rdd);
        CwpImageHandler old(cwp);
        for (ImageFileHandler* handler :
             {static_cast<ImageFileHandler*>(&document), static_cast<ImageFileHandler*>(&old)}) {
            const Info info = Measure(*handler);
            EXPECT_DOUBLE_EQ(info.width, row.width);
            EXPECT_DOUBLE_EQ(info.height, row.height);
            EXPECT_EQ(info.a, row.a);
            EXPECT_EQ(info.b, row.b);
        }
    }
    RdDocumentImageHandler document(FileName(WriteText("o.rdd", "#[document 10 20 110 220\n")));
    (void)Measure(document);
    // The origin is the box's first corner, 10 and 20 mm. It is looked at after measuring, which
    // is when the header is read.
    EXPECT_EQ(document.OriginX(), 10000.0);
    EXPECT_EQ(document.OriginY(), 20000.0);
}

TEST_F(ImageHandlersTest, ClipArtLoadsByItsResolvedPathAndMeasuresItsBox) {
    WriteText("disc/art/star.rdc", "#dim 5 10 35 50\nnewpath();\n");
    UT_StringList roots;
    (void)roots.Append((dir_ / "disc").string());
    SetSearchRoots(roots);
    const FileName below((dir_ / "disc/art/star.rdc").string());
    // The file lies below a search root, so its name is kept relative to that root. Open has to
    // resolve it again to find the file.
    ASSERT_TRUE(below.IsRelative());

    ClipArtImageHandler clipArt(below);
    ASSERT_EQ(clipArt.Open(), 1) << RD_error();
    const Info info = Measure(clipArt);
    // The box runs from 5, 10 to 35, 50 mm, which leaves 30 by 40.
    EXPECT_EQ(info.width, 30000.0);
    EXPECT_EQ(info.height, 40000.0);
    EXPECT_EQ(info.a, 30);
    EXPECT_EQ(info.b, 40);
    EXPECT_EQ(clipArt.OriginX(), 5000.0);
    EXPECT_EQ(clipArt.OriginY(), 10000.0);
    // Opening again lets go of the first load; a copy loads its own when opened.
    EXPECT_EQ(clipArt.Open(), 1);
    const std::unique_ptr<ImageFileHandler> copy = clipArt.Clone();
    // Copying carries over the file name but not the loaded drawing.
    EXPECT_FALSE(static_cast<ClipArtImageHandler&>(*copy).IsLoaded());

    // One file has a different kind's header and the other does not exist. Both fail to open and
    // measure as a square of 1 mm, not the 100 mm of the raster kinds.
    for (const std::string& bad :
         {WriteText("plain.rdc", "#[document 0 0 1 1\n"), (dir_ / "none.rdc").string()}) {
        SCOPED_TRACE(bad);
        ClipArtImageHandler missing{FileName(bad)};
        EXPECT_EQ(missing.Open(), 0);
        const Info none = Measure(missing);
        EXPECT_EQ(none.width, 1000.0);
        EXPECT_EQ(none.height, 1000.0);
        EXPECT_EQ(none.a, 1);
        EXPECT_EQ(none.b, 1);
    }
}

// Every kind asks the gate with the path it is about to open; a refused file measures as one
// that cannot be read.
TEST_F(ImageHandlersTest, FilesTheGateRefusesAreNeverOpened) {
    // The gate is a plain function pointer, so its lambda can capture nothing and has to record
    // into a static. The clear on the next line covers a repeated run in one process.
    static std::vector<std::string> asked;
    asked.clear();
    const std::string png = Write("a.png", Png(144, 72, 0));
    const std::string rdd = WriteText("a.rdd", "#[document 0 0 210 297\n");
    const std::string rdc = WriteText("a.rdc", "#dim 5 10 35 50\nnewpath();\n");
    const std::string wmf = Write("a.wmf", Metafile(1440, 720));
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "let through");
        // The plus sign turns the lambda into a function pointer, so that both arms of the
        // conditional have a common type with nullptr.
        SetImageFileGate(refused ? +[](const std::string& path) {
            asked.push_back(path);
            return false;
        }
                                 : nullptr);
        RasterImageHandler raster{FileName(png)};
        RdDocumentImageHandler document{FileName(rdd)};
        ClipArtImageHandler clipArt{FileName(rdc)};
        // The metafile source loads in its constructor, while the other handlers wait until they
        // are measured or opened.
        const MetafileSource metafile{FileName(wmf)};
        EXPECT_EQ(Measure(raster).width, refused ? 100000.0 : 50800.0);
        EXPECT_EQ(Measure(document).width, refused ? 0.0 : 210000.0);
        EXPECT_EQ(clipArt.Open(), refused ? 0 : 1);
        EXPECT_EQ(metafile.IsLoaded(), !refused);
    }
    // TearDown does not touch the gate, so it is removed here.
    SetImageFileGate(nullptr);
    // The refusing gate alone records paths, so each file appears once. The metafile comes first
    // because it was asked for at construction.
    EXPECT_EQ(asked, (std::vector<std::string>{wmf, png, rdd, rdc}));
}

TEST_F(ImageHandlersTest, EachKindDrawsThroughItsRendererOperation) {
    const FileName file("/pics/any");
    ImageSource noSource;
    const struct {
        std::unique_ptr<ImageFileHandler> handler;
        const char* call; // null: draws nothing and answers 0
    } rows[] = {
        {std::make_unique<GenericImageHandler>(file), nullptr},
        {std::make_unique<RasterImageHandler>(file), "DrawRasterImage"},
        {std::make_unique<RdDocumentImageHandler>(file), "DrawEngineDocument"},
        {std::make_unique<CwpImageHandler>(file), "DrawEngineDocument"},
        {std::make_unique<PhotoCdImageHandler>(file), "DrawPhotoCdImage"},
        {std::make_unique<LvImageHandler>(file), "DrawLvImage"},
        {std::make_unique<ClipArtImageHandler>(file), "DrawClipArt"},
        {std::make_unique<ImageSourceHandler>(), nullptr},
    };
    // The shape is given as a corner and a size. The log shows two corners in millimetres, so 1000
    // + 30000 becomes 31 and 2000 + 40000 becomes 42.
    const RectangleShape drawn(1000, 2000, 30000, 40000);
    const RectangleShape imageRect(0, 0, 10000, 10000);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.handler->TypeId());
        // A new renderer for each row keeps the log down to the calls of one handler.
        RecordingPageRenderer renderer;
        const int32_t result =
            row.handler->Draw(image_, drawn, imageRect, nullptr, renderer, PassedStyle());
        if (row.call == nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(renderer.Log(), "");
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(renderer.Log(), std::string(row.call) + " 1 mm 2 mm 31 mm 42 mm 1\n");
            // The style pointer has to arrive at the renderer as it was passed in.
            EXPECT_EQ(renderer.imageStyle, PassedStyle());
        }
    }
}

TEST_F(ImageHandlersTest, FactoryMakesEveryKindByItsNumberAndNoneAddsToTheScript) {
    // SetUp has registered the kinds already; doing it again must leave each number with its kind.
    RegisterImageHandlerKinds();
    auto& factory = UT_FactoryTable<ImageFileHandler>::Shared();
    for (int32_t type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        const std::unique_ptr<ImageFileHandler> handler = factory.Create(type);
        ASSERT_NE(handler, nullptr);
        EXPECT_EQ(handler->TypeId(), type);
        std::ostringstream script;
        int context = 0;
        EXPECT_EQ(handler->WriteScript(&context, script, image_), 0);
        EXPECT_EQ(script.str(), "");
        // A copy keeps its kind except for the cached metafile, whose copy is a plain image-source
        // handler that shares the source.
        EXPECT_EQ(handler->Clone()->TypeId(),
                  type == static_cast<int32_t>(ImageHandlerType::CachedMetafile)
                      ? static_cast<int32_t>(ImageHandlerType::ImageSource)
                      : type);
    }
    // The kinds are numbered 0 to 8, so 9 is the first number without a creator.
    EXPECT_EQ(factory.Create(9), nullptr);
}

// ".lv" hooks that count what is asked of them.
struct LvCalls {
    int opened = 0, closed = 0, duplicated = 0;
};
// The hooks capture nothing, so their counts live at namespace scope and are cleared before use.
LvCalls lvCalls;
// Only the addresses matter: they serve as handles that can be told apart.
int lvHandles[4];

TEST_F(ImageHandlersTest, LvFilesGoThroughTheHooksWhenThereAreAny) {
    // Constructing and measuring without hooks must work too. Opening fails and the size is the
    // 100 mm fallback.
    LvImageHandler unhooked(FileName("/pics/a.lv"));
    EXPECT_EQ(unhooked.Open(), 0);
    EXPECT_EQ(Measure(unhooked).width, 100000.0);

    lvCalls = {};
    LvHooks hooks;
    hooks.open = [](const FileName&) -> void* { return &lvHandles[lvCalls.opened++ % 4]; };
    hooks.close = [](void*) { ++lvCalls.closed; };
    // Duplicates are handed out from the far end of the array and opened handles from the front,
    // so a copy's handle cannot equal the original's here.
    hooks.duplicate = [](void*) -> void* { return &lvHandles[3 - lvCalls.duplicated++ % 4]; };
    hooks.info = [](void*, int32_t& a, int32_t& b, double& width, double& height) {
        a = 3;
        b = 4;
        width = 3000;
        height = 4000;
    };
    SetLvHooks(hooks);
    {
        LvImageHandler handler(FileName("/pics/a.lv"));
        // The constructor already opens the file.
        EXPECT_EQ(lvCalls.opened, 1);
        EXPECT_EQ(handler.Open(), 1);
        // Opening again closes the handle from the constructor, so that it does not leak.
        EXPECT_EQ(lvCalls.closed, 1);
        const Info info = Measure(handler);
        EXPECT_EQ(info.result, 1);
        EXPECT_EQ(info.width, 3000.0);
        EXPECT_EQ(info.b, 4);
        const LvImageHandler copy(handler);
        EXPECT_EQ(lvCalls.duplicated, 1);
        // A copy must have a handle of its own, because each handler closes what it holds.
        EXPECT_NE(copy.Handle(), handler.Handle());
    }
    // One close came from the reopening and one each from the copy and the original as they went
    // out of scope.
    EXPECT_EQ(lvCalls.closed, 3);
}

// A source that writes a small file for each rendering, or fails to.
class CountingSource : public ImageSource {
public:
    int renders = 0;
    bool fails = false;
    int32_t changed = 0;
    double width = 20000, height = 10000;
    std::vector<std::string> paths;
    // Set by a test that wants to see the destructor run. The flag has to outlive the source.
    bool* deleted = nullptr;

    ~CountingSource() override {
        if (deleted != nullptr)
            *deleted = true;
    }
    // A value unrelated to the width, so that a test can tell where GetInfo took its whole number
    // from.
    int32_t WholeWidth() const override { return 57; }
    double Width() const override { return width; }
    double Height() const override { return height; }
    int32_t HasChanged() const override { return changed; }
    bool RenderToFile(const std::string& path, int32_t px, int32_t py, float, float) override {
        ++renders;
        paths.push_back(path);
        // A failing render still leaves a file with text in it, as an interrupted write would. The
        // handler then has something to clean up.
        std::ofstream(path) << (fails ? "" : "bitmap ") << px << 'x' << py;
        return !fails;
    }
};

TEST_F(ImageHandlersTest, SourceIsRenderedAgainOnlyWhenTheOutputNeedsMore) {
    bool deleted = false;
    // The handlers take ownership of the source. The raw pointer stays usable as long as one of
    // them holds it.
    auto* source = new CountingSource;
    source->deleted = &deleted;
    const RectangleShape imageRect(0, 0, 20000, 10000);
    const RectangleShape smaller(0, 0, 10000, 5000);
    const RectangleShape larger(0, 0, 40000, 20000);
    std::string last;
    {
        ImageSourceHandler handler(source);
        RecordingPageRenderer renderer; // 300 dots an inch
        auto draw = [&](const RectangleShape& drawn) {
            renderer.calls.clear();
            const int32_t result =
                handler.Draw(image_, drawn, imageRect, nullptr, renderer, nullptr);
            // Ties the return value to the drawing: 1 exactly when one renderer call was made, 0
            // when there was none.
            EXPECT_EQ(static_cast<size_t>(result), renderer.calls.size()) << "1 only when drawn";
            return renderer.calls.size();
        };
        // The first drawing renders and draws at once.
        EXPECT_EQ(draw(imageRect), 1u);
        const std::string bitmap = handler.RenderPath();
        EXPECT_EQ(handler.GetImageFileName().FullPath(), bitmap);
        std::string text;
        std::getline(std::ifstream(bitmap), text);
        // At 300 dots an inch, 20 mm are 236.2 pixels and 10 mm are 118.1, rounded to 236 and 118.
        EXPECT_EQ(text, "bitmap 236x118");

        EXPECT_EQ(draw(imageRect) + draw(smaller), 2u);
        // The bitmap is large enough for the same size and for a smaller one, so neither asks the
        // source again.
        EXPECT_EQ(source->renders, 1);
        EXPECT_EQ(draw(larger), 1u);
        // Twice the size needs about 472 by 236 pixels, more than the bitmap has, so the source
        // renders once more.
        EXPECT_EQ(source->renders, 2);
        EXPECT_EQ(handler.RenderPath(), bitmap) << "one bitmap file, rewritten";
        source->changed = 1;
        EXPECT_EQ(draw(smaller) + draw(smaller), 2u);
        // This source never lowers its changed flag, so both drawings render: two more, which
        // makes 4.
        EXPECT_EQ(source->renders, 4);

        // A failed rendering draws nothing and leaves no file to be drawn later.
        source->fails = true;
        EXPECT_EQ(draw(imageRect), 0u);
        EXPECT_FALSE(fs::exists(bitmap));
        // The path is cleared along with the file. If it stayed, a later drawing could take the
        // missing bitmap for a usable one.
        EXPECT_EQ(handler.RenderPath(), "");
        source->fails = false;
        source->changed = 0;
        // The source no longer says it has changed, yet the drawing renders, because the failure
        // left no bitmap to reuse.
        EXPECT_EQ(draw(imageRect), 1u);
        last = handler.RenderPath();
        EXPECT_TRUE(fs::exists(last));

        // Reopening (the image is loaded again) forgets the rendering.
        EXPECT_EQ(handler.Open(), 1);
        // Open deletes the bitmap as well as forgetting it, and the next drawing makes a new one.
        EXPECT_FALSE(fs::exists(last));
        EXPECT_EQ(draw(imageRect), 1u);
        last = handler.RenderPath();

        // The copy shares the source but not the bitmap. If two handlers held the same file, the
        // first to go would delete it from under the other.
        const ImageSourceHandler copy(handler);
        EXPECT_EQ(copy.Source(), source);
        EXPECT_EQ(copy.RenderPath(), "");
        EXPECT_TRUE(copy.GetImageFileName().IsEmpty());
    }
    EXPECT_FALSE(fs::exists(last)) << "the bitmap goes with its handler";
    EXPECT_TRUE(deleted) << "the last handler lets go of the source";
}

TEST_F(ImageHandlersTest, ReplacingTheSourceDeletesTheOldRendering) {
    ImageSourceHandler handler(new CountingSource);
    RecordingPageRenderer renderer;
    const RectangleShape rect(0, 0, 20000, 10000);
    EXPECT_EQ(handler.Draw(image_, rect, rect, nullptr, renderer, nullptr), 1);
    const std::string old = handler.RenderPath();
    ASSERT_TRUE(fs::exists(old));
    // The old bitmap shows the old source, so it has to go at once and not at the next drawing.
    handler.SetSource(new CountingSource);
    EXPECT_FALSE(fs::exists(old));
    int32_t a = 0, b = 0;
    double width = 0, height = 0;
    EXPECT_EQ(handler.GetInfo(a, b, width, height), 1);
    // The whole number comes from WholeWidth, the width in micrometres from Width.
    EXPECT_EQ(a, 57);
    EXPECT_EQ(width, 20000.0);
    EXPECT_EQ(handler.IsInfoFixed(), 0);
}

TEST_F(ImageHandlersTest, MetafileIsMeasuredAndDrawnFromABitmapThatGoesWithTheHandler) {
    // One inch by half an inch.
    const std::string wmf = Write("chart.wmf", Metafile(1440, 720));
    std::unique_ptr<ImageFileHandler> handler = Image::CreateFileHandler(FileName(wmf));
    ASSERT_NE(handler, nullptr);
    ASSERT_EQ(handler->TypeId(), static_cast<int32_t>(ImageHandlerType::CachedMetafile));
    auto& metafile = dynamic_cast<CachedMetafileHandler&>(*handler);
    auto* source = dynamic_cast<MetafileSource*>(metafile.Source());
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->IsLoaded());
    // The source keeps the metafile's name. The handler's image file name turns into that of the
    // bitmap once something is drawn.
    EXPECT_EQ(source->MetafileName().FullPath(), wmf);
    EXPECT_EQ(handler->Open(), 1);
    const Info info = Measure(*handler);
    EXPECT_NEAR(info.width, 25400.0, 1e-6);
    EXPECT_NEAR(info.height, 12700.0, 1e-6);

    RecordingPageRenderer renderer;
    // At 4 pixels a millimetre, 25.4 mm make 101.6 pixels and 12.7 mm make 50.8, rounded to 102
    // and 51.
    renderer.pixelsPerMillimetre = 4.0;
    const RectangleShape rect(0, 0, 25400, 12700);
    EXPECT_EQ(handler->Draw(image_, rect, rect, nullptr, renderer, nullptr), 1);
    EXPECT_EQ(renderer.calls.size(), 1u);
    const std::string bitmap = handler->GetImageFileName().FullPath();
    // The drawing must go to a separate file, since the handler deletes its bitmap at the end and
    // the metafile belongs to the user.
    ASSERT_NE(bitmap, wmf);
    RD_ImageFileInfo drawn{};
    ASSERT_EQ(RD_image_file_info(bitmap.c_str(), &drawn), 1) << RD_error();
    EXPECT_EQ(drawn.pixelsX, 102);
    EXPECT_EQ(drawn.pixelsY, 51);

    // A copy draws the same source into a bitmap of its own.
    const std::unique_ptr<ImageFileHandler> copy = handler->Clone();
    ASSERT_EQ(copy->TypeId(), static_cast<int32_t>(ImageHandlerType::ImageSource));
    EXPECT_EQ(static_cast<ImageSourceHandler&>(*copy).Source(), source);
    // The copy holds the source too, so it can still draw after the first handler has gone. Only
    // that handler's bitmap goes with it.
    handler.reset();
    EXPECT_FALSE(fs::exists(bitmap));
    EXPECT_TRUE(fs::exists(wmf));
    EXPECT_EQ(copy->Draw(image_, rect, rect, nullptr, renderer, nullptr), 1);
    EXPECT_EQ(renderer.calls.size(), 2u);

    // The source read again (here a larger picture under the same name): the bitmap made from
    // the old one is not drawn again.
    auto& sourceHandler = static_cast<ImageSourceHandler&>(*copy);
    Write("chart.wmf", Metafile(2880, 720));
    // Without a root above the file, the name read back from the stored record would not be found.
    RootAtTheFolder();
    coll::MemoryBinaryStream stored;
    ASSERT_TRUE(source->WriteVersioned(stored).IsOk());
    coll::MemoryBinaryStream reread(stored.Data());
    // Reading into the same object replaces the metafile while the handler keeps its pointer. The
    // handler therefore has to learn from the source, not from a new pointer, that its bitmap is
    // out of date.
    ASSERT_TRUE(source->ReadVersioned(reread).IsOk());
    EXPECT_EQ(copy->Draw(image_, rect, rect, nullptr, renderer, nullptr), 1);
    RD_ImageFileInfo again{};
    ASSERT_EQ(RD_image_file_info(sourceHandler.RenderPath().c_str(), &again), 1) << RD_error();
    EXPECT_EQ(again.pixelsX, 203) << "twice the width of the old picture, 50.8 mm at 4 a mm";

    // A cloned source has a metafile of its own.
    UT_ReferenceResolver resolver;
    const std::unique_ptr<ImageSource> twin = source->Clone(resolver);
    EXPECT_EQ(twin->TypeCode(), 2);
    // The twin has the size of the metafile as it was last read, 2880 units or two inches.
    EXPECT_NEAR(twin->Width(), 50800.0, 1e-6);
}

TEST_F(ImageHandlersTest, MetafileHandlerStoresTheMetafileNameAndRereadsIt) {
    RootAtTheFolder();
    const std::string wmf = Write("chart.wmf", Metafile(720, 720));
    CachedMetafileHandler written(new MetafileSource(FileName(wmf)));
    coll::MemoryBinaryStream out;
    ASSERT_TRUE(written.WriteVersioned(out).IsOk());

    coll::MemoryBinaryStream in(out.Data());
    CachedMetafileHandler read;
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    EXPECT_EQ(read.MetafileName().FullPath(), wmf);
    // Nothing has been drawn yet, so the image file name is that of the metafile itself.
    EXPECT_EQ(read.GetImageFileName().FullPath(), wmf);
    ASSERT_NE(read.Source(), nullptr);
    // Reading makes a new source from the stored name; it does not look up the one that is still
    // alive.
    EXPECT_NE(read.Source(), written.Source());
    // 720 units at 1440 an inch are half an inch, 12700 micrometres.
    EXPECT_NEAR(read.Source()->Width(), 12700.0, 1e-6);
}

TEST_F(ImageHandlersTest, CopiedMetafileHandlerReadsBackWithoutItsSource) {
    const std::string wmf = Write("chart.wmf", Metafile(720, 720));
    coll::MemoryBinaryStream out;
    {
        auto* source = new MetafileSource(FileName(wmf));
        source->SetFileName(FileName("/book.qmk/Sources", 1));
        // The temporary handler ends with this statement, which leaves the copy as the sole holder
        // of the source. Being a plain image-source handler, the copy reads back in the form of
        // that class and not as a metafile name.
        const std::unique_ptr<ImageFileHandler> copy = CachedMetafileHandler(source).Clone();
        ASSERT_TRUE(copy->WriteVersioned(out).IsOk());
    }
    // The source ended with the copy, so the reference in the stored bytes has nothing left to
    // find.
    EXPECT_EQ(ImageSource::ClassRegistry().Size(), 0u);
    coll::MemoryBinaryStream in(out.Data());
    ImageSourceHandler read;
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    // The read succeeds all the same and leaves the handler without a source, which Open then
    // reports with 0.
    EXPECT_EQ(read.Source(), nullptr);
    EXPECT_EQ(read.Open(), 0);
}

TEST_F(ImageHandlersTest, UnreadableMetafileMeasuresNothingAndDrawsNothing) {
    const std::string wmf = WriteText("broken.wmf", "not a metafile");
    CachedMetafileHandler handler(new MetafileSource(FileName(wmf)));
    EXPECT_EQ(static_cast<MetafileSource*>(handler.Source())->Problem(),
              WU_MetafileProblem::NotPlaceable);
    // A source that failed to load has no size, and the raster fallback of 100 mm is not used
    // here.
    EXPECT_EQ(Measure(handler).width, 0.0);
    RecordingPageRenderer renderer;
    const RectangleShape rect(0, 0, 10000, 10000);
    EXPECT_EQ(handler.Draw(image_, rect, rect, nullptr, renderer, nullptr), 0);
    EXPECT_EQ(renderer.Log(), "");
    EXPECT_EQ(handler.RenderPath(), "");
    // Cleaning up after the failed drawing must not touch the metafile itself.
    EXPECT_TRUE(fs::exists(wmf));
}

} // namespace
