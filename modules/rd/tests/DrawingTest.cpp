// The drawing operations of page items, written as script: the exact statements of styled
// shapes and lines, strokes and dashes, framed images with a soft edge, clips and text colour.

#include "rd/ScriptWriterDevice.h"

#include "FileStorage/FileName.h"
#include "Graphic/Image.h"
#include "Graphic/ImageHandlers.h"
#include "Graphic/Palette.h"
#include "Graphic/PaletteColour.h"
#include "Shape/ShapeKinds.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "StyleTesting/StyleFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace style_attr;

// Matrix and graphics state are saved as a pair and restored in reverse order, so the two strings
// nest when one drawing encloses another.
const std::string kSave = "save_matrix();\ngc_save();\n";
const std::string kRestore = "gc_restore();\nrestore_matrix();\n";

// A palette of red (tint 20), green, and blue (tint 50), current while the test runs, and a
// device that writes into a string.
class DrawingTest : public style_testing::StyleFixture {
protected:
    void SetUp() override {
        StyleFixture::SetUp();
        RegisterImageHandlerKinds();
        ASSERT_TRUE(palette_.AddScheme("Day").IsOk());
        Add("Red", PaletteColour(UT_Colour(255, 0, 0, 255), 20.0f), red_);
        Add("Green", PaletteColour(UT_Colour(0, 255, 0, 255), 0.0f), green_);
        Add("Blue", PaletteColour(UT_Colour(0, 0, 255, 255), 50.0f), blue_);
        SetCurrentPalette(&palette_);
        device_.SetClipDepth(0);
    }
    // The current palette is set globally but owned by the fixture, so it is withdrawn before the
    // fixture dies. The handler table is shared by the whole process and is emptied for the next
    // test.
    void TearDown() override {
        SetCurrentPalette(nullptr);
        UT_FactoryTable<ImageFileHandler>::ResetForTest();
        StyleFixture::TearDown();
    }
    // The palette chooses the id and hands it back through `id`; the tests refer to colours by
    // these ids, not by name.
    void Add(const char* name, const PaletteColour& value, int32_t& id) {
        ASSERT_TRUE(palette_.AddColour(name, Palette::NoCell, Palette::NoCell, id).IsOk());
        ASSERT_TRUE(palette_.SetValue(id, value).IsOk());
    }
    static PaletteColourRef Ref(int32_t first, int32_t second = PaletteColourRef::NoColour,
                                int32_t mode = 0) {
        PaletteColourRef reference;
        reference.firstId = first;
        reference.secondId = second;
        reference.blendMode = mode;
        return reference;
    }
    static RealArray Lengths(std::initializer_list<double> values) {
        RealArray array;
        array.SetValues(std::vector<double>(values));
        return array;
    }
    // Emptying the stream lets each expectation see just the statements since the last call. The
    // device keeps its own state, so a slot filled earlier in a test still counts as filled.
    std::string Taken() {
        std::string text = out_.str();
        out_.str("");
        return text;
    }

    Palette palette_{8, 10};
    int32_t red_ = 0;
    int32_t green_ = 0;
    int32_t blue_ = 0;
    Style style_{"S", nullptr, ""};
    std::ostringstream out_;
    // Declared after `out_`, which it borrows, so the stream is still alive when the device is
    // destroyed.
    ScriptWriterDevice device_{out_};
};

// SecondColour fills and ThirdColour strokes. Micrometres become millimetres, and the 1 mm stroke
// is kept inside by moving each edge in by half its width: x 10 becomes 10.5 and the width 40
// becomes 39. Opacity is one minus the palette tint, so blue at 50 gives 0.500. The fill starts
// the slot with `=`; the stroke then finds it filled and is added with `:=`.
TEST_F(DrawingTest, ARectangleIsFilledThenStrokedInsideItsEdges) {
    style_.SetPaletteColour(SecondColour, Ref(green_));
    style_.SetPaletteColour(ThirdColour, Ref(blue_));
    style_.SetMeasure(RenderLength, 1000);
    device_.DrawStyledRectangle(RealRect(10000, 20000, 50000, 40000), &style_);
    EXPECT_EQ(Taken(), kSave +
                           "gc_draw_style(\"odd_even\");\n"
                           "gc_color(0.000,1.000,0.000);\n"
                           "gc_opacity(1.000);\n"
                           "finish_edge();\n"
                           "rect(10.000,20.000,40.000,20.000);\n"
                           "ob[0]=draw(path());\n"
                           "gc_draw_style(\"stroked\");\n"
                           "gc_stroke_width(1.000);\n"
                           "gc_color(0.000,0.000,1.000);\n"
                           "gc_opacity(0.500);\n"
                           "rect(10.500,20.500,39.000,19.000);\n"
                           "ob[0]:=draw(path());\n" +
                           kRestore);
}

// The default 0.3 mm stroke insets the height on both sides, from 20 to 19.7, starting at 20.15.
// The width is zero and has nothing to give, so x and the width stay at 10.000 and 0.000 instead
// of turning negative.
TEST_F(DrawingTest, ARectangleOfNoWidthIsStrokedWithoutDividingByIt) {
    device_.DrawStyledRectangle(RealRect(10000, 20000, 10000, 40000), nullptr);
    EXPECT_EQ(Taken(), kSave +
                           "gc_draw_style(\"stroked\");\n"
                           "gc_stroke_width(0.300);\n"
                           "gc_color(0.000,0.000,0.000);\n"
                           "gc_opacity(1.000);\n"
                           "rect(10.000,20.150,0.000,19.700);\n"
                           "ob[0]=draw(path());\n" +
                           kRestore);
}

TEST_F(DrawingTest, AnEllipseOfTheMainColourIsFilledWithItsBlend) {
    style_.SetPaletteColour(MainColour, Ref(red_, green_, 1));
    device_.DrawStyledEllipse(RealPoint(20000, 10000), 10000, 5000, &style_);
    EXPECT_EQ(Taken(),
              kSave +
                  "gc_draw_style(\"odd_even\");\n"
                  "gc_color(1.000,0.000,0.000,10.000,5.000,0.000,1.000,0.000,30.000,5.000);\n"
                  "gc_opacity(0.800,10.000,5.000,1.000,30.000,5.000);\n"
                  "finish_edge();\n"
                  "move(10.000,10.000);\n"
                  "curve(10.000,12.764,14.472,15.000,20.000,15.000);\n"
                  "curve(25.528,15.000,30.000,12.764,30.000,10.000);\n"
                  "curve(30.000,7.236,25.528,5.000,20.000,5.000);\n"
                  "curve(14.472,5.000,10.000,7.236,10.000,10.000);\n"
                  "close_edge();\n"
                  "ob[0]=draw(path());\n" +
                  kRestore);
}

// Unlike the ellipse, a circle uses the main colour for its stroke. The radius shrinks by half the
// stroke width, 5 - 0.5 = 4.5, and the arc runs a full turn, 2 pi = 6.283. The style's tint
// multiplies the palette's opacity: 0.5 x 0.5 = 0.250.
TEST_F(DrawingTest, ACircleOfTheMainColourIsStrokedInsideItsRadius) {
    style_.SetPaletteColour(MainColour, Ref(blue_));
    style_.SetMeasure(RenderLength, 1000);
    style_.SetColour(MainTint, ScaleFactor{0.5f, 1.0f, 0});
    device_.DrawStyledCircle(RealPoint(25000, 25000), 5000, &style_);
    EXPECT_EQ(Taken(), kSave +
                           "gc_draw_style(\"stroked\");\n"
                           "gc_stroke_width(1.000);\n"
                           "gc_color(0.000,0.000,1.000);\n"
                           "gc_opacity(0.250);\n"
                           "finish_edge();\n"
                           "arc_acw(25.000,25.000,4.500,0.000,6.283);\n"
                           "close_edge();\n"
                           "ob[0]=draw(path());\n" +
                           kRestore);

    // Without a style: black, opaque, the default 0.3 mm; a stroke wider than the circle
    // draws a dot rather than an arc of negative radius.
    device_.DrawStyledCircle(RealPoint(1000, 1000), 100, nullptr);
    // The radius would be 0.100 - 0.150 = -0.050 and is held at zero. The slot still holds the
    // first circle, hence `:=`.
    EXPECT_EQ(Taken(), kSave +
                           "gc_draw_style(\"stroked\");\n"
                           "gc_stroke_width(0.300);\n"
                           "gc_color(0.000,0.000,0.000);\n"
                           "gc_opacity(1.000);\n"
                           "finish_edge();\n"
                           "arc_acw(1.000,1.000,0.000,0.000,6.283);\n"
                           "close_edge();\n"
                           "ob[0]:=draw(path());\n" +
                           kRestore);
}

TEST_F(DrawingTest, ALineTakesTheStrokeColourElseTheMainColourElseIsLeftOut) {
    style_.SetPaletteColour(ThirdColour, Ref(red_));
    device_.DrawStyledLine(RealPoint(1000, 2000), RealPoint(3000, 2000), &style_);
    EXPECT_EQ(Taken(), kSave +
                           "gc_draw_style(\"stroked\");\n"
                           "gc_stroke_width(0.300);\n"
                           "gc_color(1.000,0.000,0.000);\n"
                           "gc_opacity(0.800);\n"
                           "move(1.000,2.000);\n"
                           "line(3.000,2.000);\n"
                           "ob[0]=draw(path());\n" +
                           kRestore);

    // A style that names no colour differs from no style at all: it draws nothing, not even a save
    // and restore, whereas a null style draws in opaque black.
    Style plain("P", nullptr, "");
    device_.DrawStyledLine(RealPoint(0, 0), RealPoint(1000, 0), &plain);
    device_.DrawStyledRectangle(RealRect(0, 0, 1000, 1000), &plain);
    EXPECT_EQ(Taken(), "");

    // With the stroke colour still unset, the main colour is enough to make the line appear.
    plain.SetPaletteColour(MainColour, Ref(green_));
    device_.DrawStyledLine(RealPoint(0, 0), RealPoint(1000, 0), &plain);
    EXPECT_NE(Taken().find("gc_color(0.000,1.000,0.000);\n"), std::string::npos);
}

// One length means dots: dashes of zero length, which the round caps turn into dots as wide as the
// stroke. The caps use up part of the gap, so the stroke width is added to it: 1.000 + 0.300 =
// 1.300. Two lengths are taken as dash and gap unchanged, and an empty list writes no dash
// statement.
TEST_F(DrawingTest, DashPatternsByTheirLengths) {
    const struct {
        const char* name;
        RealArray dash;
        std::string text;
    } rows[] = {
        {"none", Lengths({}), "gc_draw_style(\"stroked\");\ngc_stroke_width(0.300);\n"},
        {"dotted", Lengths({1000}),
         "gc_draw_style(\"stroked\");\ngc_stroke_width(0.300);\ngc_dash(0,0.000,1.300);\n"
         "gc_line_cap_style(\"round\");\n"},
        {"dashed", Lengths({2000, 500}),
         "gc_draw_style(\"stroked\");\ngc_stroke_width(0.300);\ngc_dash(0,2.000,0.500);\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Style style("D", nullptr, "");
        style.SetGraphicValue(RenderLengths, row.dash);
        device_.SetStrokeFromStyle(&style);
        EXPECT_EQ(Taken(), row.text);
    }
}

// The 15 mm edge is limited to 5 mm, half of the frame's 10 mm height, and that limit applies
// across the width too. The picture is drawn twice: first through the inner shape at full opacity,
// then through the band between inner shape and frame, where opacity falls from 1 to 0. The second
// drawing joins the first with `:=`. Antialiasing is off during both and comes back on before the
// outer restore.
TEST_F(DrawingTest, ASoftEdgeWiderThanHalfTheFrameIsClampedToIt) {
    style_.SetMeasure(FrameMeasure, 15000);
    Image image{FileName("/pics/p.png")};
    const RealRect frame(10000, 20000, 50000, 30000);
    const RectangleShape itemShape(frame);
    const RectangleShape placement(0, 0, 20000, 5000);
    device_.DrawFramedImage(image, frame, placement, itemShape, &style_, ImageDrawing::File, 0);
    // The scale is frame over placement, 40/20 and 10/5, both 2. Each pass wraps the placement in
    // its own save and restore; otherwise the frame rectangle of the second pass would be moved
    // and scaled with the picture.
    const std::string placed = kSave + "translate(10.000,20.000);\n"
                                       "scale(2.000,2.000);\n";
    // Half the height is 5 mm: the inner shape keeps three quarters of the width and no height.
    EXPECT_EQ(Taken(), kSave +
                           "gc_image_transform_style(\"box\", 1, 1, 0);\n"
                           "gc_set_antialiasing(0);\n"
                           "rect(10.000,20.000,40.000,10.000);\n"
                           "auto clipOb = draw(path());\n"
                           "rect(15.000,25.000,30.000,0.000);\n"
                           "gc_opacity(1.000);\n"
                           "clipOb = draw(path()) in clipOb;\n" +
                           placed + "ob[0] = image(\"/pics/p.png\") in clipOb;\n" + kRestore +
                           "rect(10.000,20.000,40.000,10.000);\n"
                           "auto clipOb = draw(path());\n"
                           "rect(15.000,25.000,30.000,0.000);\n"
                           "finish_edge();\n"
                           "rect(10.000,20.000,40.000,10.000);\n"
                           "gc_opacity(1.000,0.000);\n"
                           "clipOb = draw(path()) in clipOb;\n" +
                           placed + "ob[0] := image(\"/pics/p.png\") in clipOb;\n" + kRestore +
                           "gc_set_antialiasing(1);\n" + kRestore);
}

TEST_F(DrawingTest, WithoutASoftEdgeTheItemShapeClipsThePicture) {
    Image image{FileName("/pics/p.png")};
    const RealRect frame(0, 0, 20000, 10000);
    const RectangleShape placement(0, 0, 20000, 10000);
    style_.SetColour(MainTint, ScaleFactor{0.5f, 1.0f, 0});
    // The frame is the shape's bounds: one clip.
    device_.DrawFramedImage(image, frame, placement, RectangleShape(frame), &style_,
                            ImageDrawing::File, 1);
    // The tint becomes the opacity of the clip object, through which the picture is then drawn.
    // Frame and placement have the same size and origin, so the placement changes nothing.
    EXPECT_EQ(Taken(), kSave +
                           "rect(0.000,0.000,20.000,10.000);\n"
                           "gc_opacity(0.500);\n"
                           "auto clipOb = draw(path());\n" +
                           kSave + "translate(0.000,0.000);\nscale(1.000,1.000);\n" +
                           "ob[0] = image(\"/pics/p.png\") in clipOb;\n" + kRestore + kRestore);

    // An ellipse inside a larger frame: the frame's clip cut by the ellipse.
    const EllipseShape ellipse(RealPoint(10000, 5000), 5000, 5000);
    device_.DrawFramedImage(image, frame, placement, ellipse, nullptr, ImageDrawing::File, 1);
    const std::string text = Taken();
    // The search must succeed exactly after the opening save, so nothing is written before the
    // frame's clip. The ellipse's path follows, starting at its leftmost point, 10 - 5 = 5.
    EXPECT_EQ(text.find("rect(0.000,0.000,20.000,10.000);\nauto clipOb = draw(path());\n"
                        "move(5.000,5.000);\n"),
              kSave.size());
    // The opacity is set for the second clip, the one cut by the item's shape; the frame's own
    // clip above has none.
    EXPECT_NE(text.find("close_edge();\ngc_opacity(1.000);\nclipOb = draw(path()) in clipOb;\n"),
              std::string::npos);
}

// The failure shows before any statement is written, so there is no save to undo. The slot must
// stay unmarked, because a slot counted as filled makes the next drawing use `:=` instead of `=`.
TEST_F(DrawingTest, AnEngineDocumentWhoseHeaderCannotBeReadLeavesTheSlotAlone) {
    Image image{FileName("/nowhere/doc.rdd")};
    const RealRect frame(0, 0, 20000, 10000);
    device_.DrawEngineDocument(image, frame, RectangleShape(frame));
    EXPECT_EQ(Taken(), "");
    EXPECT_FALSE(device_.SlotHoldsObject(0));
}

// The scale divides the frame by the placement, here 20/0, so no placement or image may be
// written. The save is already out by then and still needs its restore, or the states of later
// drawings would no longer pair up.
TEST_F(DrawingTest, APlacementOfNoSizePlacesNothing) {
    Image image{FileName("/pics/p.png")};
    const RealRect frame(0, 0, 20000, 10000);
    device_.DrawImageFile(image, frame, RectangleShape(0, 0, 0, 0));
    EXPECT_EQ(Taken(), kSave + kRestore);
    EXPECT_FALSE(device_.SlotHoldsObject(0));
}

// The placement's corner (4, 2) is divided by the link's scale to reach the picture's own units,
// giving (8, 1). Added to the link's bounds (1, 2) this makes (9, 3), the picture point that must
// land on the frame's corner: 1 + 9 x 1 = 10 and 8 + 3 x 4 = 20.
TEST_F(DrawingTest, PlaceImageScalesThePlacementOntoTheFrame) {
    Image image{FileName("/pics/p.png")};
    image.Link().xScale = 0.5f;
    image.Link().yScale = 2.0f;
    image.Link().SetBounds(RealPoint(1000, 2000));
    // sx = 0.5 x 40/20 = 1, tx = 10 - (1 + 4/0.5) x 1; sy = 2 x 10/5 = 4, ty = 20 - (2 + 2/2) x 4.
    ASSERT_TRUE(device_.PlaceImage(image, RealRect(10000, 20000, 50000, 30000),
                                   RectangleShape(4000, 2000, 20000, 5000), RealPoint()));
    // PlaceImage writes the matrix statements without a save, so keeping them from later drawings
    // is up to its caller.
    EXPECT_EQ(Taken(), "translate(1.000,8.000);\nscale(1.000,4.000);\n");
}

// Text multiplies both tints: red's 0.8 by the style's 0.5 gives 0.400. A clip has no colour, so
// the style's 0.5 stands alone. Without a style, text is set back to opaque black explicitly, but
// the clip writes no opacity statement.
TEST_F(DrawingTest, TextColourAndRectangleClipsTakeTheStyleTint) {
    style_.SetPaletteColour(MainColour, Ref(red_));
    style_.SetColour(MainTint, ScaleFactor{0.5f, 1.0f, 0});
    device_.SetTextColour(&style_);
    device_.SetTextColour(nullptr);
    device_.DrawRectangleClip(RealRect(0, 0, 1000, 2000), &style_);
    device_.DrawRectangleClip(RealRect(0, 0, 1000, 2000), nullptr);
    EXPECT_EQ(Taken(), "gc_color(1.000,0.000,0.000);\ngc_opacity(0.400);\n"
                       "gc_color(0.000,0.000,0.000);\ngc_opacity(1.000);\n"
                       "gc_opacity(0.500);\nrect(0.000,0.000,1.000,2.000);\n"
                       "auto clipOb = draw(path());\n"
                       "rect(0.000,0.000,1.000,2.000);\nauto clipOb = draw(path());\n");
}

// The rectangle's corners are given in reverse, from (5, 5) to (1, 2), and come out ordered, with
// a positive width of 4 and height of 3. Unlike the styled rectangle, the outline is not moved
// inwards by half the stroke.
TEST_F(DrawingTest, AThinOutlineIsABlackStrokeIntoTheSlot) {
    device_.DrawThinOutline(RealRect(5000, 5000, 1000, 2000));
    EXPECT_EQ(Taken(), kSave +
                           "gc_draw_style(\"stroked\");\ngc_stroke_width(0.300);\n"
                           "gc_color(0.000,0.000,0.000);\n"
                           "rect(1.000,2.000,4.000,3.000);\nob[0]=draw(path());\n" +
                           kRestore);
}

} // namespace
