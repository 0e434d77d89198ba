/*
 * Tests WU_Metafile from loading to drawing, with small metafiles that MetafileBuilder assembles
 * byte by byte in memory. A test loads the bytes and then either plays them on a recording
 * surface, which lists the drawing calls as text, or renders them and looks at the pixels.
 * Expected numbers follow from the picture's box and the rectangle it is played into, so changing
 * either one means working out the strings again. Damaged input has its own table, where each case
 * must be refused with a given problem and leave nothing drawn. The last test loads the seed
 * metafiles and can also write them to a folder.
 */
#include "MetafileTestSupport.h"

#include "BasicTesting/TempFolder.h"
#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Metafile.h"
#include "WindowsUtility/WU_RecordingSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using wmf::MetafileBuilder;
using namespace wmf::colour;

namespace {

// Opens in binary mode so that no byte is translated on the way in. A file that cannot be opened
// gives an empty vector, which is why the caller checks the size before it reads any field.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads four bytes, lowest first, and does no bounds check: `at + 3` must lie inside `b`. The top
// byte is widened to unsigned before its shift, because a value of 128 or more would otherwise be
// shifted into the sign bit of an int.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Plays into `rect` on a recording device of one pixel per unit.
std::vector<std::string> Played(const WU_Metafile& metafile, const UT_IntRect& rect) {
    WU_RecordingSurface surface;
    WU_DeviceContext context(DeviceMetrics::ForRaster(WU_DeviceKind::Image, 1000, 1000, 96, 24),
                             &surface);
    // A failed play is reported but does not stop here, so the caller still gets the calls made up
    // to that point. They are returned by value and outlive the local surface.
    EXPECT_TRUE(metafile.Play(context, rect));
    return surface.Calls();
}

// Matches a whole call exactly, anywhere in the list. It says nothing about the order of calls or
// how often one occurs.
bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

} // namespace

TEST(Metafile, SizeComesFromTheBoundingBoxAndUnitsPerInch) {
    WU_Metafile metafile;
    // The box is 1440 units wide at 1440 units per inch, so one inch, and sizes are in
    // micrometres: 25400. The height is 720 / 1440 = half an inch, or 12700.
    ASSERT_EQ(metafile.LoadBytes(MetafileBuilder().Placeable(0, 0, 1440, 720, 1440)),
              WU_MetafileProblem::None);
    EXPECT_DOUBLE_EQ(metafile.Width(), 25400.0);
    EXPECT_DOUBLE_EQ(metafile.Height(), 12700.0);

    const test_support::TempFolder folder("qm-metafile");
    const std::filesystem::path file = folder.Path("size.wmf");
    // The box does not start at zero here: 620 - (-100) = 720 units across and 410 - 50 = 360
    // down, at 720 per inch, which gives the same inch by half inch. The left edge is stored in 16
    // bits, so it only works if the loader reads it as signed.
    const auto bytes = MetafileBuilder().Placeable(-100, 50, 620, 410, 720);
    // The stream is a temporary that closes, and so flushes, at the end of this statement. The
    // whole file is therefore on disk before the constructor below reads it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    const WU_Metafile loaded(file.string());
    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_EQ(loaded.FileName(), file.string());
    EXPECT_DOUBLE_EQ(loaded.Width(), 25400.0);
    EXPECT_DOUBLE_EQ(loaded.Height(), 12700.0);

    // Loading by constructor reports failure through the object's state: a missing file leaves a
    // problem to ask for, and an empty name leaves the metafile not loaded.
    WU_Metafile missing("/nonexistent/picture.wmf");
    EXPECT_EQ(missing.Problem(), WU_MetafileProblem::CannotOpen);
    EXPECT_FALSE(WU_Metafile("").IsLoaded());
}

TEST(Metafile, SavesAsA24BitBitmapWithShapesInPlace) {
    // A red square over the left half, a blue triangle at the right, on 1440 x 720 units.
    const auto bytes = MetafileBuilder()
                           .Pen(5, 0, 0)
                           .Brush(0, kRed)
                           .Select(0)
                           .Select(1)
                           .Rectangle(0, 0, 720, 720)
                           .Brush(0, kBlue)
                           .Select(2)
                           .Points(wmf::Polygon, {{960, 120}, {1440, 120}, {1440, 600}})
                           .Placeable(0, 0, 1440, 720, 1440);
    // The builder above does not track object slots, so its numbers follow the order of creation:
    // the pen is 0, the red brush 1 and the blue brush 2. The blue brush must be selected before
    // the triangle, or that would be filled red.
    WU_Metafile metafile;
    ASSERT_EQ(metafile.LoadBytes(bytes), WU_MetafileProblem::None);
    const test_support::TempFolder folder("qm-metafile");
    const std::filesystem::path file = folder.Path("picture.bmp");
    // 1440 x 720 units go into 300 x 150 pixels, so 4.8 units make one pixel. The square ends at x
    // = 720 / 4.8 = 150, and the triangle's corners fall on (200, 25), (300, 25) and (300, 125).
    ASSERT_TRUE(metafile.SaveAsBitmap(file.string(), 300, 150, 96, 96));

    const std::vector<uint8_t> bmp = ReadAll(file);
    // The 14-byte file header and the 40-byte information header must be present before the fields
    // below are read, since U32 does not check its range.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(U32(bmp, 18), 300u);
    EXPECT_EQ(U32(bmp, 22), 150u);
    EXPECT_EQ(bmp[28], 24);
    // Resolution is stored in pixels per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
    EXPECT_EQ(U32(bmp, 38), 3780u);
    EXPECT_EQ(U32(bmp, 42), 3780u);
    // 300 pixels of 3 bytes make 900, already a multiple of four, so these rows carry no padding.
    // Another width might need some.
    const size_t stride = 900;
    // The pixel offset is taken from the header rather than assumed. This exact size check also
    // keeps the lookups below inside the vector.
    ASSERT_EQ(bmp.size(), U32(bmp, 10) + stride * 150);
    auto pixel = [&](int x, int y) {
        // Rows are stored from the bottom up, so y = 0 is the last row in the file, at index 149.
        const size_t at = U32(bmp, 10) + (149 - y) * stride + x * 3;
        // The file keeps blue, green, red. Turning them round puts red in the low byte, the order
        // of the colour constants.
        return U32(std::vector<uint8_t>{bmp[at + 2], bmp[at + 1], bmp[at], 0}, 0);
    };
    struct Case {
        int x, y;
        uint32_t rgb; // red in the low byte
    };
    // The points sit close to the edges, where a scaling error would show: x = 149 is the last red
    // column and 150 the first white one. The triangle's slanted side runs along y = x - 175, so
    // (290, 110) is inside, as 110 < 115, while (205, 110) is well below it and stays white.
    for (const Case& c :
         {Case{0, 0, kRed}, Case{149, 149, kRed}, Case{150, 75, 0xFFFFFF}, Case{295, 30, kBlue},
          Case{290, 110, kBlue}, Case{205, 110, 0xFFFFFF}, Case{299, 149, 0xFFFFFF}}) {
        EXPECT_EQ(pixel(c.x, c.y), c.rgb) << c.x << "," << c.y;
    }

    // Both refusals come back as false: a metafile that was never loaded, and a width of zero.
    EXPECT_FALSE(WU_Metafile().SaveAsBitmap(file.string(), 300, 150, 96, 96));
    EXPECT_FALSE(metafile.SaveAsBitmap(file.string(), 0, 150, 96, 96));
}

// Each case adds a few records to an empty builder, wraps them in the same box and looks for the
// calls it expects among all those played.
TEST(Metafile, RecordsPlayThroughTheMapping) {
    using Build = std::function<MetafileBuilder(MetafileBuilder)>;
    struct Case {
        const char* what;
        // Takes and returns the builder by value. The chained methods return a reference to the
        // lambda's own parameter, so the result has to be copied out before that parameter goes
        // away.
        Build build;
        std::vector<std::string> expected; // each among the calls
    };
    // The box (100, 100, 500, 300) into (0, 0, 400, 200): one unit is one pixel.
    const std::vector<Case> cases = {
        {"rectangle",
         [](auto b) { return b.Rectangle(100, 100, 200, 150); },
         {"Rectangle 0 0 100 50"}},
        {"ellipse",
         [](auto b) {
             // The record lists bottom, right, top, left: the box is (400, 200) to (500, 300), and
             // taking off the origin of 100 gives 300 100 400 200.
             return b.Words(wmf::Ellipse, {300, 500, 200, 400});
         },
         {"Ellipse 300 100 400 200"}},
        {"pen width follows the mapping",
         [](auto b) { return b.Pen(0, 3, kRed).Select(0); },
         {"SetPen solid 3 #ff0000"}},
        {"hatched brush",
         [](auto b) { return b.Brush(2, kBlue, 4).Select(0); },
         {"SetBrush hatched cross #0000ff"}},
        {"polyline",
         [](auto b) {
             return b.Points(wmf::Polyline, {{100, 100}, {150, 120}});
         },
         {"Polyline 0 0, 50 20"}},
        {"line",
         [](auto b) {
             // Position records hold y before x. {110, 120} is the point (120, 110), which lands
             // on pixel (20, 10).
             return b.Words(wmf::MoveTo, {110, 120}).Words(wmf::LineTo, {130, 140});
         },
         {"MoveTo 20 10", "LineTo 40 30"}},
        {"clip inside save and restore",
         [](auto b) {
             // The clip is also stored bottom, right, top, left, and -1 restores the most recently
             // saved state.
             return b.Words(wmf::SaveDc, {})
                 .Words(wmf::IntersectClipRect, {200, 200, 100, 100})
                 .Words(wmf::RestoreDc, {-1});
         },
         {"IntersectClip 0 0 100 100", "Restore"}},
        {"winding rule",
         [](auto b) { return b.Words(wmf::SetPolyFillMode, {2}); },
         {"SetFillRule winding"}},
        {"window moved by the metafile",
         [](auto b) {
             // With the origin moved to (0, 0) the rectangle lands at pixel 0. Under the box's own
             // origin it would start at -100.
             return b.Words(wmf::SetWindowOrg, {0, 0}).Rectangle(0, 0, 10, 10);
         },
         {"Rectangle 0 0 10 10"}},
        {"quarter arc as one curve",
         [](auto b) {
             // The words are end point, start point and box, each with y first: from (400, 200) to
             // (300, 100) round a circle of radius 100 about (300, 200). That is the quarter from
             // the right-hand point up to the top. The control points lie 0.5523 of the radius
             // along the tangents, so the first one has y = 100 - 55.23 = 44.77 on the device.
             return b.Words(wmf::Arc, {100, 300, 200, 400, 300, 400, 100, 200});
         },
         {"PolyBezier 300 100, 300 44.77152501692066, 255.22847498307934 0, 200 0"}},
        {"block filled with the brush, no bitmap",
         [](auto b) {
             // The first two words are the raster operation, low half first. Height 20 comes
             // before width 40, and the last two words are the target's y and x.
             return b.Words(wmf::DibBitBlt, {0x0021, 0x00F0, 0, 0, 0, 20, 40, 100, 100});
         },
         {"SetPen null 0 #000000", "Rectangle 0 0 40 20"}},
        {"bitmap stretched",
         [](auto b) { return b.StretchBitmap(100, 100, 40, 20, 2, 1, kRed); },
         {"StretchBand 0 0 40 20 from 24 bits 0 2x1"}},
    };
    for (const Case& c : cases) {
        WU_Metafile metafile;
        // A metafile that fails to load ends the whole test, so the cases after it do not run. A
        // missing call below is only reported, and the loop goes on.
        ASSERT_EQ(metafile.LoadBytes(c.build(MetafileBuilder()).Placeable(100, 100, 500, 300)),
                  WU_MetafileProblem::None)
            << c.what;
        const auto calls = Played(metafile, UT_IntRect{0, 0, 400, 200});
        for (const std::string& call : c.expected) {
            EXPECT_TRUE(Contains(calls, call)) << c.what << ": no " << call;
        }
    }
}

TEST(Metafile, FiguresMadeOfCurvesAndJoinedPolygons) {
    WU_Metafile metafile;
    // The pie's words are end point (100, 50), start point (50, 0) and the box, each with y first.
    // The polypolygon starts with its number of polygons and the size of each, and only then lists
    // the points, x first.
    ASSERT_EQ(metafile.LoadBytes(MetafileBuilder()
                                     .Words(wmf::Pie, {50, 100, 0, 50, 100, 100, 0, 0})
                                     .Words(wmf::PolyPolygon,
                                            {2, 3, 3, 0, 0, 90, 0, 0, 90, 10, 10, 50, 10, 10, 50})
                                     .Placeable(0, 0, 100, 100, 100)),
              WU_MetafileProblem::None);
    const auto calls = Played(metafile, UT_IntRect{0, 0, 100, 100});
    // The pie from the top point round counter-clockwise to the right-hand point: three
    // quarters of the disc, closed through the centre, counter-clockwise on the device.
    const auto pie = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        // The pie is recognised by its first point, the top of the circle. The triangles start at
        // 0 0 and 10 10, so they cannot be mistaken for it.
        return c.starts_with("Polygon 50 0,");
    });
    ASSERT_NE(pie, calls.end());
    EXPECT_TRUE(pie->ends_with(", 100 50, 50 50")) << *pie;
    EXPECT_NE(pie->find("0 50"), std::string::npos) << "passes the left-hand point";
    // Two triangles filled as one figure without an outline, then outlined one by one.
    ASSERT_GE(calls.size(), 8u);
    // Counts back from the end, so the pie's many points do not matter. The size check above keeps
    // the iterator from going before the start.
    const std::vector<std::string> tail(calls.end() - 8, calls.end());
    // In the joined polygon each triangle returns to its own first point. The link from (0, 0) to
    // (10, 10) is then drawn once each way, counting the closing side, and encloses no area. It
    // would show as a line if outlined, which is why the pen is null for the fill and the outlines
    // follow separately with a null brush.
    const std::vector<std::string> expected = {
        "SetPen null 0 #000000",   "Polygon 0 0, 90 0, 0 90, 0 0, 10 10, 50 10, 10 50, 10 10",
        "SetPen solid 0 #000000",  "SetBrush null",
        "Polygon 0 0, 90 0, 0 90", "Polygon 10 10, 50 10, 10 50",
        "SetBrush solid #ffffff",  "Restore"};
    EXPECT_EQ(tail, expected);
}

TEST(Metafile, PlayingLeavesTheCallersContextAsItWas) {
    // Saved twice and never restored, with the window moved and the clip narrowed inside.
    WU_Metafile metafile;
    ASSERT_EQ(metafile.LoadBytes(MetafileBuilder()
                                     .Words(wmf::SaveDc, {})
                                     .Words(wmf::SaveDc, {})
                                     .Words(wmf::SetWindowOrg, {40, 40})
                                     .Words(wmf::IntersectClipRect, {50, 50, 0, 0})
                                     .Placeable(0, 0, 100, 100, 100)),
              WU_MetafileProblem::None);
    WU_RecordingSurface surface;
    // Kept as the reference for the comparison below. The metafile's box has the same size as the
    // rectangle, so one unit is one pixel.
    const DeviceMetrics before = DeviceMetrics::ForRaster(WU_DeviceKind::Image, 100, 100, 96, 24);
    WU_DeviceContext context(before, &surface);
    ASSERT_TRUE(metafile.Play(context, UT_IntRect{0, 0, 100, 100}));
    const DeviceMetrics& after = context.Metrics();
    EXPECT_EQ(after.mappingMode, before.mappingMode);
    EXPECT_EQ(after.windowOrigin, before.windowOrigin);
    EXPECT_EQ(after.windowExtent, before.windowExtent);
    EXPECT_EQ(after.clipBox, before.clipBox);
    const auto& calls = surface.Calls();
    // The records save twice and restore nothing, so the counts only agree if Play itself undoes
    // whatever is still saved at the end.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Save"),
              std::count(calls.begin(), calls.end(), "Restore"));
}

// Text goes to the surface through the mapping, in the selected font and text colour, decoded
// from Windows-1252; restoring a saved state brings back its colour and alignment.
TEST(Metafile, TextDrawsInTheSelectedFontAndColour) {
    WU_Metafile metafile;
    // Font and text records both occur in two forms here: a negative and a positive height, and
    // the TextOut and ExtTextOut records. Colours are two words with red in the low byte of the
    // first and blue in the second, so {0x00FF, 0} is red and {0, 0x00FF} is blue.
    ASSERT_EQ(metafile.LoadBytes(MetafileBuilder()
                                     .Font(-12, "Arial", 700, true)
                                     .Select(0)
                                     .Words(wmf::SetTextColor, {0x00FF, 0})
                                     .TextOut(10, 20, "Caf\xE9 \x80\x81")
                                     .Words(wmf::SaveDc, {})
                                     .Words(wmf::SetTextColor, {0, 0x00FF})
                                     .Words(wmf::SetTextAlign, {24})
                                     .Text(30, 40, "Hi")
                                     .Words(wmf::RestoreDc, {-1})
                                     .Font(10, "", 0)
                                     .Select(1)
                                     .Text(5, 6, "x")
                                     .Placeable(0, 0, 100, 100, 100)),
              WU_MetafileProblem::None);
    std::vector<std::string> texts;
    for (const std::string& call : Played(metafile, UT_IntRect{0, 0, 200, 200})) {
        if (call.starts_with("Text ")) {
            texts.push_back(call);
        }
    }
    // 100 units go into 200 pixels, so positions and heights double: (10, 20) becomes 20 40 and a
    // height of 12 becomes 24. Byte E9 turns into the UTF-8 pair C3 A9 and 80 into the euro sign,
    // while 81 has no character in Windows-1252 and becomes a question mark. The last line is red
    // and top-aligned again because of the restore, and its weight of 0 comes out as 400.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Text 20 40 top \"Caf\xC3\xA9 \xE2\x82\xAC?\" Arial 24 700 italic #ff0000",
                         "Text 60 80 baseline \"Hi\" Arial 24 700 italic #0000ff",
                         "Text 10 12 top \"x\"  20 400 upright #ff0000",
                     }));
}

// On an image the glyphs land inside the box their font and position give, in the text
// colour, and nothing is drawn outside it.
TEST(Metafile, TextDrawsOnImagesInsideItsBox) {
    WU_Metafile metafile;
    ASSERT_EQ(metafile.LoadBytes(MetafileBuilder()
                                     .Font(-40, "Arial")
                                     .Select(0)
                                     .Words(wmf::SetTextColor, {0, 0x00FF})
                                     .TextOut(10, 10, "HH")
                                     .Placeable(0, 0, 200, 100, 96)),
              WU_MetafileProblem::None);
    WU_CairoImageSurface image(200, 100);
    WU_DeviceContext context(image.Metrics(96), &image);
    ASSERT_TRUE(metafile.Play(context, UT_IntRect{0, 0, 200, 100}));
    // Two capitals 40 pixels high with their cell's top at (10, 10): about 58 pixels wide, the
    // capitals from y = 17 down to the baseline near y = 46.
    const UT_IntRect box{10, 10, 80, 50};
    const UT_Colour blue(0, 0, 255, 255);
    const UT_Colour white(255, 255, 255, 255);
    int inside = 0;
    int outside = 0;
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (int32_t x = 0; x < image.Width(); ++x) {
            const UT_Colour pixel = image.PixelAt(x, y);
            if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
                // Only pure blue counts, so smoothed edge pixels blended with the background are
                // left out. Outside the box the rule is stricter: any pixel that is not pure white
                // is an error.
                inside += pixel == blue ? 1 : 0;
            } else {
                outside += pixel == white ? 0 : 1;
            }
        }
    }
    // A low floor rather than an exact count, because the number of fully covered pixels depends
    // on the font in use.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST(Metafile, DamagedMetafilesAreRefusedWhole) {
    using P = WU_MetafileProblem;
    // Wraps the records in a valid box and declares four object slots unless told otherwise, so
    // the cases differ only in the damage they add.
    auto placeable = [](MetafileBuilder b, uint16_t objects = 4) {
        return b.Placeable(0, 0, 100, 100, 100, objects);
    };
    // A good record before each damage: nothing at all may be drawn from a refused file.
    const MetafileBuilder good = MetafileBuilder().Rectangle(0, 0, 50, 50);
    auto truncated = placeable(good);
    // Cuts into the six-byte end record while the header still states the full size.
    truncated.resize(truncated.size() - 4);
    auto withoutKey = placeable(good);
    withoutKey[0] = 0;
    auto headerSize = placeable(good);
    // The placeable header takes 22 bytes and the standard header follows. Its own size is the
    // word at offset 2, which should be 9.
    headerSize[22 + 2] = 8;
    auto hugeSize = placeable(good);
    // Offset 9 is the top byte of the 32-bit file size, so the claimed size becomes more than two
    // thousand million words.
    hugeSize[22 + 9] = 0x7F;
    auto noEnd = MetafileBuilder(good).Placeable(0, 0, 100, 100, 100);
    // Drops the end record and lowers the stated size to match, from 9 + 7 + 3 = 19 words to 16.
    // Without that change the file would be refused as cut short, not for its missing end.
    noEnd.resize(noEnd.size() - 6);
    noEnd[22 + 6] -= 3; // the size without the end record
    auto badBitmap = placeable(MetafileBuilder(good).StretchBitmap(0, 0, 10, 10, 2, 2, kRed));
    // Counted from the end of the file: 6 bytes of end record, 16 of pixels (two rows of 8) and
    // the 40-byte bitmap header, in which the bit depth is at offset 14. The bitmap must stay the
    // last record for this to hit the right byte.
    badBitmap[badBitmap.size() - 6 - 16 - 40 + 14] = 7; // 7 bits per pixel

    MetafileBuilder deepSaves(good);
    // Runs one time more than the limit, so the last save is the one that goes too deep.
    for (int i = 0; i <= WU_MaxMetafileSaveDepth; ++i) {
        deepSaves.Words(wmf::SaveDc, {});
    }

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        P problem;
    };
    // Every copy starts from `good`, so a valid rectangle comes before the damaged record.
    // Select(4) is just past a table of four, whose slots are 0 to 3. The pattern with 64 rows of
    // 2 bytes would need 128 bytes, but its record holds only one word of them.
    const std::vector<Case> cases = {
        {"empty", {}, P::NotPlaceable},
        {"no placeable key", withoutKey, P::NotPlaceable},
        {"placeable header cut short",
         std::vector<uint8_t>(withoutKey.begin(), withoutKey.begin() + 4), P::NotPlaceable},
        {"key and nothing else", {0xD7, 0xCD, 0xC6, 0x9A, 0}, P::TooShort},
        {"zero units per inch", MetafileBuilder(good).Placeable(0, 0, 100, 100, 0), P::BadBounds},
        {"empty box", MetafileBuilder(good).Placeable(0, 0, 0, 100, 100), P::BadBounds},
        {"reversed box", MetafileBuilder(good).Placeable(100, 0, 0, 100, 100), P::BadBounds},
        {"wrong header size", headerSize, P::BadHeader},
        {"file cut short", truncated, P::TooShort},
        {"size field far past the data", hugeSize, P::TooLarge},
        {"record of size zero", placeable(MetafileBuilder(good).Sized(wmf::Rectangle, 0, {})),
         P::RecordSize},
        {"record running past the end",
         placeable(MetafileBuilder(good).Sized(wmf::Rectangle, 900, {0, 0, 0, 0, 0, 0, 0, 0})),
         P::RecordSize},
        {"rectangle short of parameters",
         placeable(MetafileBuilder(good).Words(wmf::Rectangle, {1, 2})), P::RecordSize},
        {"polygon count past its record",
         placeable(MetafileBuilder(good).Words(wmf::Polygon, {500, 0, 0, 10, 10})), P::RecordCount},
        {"polypolygon sizes past their points",
         placeable(MetafileBuilder(good).Words(wmf::PolyPolygon, {2, 60000, 60000, 0, 0})),
         P::RecordCount},
        {"text longer than its record",
         placeable(MetafileBuilder(good).Words(wmf::ExtTextOut, {0, 0, 400, 0, 0x4141})),
         P::RecordCount},
        {"short text record longer than its record",
         placeable(MetafileBuilder(good).Words(wmf::TextOut, {400, 0x4141, 0, 0})), P::RecordCount},
        {"clipped text short of its rectangle",
         placeable(MetafileBuilder(good).Words(wmf::ExtTextOut, {0, 0, 0, 4, 1, 2})),
         P::RecordSize},
        {"back colour short of its colour",
         placeable(MetafileBuilder(good).Words(wmf::SetBkColor, {0x00FF})), P::RecordSize},
        {"pattern brush without its bitmap",
         placeable(MetafileBuilder(good).Words(wmf::DibCreatePatternBrush, {5, 0, 40, 0})),
         P::Bitmap},
        {"old-style pattern rows past the record",
         placeable(
             MetafileBuilder(good).Words(wmf::CreatePatternBrush, {0, 8, 64, 2, 0x0101, 0, 0, 0, 0,
                                                                   0, 0, 0, 0, 0, 0, 0, 0xFF})),
         P::Bitmap},
        {"old-style pattern short of its header",
         placeable(MetafileBuilder(good).Words(wmf::CreatePatternBrush, {0, 8, 8, 2})),
         P::RecordSize},
        {"text colour short of its colour",
         placeable(MetafileBuilder(good).Words(wmf::SetTextColor, {0x00FF})), P::RecordSize},
        {"select beyond the table", placeable(MetafileBuilder(good).Select(4)), P::ObjectIndex},
        {"select of an empty slot", placeable(MetafileBuilder(good).Select(0)), P::ObjectIndex},
        {"select after delete",
         placeable(MetafileBuilder(good).Brush(0, kRed).Words(wmf::DeleteObject, {0}).Select(0)),
         P::ObjectIndex},
        {"more objects than declared",
         placeable(MetafileBuilder(good).Brush(0, kRed).Brush(0, kRed), 1), P::ObjectTable},
        {"no object table at all", placeable(MetafileBuilder(good).Pen(0, 1, 0), 0),
         P::ObjectTable},
        {"zero window extent", placeable(MetafileBuilder(good).Words(wmf::SetWindowExt, {0, 10})),
         P::Extent},
        {"damaged bitmap", badBitmap, P::Bitmap},
        {"no end record", noEnd, P::NoEnd},
        {"states saved too deeply", placeable(deepSaves), P::TooDeep},
    };
    for (const Case& c : cases) {
        WU_Metafile metafile;
        // The exact problem is compared, so a file that is refused for another reason also fails
        // its case.
        EXPECT_EQ(metafile.LoadBytes(c.bytes), c.problem) << c.what;
        EXPECT_FALSE(metafile.IsLoaded()) << c.what;
        EXPECT_EQ(metafile.Width(), 0.0) << c.what;
        // The rectangle in front of the damage must not survive either: a refused file keeps no
        // commands and no size.
        EXPECT_TRUE(metafile.Program().commands.empty()) << c.what;
        EXPECT_FALSE(WU_MetafileProblemText(c.problem).empty()) << c.what;
        WU_RecordingSurface surface;
        WU_DeviceContext context(DeviceMetrics::ForRaster(WU_DeviceKind::Image, 100, 100, 96, 24),
                                 &surface);
        EXPECT_FALSE(metafile.Play(context, UT_IntRect{0, 0, 100, 100})) << c.what;
        // Not even a save may reach the surface, so Play has to refuse before it touches the
        // context.
        EXPECT_TRUE(surface.Calls().empty()) << c.what;
    }
}

// The seeds of the fuzz target load and play; QM_WRITE_METAFILE_SEEDS=<folder> writes them.
TEST(Metafile, SeedsLoadAndDraw) {
    const char* folder = std::getenv("QM_WRITE_METAFILE_SEEDS");
    for (const auto& [name, bytes] : wmf::MetafileSeeds()) {
        WU_Metafile metafile;
        // A seed that does not load ends the test before it is written, so it never reaches the
        // folder.
        ASSERT_EQ(metafile.LoadBytes(bytes), WU_MetafileProblem::None) << name;
        EXPECT_FALSE(Played(metafile, UT_IntRect{0, 0, 200, 200}).empty()) << name;
        // Without the variable nothing is written. The folder must already exist, since opening a
        // stream does not create one.
        if (folder != nullptr) {
            std::ofstream(std::filesystem::path(folder) / (name + ".wmf"), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
    }
}
