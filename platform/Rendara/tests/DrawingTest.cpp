// What the drawing calls paint: fill rules, strokes and dashes, flat and blended colours and
// opacities, the compositions in, out and over, edge blends, glyph runs and images.

#include "Rendara/Fonts.h"
#include "Rendara/Gob.h"
#include "Rendara/Rendara.h"

#include "RendaraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

using namespace rendara_test;

namespace {

constexpr float kPx = 4.0f; // pixels per millimetre of every page here (100 mm: 400 pixels)

class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshEngine();
        ASSERT_TRUE(RD_device("capture", 0, 0, 0, 100, 100));
    }
    void TearDown() override { RD_reset(); }

    // Renders page over a white page fill; the raster's pixel for page point (x, y) mm is
    // At(x, y).
    const Raster& Render(RD_gob page) {
        RD_gc_save();
        RD_gc_color_flat(1, 1, 1);
        RD_gc_opacity_flat(1);
        RD_gob white = RD_page_fill();
        RD_gc_restore();
        EXPECT_TRUE(RenderToCapture(RD_over(page, white), kPx)) << RD_error();
        return Current().raster;
    }
    static int GreyAt(double x, double y) {
        return Current().raster.Grey(static_cast<int>(x * kPx), static_cast<int>((100 - y) * kPx));
    }
    static const uint8_t* At(double x, double y) {
        return Current().raster.At(static_cast<int>(x * kPx), static_cast<int>((100 - y) * kPx));
    }
};

TEST_F(DrawingTest, FillRules) {
    struct Case {
        int style;
        bool centreFilled;
    } cases[] = {{RD_DRAW_ODD_EVEN, false},
                 {RD_DRAW_NONZERO_WINDING, true},
                 {RD_DRAW_WINDING_COUNTING, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        RD_gc_draw_style(k.style);
        RD_gc_color_flat(0, 0, 0);
        // Two squares drawn the same way round, one inside the other.
        RD_rect(10, 10, 80, 80);
        RD_rect(30, 30, 40, 40);
        Render(RD_draw(RD_path()));
        EXPECT_EQ(GreyAt(20, 50), 0);
        EXPECT_EQ(GreyAt(50, 50), k.centreFilled ? 0 : 255);
    }
}

TEST_F(DrawingTest, StrokeWidthCapsAndDashes) {
    RD_gc_draw_style(RD_DRAW_STROKED);
    RD_gc_color_flat(0, 0, 0);
    RD_gc_stroke_width(4);
    RD_gc_line_cap_style(RD_CAP_BUTT);
    const float dashes[2] = {5, 5};
    RD_gc_dash(0, 2, dashes);
    RD_move(10, 50);
    RD_line(90, 50);
    Render(RD_draw(RD_path()));
    EXPECT_EQ(GreyAt(12.5, 50), 0);     // first dash
    EXPECT_EQ(GreyAt(17.5, 50), 255);   // first gap
    EXPECT_EQ(GreyAt(22.5, 51.5), 0);   // second dash, inside the 4 mm width
    EXPECT_EQ(GreyAt(22.5, 52.6), 255); // outside the width
    EXPECT_EQ(GreyAt(8, 50), 255);      // butt cap: nothing before the start
}

TEST_F(DrawingTest, StrokeUsesTheUnitsOfTheMatrixAtDrawingTime) {
    RD_gc_draw_style(RD_DRAW_STROKED);
    RD_gc_color_flat(0, 0, 0);
    RD_gc_stroke_width(1);
    RD_move(10, 50);
    RD_line(90, 50);
    RD_gob path = RD_path();
    RD_scale(6, 6);
    RD_gob wide = RD_draw(path); // a 6 mm pen
    Render(wide);
    EXPECT_EQ(GreyAt(50, 52.5), 0);
    EXPECT_EQ(GreyAt(50, 53.5), 255);
}

TEST_F(DrawingTest, FlatAndBlendedColoursAndOpacities) {
    RD_gc_color_blend(1, 0, 0, 10, 0, 0, 0, 1, 90, 0);
    RD_rect(0, 60, 100, 30);
    RD_gob blend = RD_draw(RD_path());
    RD_gc_color_flat(0, 0, 0);
    RD_gc_opacity_flat(0.5);
    RD_rect(0, 30, 100, 20);
    RD_gob half = RD_draw(RD_path());
    RD_gc_opacity_blend(1, 10, 0, 0, 90, 0);
    RD_rect(0, 0, 100, 20);
    RD_gob fading = RD_draw(RD_path());
    Render(RD_over(fading, RD_over(half, blend)));
    EXPECT_GT(At(5, 75)[0], 250);
    EXPECT_LT(At(5, 75)[2], 5);
    EXPECT_LT(At(95, 75)[0], 5);
    EXPECT_GT(At(95, 75)[2], 250);
    EXPECT_NEAR(GreyAt(50, 40), 128, 2);
    EXPECT_LT(GreyAt(5, 10), 3);
    EXPECT_NEAR(GreyAt(50, 10), 128, 4);
    EXPECT_GT(GreyAt(95, 10), 252);
}

TEST_F(DrawingTest, Compositions) {
    auto square = [] {
        RD_gc_color_flat(0, 0, 0);
        RD_rect(10, 10, 80, 80);
        return RD_draw(RD_path());
    };
    auto circle = [](double opacity) {
        RD_gc_opacity_flat(opacity);
        RD_arc(50, 50, 20, 0, 6.283185308, 1);
        RD_end_edge(0);
        RD_gob c = RD_draw(RD_path());
        RD_gc_opacity_flat(1);
        return c;
    };
    struct Case {
        const char* name;
        int op; // 0 in, 1 out
        double clipOpacity;
        int centre, ring;
    } cases[] = {
        {"in", 0, 1.0, 0, 255},
        {"in a half-opaque clip", 0, 0.5, 128, 255},
        {"out", 1, 1.0, 255, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RD_gob a = square();
        RD_gob b = circle(k.clipOpacity);
        Render(k.op == 0 ? RD_in(a, b) : RD_out(a, b));
        EXPECT_NEAR(GreyAt(50, 50), k.centre, 2);
        EXPECT_EQ(GreyAt(15, 15), k.ring);
        EXPECT_EQ(GreyAt(5, 5), 255);
    }
}

TEST_F(DrawingTest, InWithANonPathClipUsesItsCoverage) {
    // The clip is itself a composition with a blended opacity: an off-screen mask is needed.
    RD_gc_color_flat(0, 0, 0);
    RD_rect(0, 0, 100, 100);
    RD_gob content = RD_draw(RD_path());
    RD_gc_opacity_blend(1, 0, 0, 0, 100, 0);
    RD_rect(0, 0, 100, 100);
    RD_gob clip = RD_draw(RD_path());
    Render(RD_in(content, clip));
    EXPECT_LT(GreyAt(2, 50), 10);
    EXPECT_NEAR(GreyAt(50, 50), 128, 4);
    EXPECT_GT(GreyAt(98, 50), 245);
}

TEST_F(DrawingTest, EdgeBlendFadesFromTheInnerOutlineToTheOuter) {
    RD_gc_color_flat(0, 0, 0);
    RD_gc_opacity_edge_blend(1, 0);
    RD_rect(30, 30, 40, 40);
    RD_end_edge(1);
    RD_rect(10, 10, 80, 80);
    Render(RD_draw(RD_path()));
    EXPECT_EQ(GreyAt(50, 50), 255); // inside the inner outline: not part of the ring
    int last = -1;
    for (double x = 29; x >= 11; x -= 3) {
        const int grey = GreyAt(x, 50);
        EXPECT_GT(grey, last) << x;
        last = grey;
    }
    EXPECT_LT(GreyAt(29, 50), 30);
    EXPECT_GT(GreyAt(11, 50), 225);
}

TEST_F(DrawingTest, GlyphRunsFollowTheGivenAdvances) {
    RD_gob font = nullptr;
    (void)font;
    RD_font f = RD_load_font("[font]Liberation Sans", 0);
    ASSERT_NE(f, nullptr) << RD_error();
    RD_gc_font(f, 0, 0);
    RD_gc_font_matrix(1, 0, 0, 1);
    RD_gc_font_concat_matrix(20, 0, 0, 20); // 20 mm em
    RD_gc_color_flat(0, 0, 0);
    const uint16_t codes[2] = {'I', 'I'};
    for (float advance : {10.0f, 40.0f}) {
        SCOPED_TRACE(advance);
        Render(RD_draw(RD_wtext(codes, 2, &advance, 20, 40)));
        // Dark columns on the line y = 47 mm (inside the capitals).
        int first = -1, last = -1;
        const Raster& r = Current().raster;
        const int row = static_cast<int>((100 - 47) * kPx);
        for (int x = 0; x < r.columns; ++x)
            if (r.Grey(x, row) < 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        ASSERT_GE(first, 0);
        // The first stem starts a little right of x = 20 mm; the second one advance later.
        EXPECT_NEAR(first / kPx, 21.5, 1.5);
        EXPECT_NEAR((last - first) / kPx, advance + 1.8, 1.5);
    }
}

TEST_F(DrawingTest, GlyphRunsStartAtTheCurrentPoint) {
    RD_gc_font(RD_load_font("Liberation Sans", 0), 0, 0);
    RD_gc_font_matrix(20, 0, 0, 20);
    RD_gc_color_flat(0, 0, 0);
    RD_translate(10, 0);
    RD_move(50, 40); // page x 60
    const uint16_t code = 'I';
    Render(RD_draw(RD_wtext(&code, 1, nullptr, 5, 0))); // 5 further along
    EXPECT_EQ(GreyAt(64, 47), 255);
    EXPECT_LT(GreyAt(67, 47), 128);
}

TEST_F(DrawingTest, ALongSessionLoadsThousandsOfFontNames) {
    // The program starts the engine once and every text style asks for its font by name; most
    // names fall back to one of a few installed faces.
    const char* const styles[] = {"", ":bold", ":italic", ":bold:italic"};
    std::set<RD_font> faces;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = "Family " + std::to_string(i / 4) + styles[i % 4];
        RD_font font = RD_load_font(name.c_str(), 0);
        ASSERT_NE(font, nullptr) << name << ": " << RD_error();
        faces.insert(font);
    }
    EXPECT_LE(faces.size(), 8u);
    RD_gc_font(RD_load_font("Liberation Sans", 0), 0, 0);
    RD_gc_font_matrix(20, 0, 0, 20);
    RD_gc_color_flat(0, 0, 0);
    const uint16_t code = 'I';
    Render(RD_draw(RD_wtext(&code, 1, nullptr, 60, 40)));
    EXPECT_LT(GreyAt(62, 47), 128);
}

TEST_F(DrawingTest, ImagesDrawAtTheirNaturalSizeTopRowUp) {
    test_support::TempFolder dir{"rendara"};
    // 2 x 2 pixels at 1 pixel per millimetre: red, green over blue, white.
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    WriteBytes(dir.Path("q.bmp"), Bmp24(2, 2, rgb, 1000));
    RD_translate(20, 20);
    RD_scale(20, 20); // 40 mm square
    RD_gc_image_transform_style("box", 1, 1, 0);
    RD_gob image = RD_image(dir.Path("q.bmp").c_str());
    ASSERT_NE(image, nullptr) << RD_error();
    Render(image);
    EXPECT_EQ(At(30, 50)[0], 255); // top left: red
    EXPECT_EQ(At(30, 50)[1], 0);
    EXPECT_EQ(At(50, 50)[1], 255); // top right: green
    EXPECT_EQ(At(50, 50)[0], 0);
    EXPECT_EQ(At(30, 30)[2], 255); // bottom left: blue
    EXPECT_EQ(At(30, 30)[0], 0);
    EXPECT_EQ(GreyAt(50, 30), 255);
    EXPECT_EQ(GreyAt(65, 50), 255); // outside the image
}

TEST_F(DrawingTest, SoftEdgedImageFadesTowardsItsOutline) {
    // An image with a soft edge, drawn the way framed images are: inside the inner shape at full
    // strength, then again in the ring between the inner shape and the outline, clipped by an
    // edge-blended opacity.
    test_support::TempFolder dir{"rendara"};
    WriteBytes(dir.Path("black.bmp"), Bmp24(1, 1, {0, 0, 0}, 1000));
    auto image = [&] {
        RD_save_matrix();
        RD_translate(10, 10);
        RD_scale(80, 80);
        RD_gob g = RD_image(dir.Path("black.bmp").c_str());
        RD_restore_matrix();
        return g;
    };
    RD_rect(10, 10, 80, 80);
    RD_gob clip = RD_draw(RD_path());
    RD_rect(30, 30, 40, 40);
    clip = RD_in(RD_draw(RD_path()), clip);
    RD_gob inner = RD_in(image(), clip);
    RD_rect(10, 10, 80, 80);
    clip = RD_draw(RD_path());
    RD_gc_opacity_edge_blend(1, 0);
    RD_rect(30, 30, 40, 40);
    RD_end_edge(1);
    RD_rect(10, 10, 80, 80);
    clip = RD_in(RD_draw(RD_path()), clip);
    RD_gob ring = RD_in(image(), clip);
    Render(RD_over(ring, inner));
    EXPECT_EQ(GreyAt(50, 50), 0);
    EXPECT_LT(GreyAt(28, 50), 40);
    EXPECT_NEAR(GreyAt(20, 50), 128, 30);
    EXPECT_GT(GreyAt(11, 50), 220);
    EXPECT_EQ(GreyAt(5, 50), 255);
}

TEST_F(DrawingTest, AMissingImageFailsTheRenderOfItsPage) {
    RD_gob image = RD_image("/nonexistent/picture.png");
    EXPECT_EQ(image, nullptr);
    RD_rect(10, 10, 10, 10);
    EXPECT_FALSE(RenderToCapture(RD_over(RD_draw(RD_path()), image), kPx));
    EXPECT_NE(std::string(RD_error()).find("picture.png"), std::string::npos) << RD_error();
    // The failure belongs to that page only.
    EXPECT_TRUE(RenderToCapture(RD_empty(), kPx)) << RD_error();
}

} // namespace

namespace {

TEST(FontCacheTest, NamesChooseAFamilyAndStyleOnly) {
    rendara::FontCache fonts;
    std::string error;
    RD_Font* regular = fonts.Load("Liberation Sans", error);
    RD_Font* bold = fonts.Load("Liberation Sans:bold", error);
    ASSERT_NE(regular, nullptr) << error;
    ASSERT_NE(bold, nullptr) << error;
    EXPECT_NE(regular->file, bold->file);
    EXPECT_NE(bold->file.find("Bold"), std::string::npos) << bold->file;
    // Other pattern properties are not taken from the name: no file can be named this way.
    RD_Font* sneaky = fonts.Load("x:file=/etc/passwd", error);
    ASSERT_NE(sneaky, nullptr) << error;
    EXPECT_EQ(sneaky->file.find("/etc/"), std::string::npos);
    EXPECT_EQ(fonts.Load("Liberation Sans", error), regular); // loaded once
}

TEST(FontCacheTest, FacesNoGlyphRunHoldsAreLetGoWhenRoomIsNeeded) {
    rendara::FontCache fonts(2);
    std::string error;
    RD_Font* sans = fonts.Load("Liberation Sans", error);
    RD_Font* serif = fonts.Load("Liberation Serif", error);
    ASSERT_NE(sans, nullptr) << error;
    ASSERT_NE(serif, nullptr) << error;
    auto run = std::make_unique<rendara::GlyphGob>(sans);
    RD_Font* mono = fonts.Load("Liberation Mono", error);
    ASSERT_NE(mono, nullptr) << error;
    EXPECT_TRUE(sans->IsLoaded());
    EXPECT_FALSE(serif->IsLoaded()); // held by nothing: it made the room
    EXPECT_EQ(fonts.LoadedFaces(), 2u);
    // With every loaded face held there is no room.
    const rendara::GlyphGob monoRun(mono);
    EXPECT_FALSE(fonts.Ready(serif, error));
    EXPECT_NE(error.find("too many"), std::string::npos) << error;
    // The handle stays good: once a face is free it loads again.
    run.reset();
    ASSERT_TRUE(fonts.Ready(serif, error)) << error;
    EXPECT_EQ(fonts.Load("Liberation Serif", error), serif);
    EXPECT_NE(serif->GlyphIndex('A'), 0u);
    EXPECT_FALSE(sans->IsLoaded());
}

} // namespace
