// Every drawing operation written as script parses and renders in the engine: one page each,
// rendered to pixels, with sample pixels checked.

#include "rd/FrameCombination.h"
#include "rd/ScriptWriterDevice.h"

#include "BasicTesting/TempFolder.h"
#include "FileStorage/FileName.h"
#include "Graphic/Image.h"
#include "Graphic/ImageHandlers.h"
#include "Graphic/Palette.h"
#include "Graphic/PaletteColour.h"
#include "RenderTesting.h"
#include "Shape/ShapeKinds.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "StyleTesting/StyleFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace style_attr;
namespace fs = std::filesystem;
using render_testing::Capture;

// A 24-bit BMP of one colour, 10 x 10 pixels at 100 dots an inch (2.54 mm a side).
std::string SolidBmp(uint8_t r, uint8_t g, uint8_t b) {
    const int side = 10;
    // BMP rows are padded to a multiple of four bytes: 30 bytes of pixels take 32, so the file has
    // 54 + 320 = 374.
    const int rowBytes = (side * 3 + 3) / 4 * 4;
    std::string bytes(54 + rowBytes * side, '\0');
    // BMP numbers are stored with the low byte first, whatever the machine's own order.
    const auto put32 = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>(v >> (8 * i));
        }
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    // The pixels start after the file header of 14 bytes and the information header of 40.
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, static_cast<uint32_t>(rowBytes * side));
    // The resolution is given in pixels a metre: 3937 x 0.0254 is 100 dots an inch.
    put32(38, 3937);
    put32(42, 3937);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(y) * rowBytes + x * 3;
            // BMP keeps a pixel as blue, green, red. The order of the rows does not matter with a
            // single colour.
            bytes[at] = static_cast<char>(b);
            bytes[at + 1] = static_cast<char>(g);
            bytes[at + 2] = static_cast<char>(r);
        }
    }
    return bytes;
}

bool Red(const uint8_t* p) {
    // The limits leave room for rounding in colour conversion, yet a pixel can satisfy only one of
    // the four tests.
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}
bool Green(const uint8_t* p) {
    return p[0] < 60 && p[1] > 200 && p[2] < 60;
}
bool Blue(const uint8_t* p) {
    return p[0] < 60 && p[1] < 60 && p[2] > 200;
}
bool White(const uint8_t* p) {
    return p[0] > 245 && p[1] > 245 && p[2] > 245;
}

class RoundTripTest : public style_testing::StyleFixture {
protected:
    void SetUp() override {
        StyleFixture::SetUp();
        RegisterImageHandlerKinds();
        // The colours need a scheme to hold their values, and the palette becomes the current one
        // only when it is filled.
        ASSERT_TRUE(palette_.AddScheme("Day").IsOk());
        Add("Red", UT_Colour(255, 0, 0, 255), red_);
        Add("Green", UT_Colour(0, 255, 0, 255), green_);
        Add("Blue", UT_Colour(0, 0, 255, 255), blue_);
        SetCurrentPalette(&palette_);
    }
    void TearDown() override {
        // The current palette is a program-wide pointer to a member of this fixture, so it is
        // cleared before the fixture is destroyed.
        SetCurrentPalette(nullptr);
        UT_FactoryTable<ImageFileHandler>::ResetForTest();
        StyleFixture::TearDown();
    }
    void Add(const char* name, const UT_Colour& colour, int32_t& id) {
        // AddColour fills in the id, which SetValue needs on the next line and the styles later
        // refer to.
        ASSERT_TRUE(palette_.AddColour(name, Palette::NoCell, Palette::NoCell, id).IsOk());
        ASSERT_TRUE(palette_.SetValue(id, PaletteColour(colour, 0.0f)).IsOk());
    }
    static PaletteColourRef Ref(int32_t id) {
        PaletteColourRef reference;
        reference.firstId = id;
        return reference;
    }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const fs::path path = dir_ / name;
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // anyone gets the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    // One page of 50 x 50 mm at 5 pixels a millimetre, without antialiasing.
    std::string PageScript(const std::function<void(OutputDevice&)>& draw) {
        // Device parameters come first, then document and page, and only then the drawing. It goes
        // into slot 0, which is put on the page before the page ends.
        std::ostringstream out;
        ScriptWriterDevice device(out);
        device.BeginDevice(render_testing::kCaptureDevice);
        device.SetAntialias(0);
        // 127 dots an inch are 127 / 25.4 = 5 pixels a millimetre, which makes the 50 mm page 250
        // pixels wide.
        device.SetDoubleParam("resolution", 127);
        device.EndDevice();
        // Lengths are thousandths of a millimetre here and in the shapes and styles below, while
        // the samples are taken in millimetres.
        device.BeginDocument(50000, 50000);
        device.BeginPage("1");
        device.WriteComment("one drawing operation");
        device.OpResetObjects();
        device.SetClipDepth(0);
        draw(device);
        device.SlotToPage();
        device.EndPage();
        device.EndDocument();
        EXPECT_TRUE(device.DetachStream());
        return out.str();
    }

    // Must stay above `dir_`, which is initialised from it; the folder lasts as long as the
    // fixture, so the images can be read while scripts run.
    const test_support::TempFolder folder_{"rdroundtrip"};
    const fs::path dir_ = folder_.Path();
    Palette palette_{8, 10};
    int32_t red_ = 0;
    int32_t green_ = 0;
    int32_t blue_ = 0;
};

// `draw` writes the operation into the script; `check` sees only the rendered pixels.
struct PageRow {
    const char* name;
    std::function<void(OutputDevice&)> draw;
    std::function<void(const Capture&)> check;
};

TEST_F(RoundTripTest, EveryDrawingOperationRendersInTheEngine) {
    // The rectangle takes its fill from SecondColour and its outline from ThirdColour, with
    // RenderLength as the outline's width, here 2 mm.
    Style filled("Filled", nullptr, "");
    filled.SetPaletteColour(SecondColour, Ref(green_));
    filled.SetPaletteColour(ThirdColour, Ref(blue_));
    filled.SetMeasure(RenderLength, 2000);
    Style red("Red", nullptr, "");
    red.SetPaletteColour(MainColour, Ref(red_));
    Style blue("Blue", nullptr, "");
    // With a RenderLength the circle is drawn as a ring; `red` has none, and its ellipse comes out
    // filled.
    blue.SetPaletteColour(MainColour, Ref(blue_));
    blue.SetMeasure(RenderLength, 2000);
    Style line("Line", nullptr, "");
    line.SetPaletteColour(ThirdColour, Ref(green_));
    line.SetMeasure(RenderLength, 1000);
    Style soft("Soft", nullptr, "");
    soft.SetMeasure(FrameMeasure, 5000);

    Image picture{FileName(Write("red.bmp", SolidBmp(255, 0, 0)))};
    Image document{FileName(Write("blue.rdd", "#[document 0 0 10 10\n"
                                              "#[page 1\n"
                                              "gc_color(0,0,1);\n"
                                              "rect(0,0,10,10);\n"
                                              "page:=draw(path());\n"
                                              "#]page\n"
                                              "#]document\n"))};
    const RealRect square(10000, 10000, 40000, 40000);
    const RectangleShape squareShape(square);
    const RectangleShape pictureSize(0, 0, 2540, 2540);

    // The lambdas hold the styles and images above by reference, so the rows are valid only inside
    // this test.
    const PageRow rows[] = {
        {"styled rectangle", [&](OutputDevice& d) { d.DrawStyledRectangle(square, &filled); },
         [](const Capture& c) {
             // The outline lies inside the rectangle, from 10 to 12 mm at the left and 38 to 40 mm
             // at the top: 10.8 and 39.2 hit it, 9 is outside.
             EXPECT_TRUE(Green(c.AtMm(25, 25)));
             EXPECT_TRUE(Blue(c.AtMm(10.8, 25)));
             EXPECT_TRUE(Blue(c.AtMm(25, 39.2)));
             EXPECT_TRUE(White(c.AtMm(9, 25)));
         }},
        {"styled ellipse",
         [&](OutputDevice& d) { d.DrawStyledEllipse(RealPoint(25000, 25000), 20000, 10000, &red); },
         [](const Capture& c) {
             // The half axes are 20 and 10 mm, so x runs from 5 to 45 and y from 15 to 35. The
             // point (7, 32) is within that box but outside the curve, (18/20)² + (7/10)² = 1.3,
             // which tells an ellipse from a rectangle.
             EXPECT_TRUE(Red(c.AtMm(25, 25)));
             EXPECT_TRUE(Red(c.AtMm(7, 25)));
             EXPECT_TRUE(White(c.AtMm(25, 37)));
             EXPECT_TRUE(White(c.AtMm(7, 32)));
         }},
        {"styled circle",
         [&](OutputDevice& d) { d.DrawStyledCircle(RealPoint(25000, 25000), 15000, &blue); },
         [](const Capture& c) {
             // A ring from 13 to 15 mm around (25, 25): both blue samples lie 14 mm from the
             // centre, the last one 16.
             EXPECT_TRUE(Blue(c.AtMm(39, 25)));
             EXPECT_TRUE(Blue(c.AtMm(25, 11)));
             EXPECT_TRUE(White(c.AtMm(25, 25)));
             EXPECT_TRUE(White(c.AtMm(41, 25)));
         }},
        {"styled line",
         [&](OutputDevice& d) {
             d.DrawStyledLine(RealPoint(5000, 25000), RealPoint(45000, 25000), &line);
         },
         [](const Capture& c) {
             // The line is 1 mm wide and covers y from 24.5 to 25.5; it ends at x = 45, so 47 lies
             // past its end.
             EXPECT_TRUE(Green(c.AtMm(25, 25)));
             EXPECT_TRUE(White(c.AtMm(25, 27)));
             EXPECT_TRUE(White(c.AtMm(47, 25)));
         }},
        {"thin outline", [&](OutputDevice& d) { d.DrawThinOutline(square); },
         [](const Capture& c) {
             // The line may be a single pixel wide, so the samples are taken right on the edges,
             // and dark is enough.
             EXPECT_LT(c.AtMm(10, 25)[0], 100);
             EXPECT_LT(c.AtMm(25, 40)[0], 100);
             EXPECT_TRUE(White(c.AtMm(25, 25)));
         }},
        {"framed image with a soft edge",
         [&](OutputDevice& d) {
             d.DrawFramedImage(picture, square, pictureSize, squareShape, &soft, ImageDrawing::File,
                               1);
         },
         [](const Capture& c) {
             // The fade is 5 mm wide: 15.5 lies 5.5 mm inside the outline and is full red. Closer
             // to the edge the white paper shows through, raising the green value, more at 10.5
             // than at 13.
             EXPECT_TRUE(Red(c.AtMm(25, 25)));
             EXPECT_TRUE(Red(c.AtMm(15.5, 25)));
             // Fading out towards the outline.
             EXPECT_GT(c.AtMm(10.5, 25)[1], 150);
             EXPECT_GT(c.AtMm(10.5, 25)[1], c.AtMm(13, 25)[1]);
             EXPECT_TRUE(White(c.AtMm(9, 25)));
         }},
        {"framed image clipped by an ellipse",
         [&](OutputDevice& d) {
             d.DrawFramedImage(picture, square, pictureSize,
                               EllipseShape(RealPoint(25000, 25000), 15000, 10000), nullptr,
                               ImageDrawing::File, 0);
         },
         [](const Capture& c) {
             // The picture fills the square but shows only within half axes of 15 and 10 mm: x =
             // 11 is 14 mm from the centre and inside, y = 37 is 12 mm away and cut off. (11, 11)
             // is a corner of the square.
             EXPECT_TRUE(Red(c.AtMm(25, 25)));
             EXPECT_TRUE(Red(c.AtMm(11, 25)));
             EXPECT_TRUE(White(c.AtMm(25, 37)));
             EXPECT_TRUE(White(c.AtMm(11, 11)));
         }},
        {"engine document",
         [&](OutputDevice& d) {
             d.DrawFramedImage(document, RealRect(20000, 20000, 40000, 40000),
                               RectangleShape(0, 0, 10000, 10000),
                               RectangleShape(RealRect(20000, 20000, 40000, 40000)), nullptr,
                               ImageDrawing::EngineDocument, 1);
         },
         [](const Capture& c) {
             // The document's page of 10 x 10 mm is enlarged to 20 x 20; the sample near the top
             // left corner shows that it fills the whole target.
             EXPECT_TRUE(Blue(c.AtMm(30, 30)));
             EXPECT_TRUE(Blue(c.AtMm(21, 39)));
             EXPECT_TRUE(White(c.AtMm(15, 30)));
         }},
        {"rectangle clip and a placed image",
         [&](OutputDevice& d) {
             d.DrawRectangleClip(RealRect(20000, 20000, 30000, 30000), &red);
             d.DrawImageFile(picture, RealRect(0, 0, 50000, 50000), pictureSize);
         },
         [](const Capture& c) {
             // The image covers the whole page, so the white samples outside 20 to 30 mm can only
             // come from the clip.
             EXPECT_TRUE(Red(c.AtMm(25, 25)));
             EXPECT_TRUE(White(c.AtMm(15, 15)));
             EXPECT_TRUE(White(c.AtMm(35, 25)));
         }},
        {"text colour",
         [&](OutputDevice& d) {
             d.SetTextColour(&blue);
             d.SetFontScale(30);
             d.OpFont("Liberation Sans");
             d.MoveTo(RealPoint(10000, 15000));
             const uint16_t codes[] = {72, 72};
             // One advance for two glyphs: it is the step from the first to the second.
             const float advances[] = {15.0f};
             d.OpGlyphs(codes, advances, 0, false);
         },
         [](const Capture& c) {
             // Enough blue pixels for large letters, and none with much red and little blue, as a
             // colour left over from another style would give.
             EXPECT_GT(c.CountWhere(Blue), 200);
             EXPECT_EQ(c.CountWhere([](const uint8_t* p) { return p[0] > 100 && p[2] < 100; }), 0);
         }},
        {"a child frame composed over its parent",
         [&](OutputDevice& d) {
             d.DrawStyledRectangle(square, &red);
             // From here drawing goes into the child's slot, and the parent's red square stays
             // untouched until ComposeChild lays the child over it.
             d.SetClipDepth(1);
             d.DrawStyledRectangle(RealRect(20000, 20000, 30000, 30000), &blue);
             d.ComposeChild(nullptr, 0);
         },
         [](const Capture& c) {
             EXPECT_TRUE(Blue(c.AtMm(25, 25)));
             // Red beside the child's square shows that the child's empty area does not cover the
             // parent.
             EXPECT_TRUE(Red(c.AtMm(15, 15)));
             EXPECT_TRUE(White(c.AtMm(5, 5)));
         }},
    };
    for (const PageRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Script and capture are new for each row, and RunScript resets the engine, so no
        // operation depends on the one before.
        const std::string script = PageScript(row.draw);
        Capture capture;
        ASSERT_TRUE(render_testing::RunScript(script, capture)) << RD_error() << "\n" << script;
        EXPECT_EQ(RD_warning_count(), 0) << RD_warning(0);
        // Asserted before the samples are read: with no page the pixel buffer would be empty, and
        // a wrong width would shift each position.
        ASSERT_EQ(capture.pages, 1);
        ASSERT_EQ(capture.columns, 250);
        row.check(capture);
    }
}

} // namespace
