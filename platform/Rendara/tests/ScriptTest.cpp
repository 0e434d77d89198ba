// The script language end to end: scripts written the way the renderer writes them, run through
// RD_parse, rendered to raster rows and to PDF; broken scripts reported with their line; bounds.

#include "Rendara/Engine.h"
#include "Rendara/Rendara.h"
#include "Rendara/Script/Interpreter.h"
#include "Rendara/Script/Limits.h"

#include "RendaraTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rendara_test::Current;
using rendara_test::Raster;

struct MemoryCursor {
    std::string text;
    std::size_t pos = 0;
};

size_t ReadMemory(void* destination, size_t size, size_t count, void* cursor) {
    auto* c = static_cast<MemoryCursor*>(cursor);
    const size_t n = std::min(size * count, c->text.size() - c->pos) / size;
    std::memcpy(destination, c->text.data() + c->pos, n * size);
    c->pos += n * size;
    return n;
}

bool RunScript(const std::string& script) {
    MemoryCursor cursor{script, 0};
    return RD_parse(ReadMemory, nullptr, &cursor, nullptr, nullptr) != 0;
}

// A page of the screen form, on the test's capture device.
std::string ScreenScript(const std::string& body, int width = 40, int height = 30) {
    return "#[device capture\nset_dev_param(\"antialias\", 0);\n#]device\n"
           "#[document 0.000 0.000 " +
           std::to_string(width) + ".000 " + std::to_string(height) +
           ".000\n#[page 1\nrect(0,0,0,0);\nauto dummy=path();\nauto ob=array(dummy);\n" + body +
           "\n#]page\n#]document\n";
}

using Colour = std::vector<int>;
const Colour kWhite{255, 255, 255};
const Colour kRed{255, 0, 0};
const Colour kBlue{0, 0, 255};

// The colour at page millimetre (x, y), y upwards, of a page rendered at 1 pixel a millimetre.
Colour PixelAt(double x, double y) {
    const Raster& raster = Current().raster;
    const uint8_t* p = raster.At(int(x), raster.rows - 1 - int(y));
    return {p[0], p[1], p[2]};
}

// 2 x 2 pixels at 36 dpi (0.7 mm each): green on the left, yellow on the right.
std::vector<uint8_t> TwoColourBmp() {
    return rendara_test::Bmp24(2, 2, {0, 200, 0, 230, 200, 0, 0, 200, 0, 230, 200, 0}, 1417);
}

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendara_test::FreshEngine();
        Current().pixelsPerMm = 1;
    }
    void TearDown() override { RD_reset(); }

    test_support::TempFolder dir_{"rendara"};
};

// The page the renderer writes for a frame tree with one child: a background with a blended
// colour, a dashed stroked ellipse, an image with a soft edge (drawn clipped to the inner shape,
// then again in the ring that fades out), a glyph run and a half-opaque child frame composed
// over its parent.
std::string RichPageBody(const std::string& imagePath) {
    // The image placed in its frame, as a framed image draws it into the slot.
    // Sampled by the nearest pixel (as at display quality 0): smoothing of an enlarged image
    // is the one thing the raster and PDF paths legitimately do differently.
    const std::string image = "save_matrix();\ngc_save();\n"
                              "gc_image_transform_style(\"box\", 1, 1, 0);\n"
                              "translate(20.000,80.000);\n"
                              "scale(42.333,42.333);\nob[0] := image(\"" +
                              imagePath + "\") in clipOb;\ngc_restore();\nrestore_matrix();\n";
    std::ostringstream s;
    s << "save_matrix();\ngc_save();\ngc_draw_style(\"odd_even\");\n"
         "gc_color(1.000,0.000,0.000,10.000,10.000,0.000,0.000,1.000,110.000,10.000);\n"
         "gc_opacity(1.000);\nfinish_edge();\nrect(10.000,10.000,100.000,60.000);\n"
         "ob[0]=draw(path());\nrestore_matrix();\ngc_restore();\n"
      << "save_matrix();\ngc_save();\ngc_draw_style(\"stroked\");\ngc_stroke_width(2.000);\n"
         "gc_dash(0,6.000,3.000);\ngc_color(0.000,0.000,0.000);\ngc_opacity(1.000);\n"
         "finish_edge();\nmove(120.000,40.000);\n"
         "curve(120.000,51.055,128.955,60.000,140.000,60.000);\n"
         "curve(151.055,60.000,160.000,51.055,160.000,40.000);\n"
         "curve(160.000,28.945,151.055,20.000,140.000,20.000);\n"
         "curve(128.955,20.000,120.000,28.945,120.000,40.000);\nclose_edge();\n"
         "ob[0]:=draw(path());\ngc_restore();\nrestore_matrix();\n"
      << "save_matrix();\ngc_save();\nrect(20.000,80.000,60.000,60.000);\n"
         "auto clipOb = draw(path());\nrect(30.000,90.000,40.000,40.000);\n"
         "clipOb = draw(path()) in clipOb;\n"
      << image
      << "gc_set_antialiasing(0);\nrect(20.000,80.000,60.000,60.000);\n"
         "auto clipOb = draw(path());\nrect(30.000,90.000,40.000,40.000);\nfinish_edge();\n"
         "rect(20.000,80.000,60.000,60.000);\ngc_opacity(1.000,0.000);\n"
         "clipOb = draw(path()) in clipOb;\ngc_set_antialiasing(1);\ngc_opacity(1.000);\n"
      << image << "gc_restore();\nrestore_matrix();\n"
      << "save_matrix();\ngc_save();\ngc_font_matrix([struct]);\ngc_font_scale(3.528);\n"
         "auto FontObject=load_font(\"[font]Liberation Sans\");\ngc_font(FontObject);\n"
         "gc_font_scale(4.000);\ngc_color(0.000,0.000,0.000);\ngc_opacity(1.000);\n"
         "move(100.000,100.000);\n"
         "ob[0]:=draw(text([array 81,117,105,108,108],\"10.000 8.000 4.000 4.000\"));\n"
         "gc_restore();\nrestore_matrix();\n"
      << "save_matrix();\ngc_save();\ngc_draw_style(\"odd_even\");\n"
         "gc_color(0.000,0.500,0.000);\ngc_opacity(0.500);\nfinish_edge();\n"
         "rect(90.000,120.000,60.000,40.000);\nob[1]=draw(path());\ngc_restore();\n"
         "restore_matrix();\nob[0]=ob[1] over ob[0];\n"
      << "page:=ob[0];";
    return s.str();
}

TEST_F(ScriptTest, WriterPageRendersAlikeToRasterRowsAndPdf) {
    const std::string image = dir_.Path("image.bmp").string();
    rendara_test::WriteBytes(image, TwoColourBmp());
    const std::string body = RichPageBody(image);

    Current().pixelsPerMm = 2;
    ASSERT_TRUE(RunScript("#[device capture\nset_dev_param(\"antialias\", 1);\n#]device\n"
                          "#[document 0.000 0.000 170.000 170.000\n#[page 1\nrect(0,0,0,0);\n"
                          "auto dummy=path();\nauto ob=array(dummy);\n" +
                          body + "\n#]page\n#]document\n"))
        << RD_error();
    const Raster raster = Current().raster;
    ASSERT_EQ(raster.columns, 340);
    ASSERT_EQ(raster.rows, 340);

    const std::string pdf = dir_.Path("page.pdf").string();
    ASSERT_NE(RD_set_dev_param("output_file", pdf.c_str(), 0), 0);
    ASSERT_TRUE(
        RunScript("#!Rendara\n#[device-class gdi_print\nset_dev_param(\"document_name\", \"t\");\n"
                  "set_render_color_space(\"RGB\");\nset_dev_param(\"num_copies\", 1);\n"
                  "#]device-class\n#[document 0.000 0.000 170.000 170.000\n#[page 1\n"
                  "/* Starting logical page 1 */\nrect(0,0,0,0);\nauto dummy=path();\n"
                  "auto ob=array(dummy);\n" +
                  body + "\n#]page\n#]document\n"))
        << RD_error();
    const std::vector<Raster> pages =
        test_support::RasterisePdf(pdf, "-scale-to-x 340 -scale-to-y 340");
    ASSERT_EQ(pages.size(), 1u);
    const Raster& fromPdf = pages[0];
    ASSERT_EQ(fromPdf.columns, raster.columns);
    ASSERT_EQ(fromPdf.rows, raster.rows);

    // Antialiased edges and glyph shapes differ a little between the two paths; the bulk of the
    // page must agree.
    double total = 0;
    int far = 0;
    for (std::size_t i = 0; i < raster.rgb.size(); i += 3) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(raster.rgb[i + c]) - int(fromPdf.rgb[i + c]));
            total += d;
            worst = std::max(worst, d);
        }
        far += worst > 64 ? 1 : 0;
    }
    EXPECT_LT(total / double(raster.rgb.size()), 3.0);
    EXPECT_LT(far / double(raster.rgb.size() / 3), 0.01);

    // And the page is what the script says: the blend runs from red to blue, the half-opaque
    // green child lies over white, the image shows inside its soft clip.
    const auto near = [&](double x, double y, const Colour& want, int tolerance) {
        const uint8_t* p = raster.At(int(x * 2), raster.rows - 1 - int(y * 2));
        for (int c = 0; c < 3; ++c) {
            if (std::abs(p[c] - want[c]) > tolerance) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(near(11, 40, kRed, 10));
    EXPECT_TRUE(near(109, 40, kBlue, 10));
    EXPECT_TRUE(near(145, 150, Colour{128, 191, 128}, 12));
    EXPECT_TRUE(near(40, 110, Colour{0, 200, 0}, 20));
    EXPECT_TRUE(near(60, 110, Colour{230, 200, 0}, 20));
}

// A backslash takes the next character literally: the writer's doubled backslashes in paths and
// escaped quotes in any text come back as written.
TEST_F(ScriptTest, EscapedStringsReadBackExactly) {
    ASSERT_TRUE(
        RunScript("set_dev_param(\"document_name\", \"C:\\\\dir\\\\f.tif \\\"x\\\" \\'y\\'\");\n"))
        << RD_error();
    const char* value = nullptr;
    ASSERT_NE(RD_get_dev_param("document_name", 1, &value), 0);
    EXPECT_STREQ(value, "C:\\dir\\f.tif \"x\" 'y'");
}

// A font whose name holds a quote, written escaped, reaches the engine under its own name: the
// engine's font of that name is the one the script selected.
TEST_F(ScriptTest, EscapedFontNameReachesTheEngine) {
    ASSERT_TRUE(RunScript("auto FontObject=load_font(\"[font]Odd \\\"Quoted\\\" \\\\Face\");\n"
                          "gc_font(FontObject);\n"))
        << RD_error();
    EXPECT_EQ(rendara::TheEngine().gc.font, RD_load_font("[font]Odd \"Quoted\" \\Face", 0));
}

// Objects kept in variables outlive the opening of the document and the end of each page, when
// the engine lets go of the objects of its pool.
TEST_F(ScriptTest, VariablesKeepTheirObjectsAcrossPages) {
    ASSERT_TRUE(RunScript("gc_color(1.000,0.000,0.000);\nrect(0,0,5,5);\nauto red = draw(path());\n"
                          "#[device capture\n#]device\n#[document 0 0 10 10\nauto blue = empty();\n"
                          "#[page 1\npage := red;\n#]page\n#[page 2\npage := red over blue;\n"
                          "#]page\n#]document\n"))
        << RD_error();
    EXPECT_EQ(PixelAt(2, 2), kRed);
    EXPECT_EQ(PixelAt(7, 7), kWhite);
}

// Only image and load_clipart read files. A script file's relative names are taken from its own
// folder and may not climb out of it; a script from memory must give full paths.
TEST_F(ScriptTest, RelativeFileNamesStayInTheScriptsFolder) {
    std::filesystem::create_directory(dir_.Path("book"));
    rendara_test::WriteBytes(dir_.Path("book") / "image.bmp", TwoColourBmp());
    rendara_test::WriteBytes(dir_.Path("outside.bmp"), TwoColourBmp());
    const auto scriptWith = [&](const std::string& name) {
        const std::filesystem::path file = dir_.Path("book") / "page.rd";
        std::ofstream(file) << ScreenScript("scale(10.000,10.000);\npage:=image(\"" + name +
                                            "\");");
        return RD_parse_file(file.c_str(), nullptr, nullptr) != 0;
    };
    ASSERT_TRUE(scriptWith("image.bmp")) << RD_error();
    EXPECT_EQ(PixelAt(2, 2), (Colour{0, 200, 0}));
    EXPECT_FALSE(scriptWith("../outside.bmp"));
    EXPECT_EQ(std::string(RD_error()).rfind("line 10:", 0), 0u) << RD_error();
    EXPECT_NE(std::string(RD_error()).find("leaves the script's folder"), std::string::npos);
}

// A print job names its device class in the device block, with the device settings block and
// the page placed as a clipped sub-page; the caller names the file.
TEST_F(ScriptTest, PrintJobScriptWritesItsPdf) {
    const std::string pdf = dir_.Path("job.pdf").string();
    ASSERT_NE(RD_set_dev_param("output_file", pdf.c_str(), 0), 0);
    ASSERT_TRUE(RunScript(
        "#!Rendara\n#[device gdi_print\nset_dev_param(\"document_name\", \"Book\");\n"
        "load_local_file(\"devmode\", read_data, read_data_init());\n#hex 2\n0A FF \n"
        "#end_data\nset_dev_param(\"dev_mode_file\", \"devmode\");\n"
        "set_render_color_space(\"RGB\");\nset_dev_param(\"resolution_limit\", 23.622);\n"
        "set_dev_param(\"num_copies\", 1);\n#]device\n"
        "#[document 0.000 0.000 210.000 297.000\n#[page 1\n/* Starting logical page 1 */\n"
        "save_matrix();\nconcat_matrix([struct a=1.000,b=0.000,c=0.000,d=1.000,tx=10.000,"
        "ty=10.000]);\nrect(0.000,0.000,100.000,100.000);\nauto clipOb = draw(path());\n"
        "#[subpage\nrect(0,0,0,0);\nauto dummy=path();\nauto ob=array(dummy);\n"
        "gc_color(0.000,0.000,1.000);\nrect(10.000,10.000,50.000,50.000);\n"
        "ob[0]=draw(path());\npage:=ob[0];\n#]subpage\npage := subpage in clipOb;\n"
        "restore_matrix();\n/* Ending logical page 1 */\n#]page\n#]document\n"))
        << RD_error();
    std::ifstream in(pdf, std::ios::binary);
    std::string start(5, '\0');
    in.read(start.data(), 5);
    EXPECT_EQ(start, "%PDF-");
}

// Each statement makes the same engine calls as the direct device: a page drawn call by call and
// the same page as script give the same pixels.
TEST_F(ScriptTest, ScriptAndDirectCallsDrawTheSamePage) {
    const std::string body =
        "gc_color(0.000,0.000,1.000);\ngc_opacity(1.000);\nrect(5.000,5.000,20.000,10.000);\n"
        "auto clipOb = draw(path());\nsave_matrix();\ngc_save();\ngc_draw_style(\"stroked\");\n"
        "gc_stroke_width(1.500);\ngc_line_cap_style(\"round\");\ngc_color(1.000,0.000,0.000);\n"
        "move(2.000,2.000);\nline(38.000,28.000);\nob[0]=draw(path());\ngc_restore();\n"
        "restore_matrix();\nob[1]=page_fill() in clipOb;\nob[0]=ob[1] out ob[0];\n"
        "page:=ob[0];";
    ASSERT_TRUE(RunScript(ScreenScript(body))) << RD_error();
    const Raster fromScript = Current().raster;

    RD_set_dev_param("antialias", nullptr, 0);
    ASSERT_NE(RD_device("capture", 0, 0, 0, 40, 30), 0) << RD_error();
    RD_gob page = RD_empty();
    RD_gc_color_flat(0, 0, 1);
    RD_gc_opacity_flat(1);
    RD_rect(5, 5, 20, 10);
    RD_gob clip = RD_draw(RD_path());
    RD_save_matrix();
    RD_gc_save();
    RD_gc_draw_style(RD_DRAW_STROKED);
    RD_gc_stroke_width(1.5);
    RD_gc_line_cap_style(RD_CAP_ROUND);
    RD_gc_color_flat(1, 0, 0);
    RD_move(2, 2);
    RD_line(38, 28);
    RD_gob ob0 = RD_draw(RD_path());
    RD_gc_restore();
    RD_restore_matrix();
    RD_gob ob1 = RD_in(RD_page_fill(), clip);
    ob0 = RD_out(ob1, ob0);
    page = RD_over(ob0, page);
    ASSERT_NE(RD_render(page), 0) << RD_error();
    ASSERT_EQ(Current().raster.rgb, fromScript.rgb);
}

struct PixelCase {
    const char* name;
    // The page's statements; $DIR stands for the test's scratch folder.
    const char* body;
    // A clip-art file written to $DIR/art.cwp first, when given.
    const char* clipArt;
    // Whether $DIR/image.bmp is written first: 2 x 2 pixels of 0.7 mm, green left, yellow right.
    bool image;
    struct Probe {
        double x, y;
        Colour colour;
    };
    std::vector<Probe> probes;
};

// Golden cases: script in, pixels out (1 pixel a millimetre, y upwards, page 40 x 30 mm).
const PixelCase kPixelCases[] = {
    // The print job clips a placed page with clipOb; the page's own statements make a clipOb of
    // their own inside the sub-page, which must not replace the placement's, and the sub-page's
    // translate ends with it.
    {"sub-page keeps its variables and state",
     "gc_color(1.000,0.000,0.000);\nrect(0.000,0.000,10.000,30.000);\n"
     "auto clipOb = draw(path());\n#[subpage\nrect(0,0,0,0);\nauto dummy=path();\n"
     "auto ob=array(dummy);\ntranslate(100.000,0.000);\nrect(-100.000,0.000,40.000,30.000);\n"
     "auto clipOb = draw(path());\nob[0]=page_fill() in clipOb;\npage:=ob[0];\n"
     "#]subpage\npage := subpage in clipOb;\ngc_color(0.000,0.000,1.000);\n"
     "rect(30.000,0.000,10.000,30.000);\npage := draw(path());",
     nullptr,
     false,
     {{5, 15, kRed}, {20, 15, kWhite}, {35, 15, kBlue}}},
    // A named combination function written before its use, called by its whole name.
    {"named combination function",
     "gc_color(1.000,0.000,0.000);\nrect(0.000,0.000,20.000,30.000);\nob[0]=draw(path());\n"
     "gc_color(0.000,0.000,1.000);\nrect(10.000,0.000,30.000,30.000);\nob[1]=draw(path());\n"
     "extern gob Cut Away (gob parent, gob child)\n{\n    auto kept = parent out child;\n"
     "    return kept;\n}\nob[0]=gob cut away(ob[0],ob[1]);\npage:=ob[0];",
     nullptr,
     false,
     {{5, 15, kRed}, {15, 15, kWhite}, {30, 15, kWhite}}},
    {"clip art in the current coordinates",
     "translate(20.000,5.000);\npage:=load_clipart(\"$DIR/art.cwp\").clipart();",
     "made by hand\n#dim 0 0 10 10\ngc_color(0.000,0.000,1.000);\n"
     "rect(0.000,0.000,10.000,10.000);\npage:=draw(path());\n",
     false,
     {{25, 10, kBlue}, {5, 10, kWhite}}},
    // The slot protocol: the first item of a frame is assigned, later ones composed over it;
    // "in" binds before "over".
    {"slots accumulate in drawing order",
     "gc_color(1.000,0.000,0.000);\nrect(0,0,20,30);\nob[2]=draw(path());\n"
     "gc_color(0.000,0.000,1.000);\nrect(10,0,20,30);\nob[2]:=draw(path());\n"
     "rect(0,0,15,30);\nauto clipOb = draw(path());\n"
     "page:=ob[1] over ob[2] in clipOb;",
     nullptr,
     false,
     {{5, 15, kRed}, {12, 15, kBlue}, {25, 15, kWhite}}},
    // An engine document drawn as a sub-page in an image frame: a transparent page fill, the
    // document's prologue and page body (its images written as draw(image(...))), then the
    // sub-page clipped into the slot.
    {"engine document as a sub-page",
     "gc_color(0.000,0.000,1.000);\npage=page_fill();\ngc_color(1.000,1.000,1.000);\n"
     "rect(0.000,0.000,40.000,30.000);\nauto clipOb = draw(path());\nsave_matrix();\n"
     "gc_save();\ntranslate(5.000,5.000);\nscale(10.000,10.000);\n#[subpage\n"
     "save_matrix();\ngc_save();\ngc_opacity(0.000);\npage = page_fill();\ngc_restore();\n"
     "restore_matrix();\nauto s=array(empty());\ns[0]=draw(image(\"$DIR/image.bmp\"));\n"
     "page:=s[0];\ngc_cspace(\"RGB\");\n#]subpage\nob[0] = subpage in clipOb;\ngc_restore();\n"
     "restore_matrix();\npage:=ob[0];",
     nullptr,
     true,
     {{8, 10, Colour{0, 200, 0}}, {16, 10, Colour{230, 200, 0}}, {30, 25, kBlue}}},
    // A gradient across the page (pixel centres at x + 0.5) and a dashed stroke (on 4, off 4)
    // along y = 15.
    {"blend and dash",
     "gc_color(1.000,0.000,0.000,0.000,0.000,0.000,0.000,1.000,40.000,0.000);\n"
     "page=page_fill();\ngc_draw_style(\"stroked\");\ngc_stroke_width(2.000);\n"
     "gc_line_cap_style(\"butt\");\ngc_dash(0,4.000,4.000);\ngc_color(0.000,0.000,0.000);\n"
     "move(0.000,15.000);\nline(40.000,15.000);\npage:=draw(path());",
     nullptr,
     false,
     {{2, 15, Colour{0, 0, 0}},
      {6, 15, Colour{214, 0, 41}},
      {0, 25, Colour{252, 0, 3}},
      {39, 25, Colour{3, 0, 252}}}},
    // A placed page drawn straight onto the page, without a clip.
    {"page := subpage",
     "gc_color(0.000,0.000,1.000);\nrect(30.000,0.000,10.000,30.000);\npage:=draw(path());\n"
     "#[subpage\ngc_color(1.000,0.000,0.000);\nrect(0.000,0.000,10.000,30.000);\n"
     "page:=draw(path());\n#]subpage\npage := subpage;",
     nullptr,
     false,
     {{5, 15, kRed}, {20, 15, kWhite}, {35, 15, kBlue}}},
    // Half a disc from angle 0 to pi: anticlockwise it passes over the top, clockwise under the
    // bottom.
    {"arc_acw",
     "gc_color(0.000,0.000,1.000);\nmove(30.000,15.000);\n"
     "arc_acw(20.000,15.000,10.000,0.000,3.142);\nclose_edge();\npage:=draw(path());",
     nullptr,
     false,
     {{20, 20, kBlue}, {13, 17, kBlue}, {20, 10, kWhite}, {20, 27, kWhite}}},
    {"arc_cw",
     "gc_color(0.000,0.000,1.000);\nmove(30.000,15.000);\n"
     "arc_cw(20.000,15.000,10.000,0.000,3.142);\nclose_edge();\npage:=draw(path());",
     nullptr,
     false,
     {{20, 10, kBlue}, {13, 13, kBlue}, {20, 20, kWhite}, {20, 3, kWhite}}},
    // A slot emptied again draws nothing, whatever it held.
    {"ob[n]=dummy",
     "gc_color(1.000,0.000,0.000);\nrect(0.000,0.000,40.000,30.000);\nob[2]=draw(path());\n"
     "ob[2]=dummy;\npage:=ob[2];",
     nullptr,
     false,
     {{5, 15, kWhite}, {35, 15, kWhite}}},
    // A child frame (slot 1, blue) combined into its parent (slot 0, red): "in" keeps the child
    // where the parent is, "out" where it is not; the parent itself is replaced.
    {"ob[a]=ob[b] in ob[a]",
     "gc_color(1.000,0.000,0.000);\nrect(0.000,0.000,20.000,30.000);\nob[0]=draw(path());\n"
     "gc_color(0.000,0.000,1.000);\nrect(10.000,0.000,20.000,30.000);\nob[1]=draw(path());\n"
     "ob[0]=ob[1] in ob[0];\npage:=ob[0];",
     nullptr,
     false,
     {{5, 15, kWhite}, {15, 15, kBlue}, {25, 15, kWhite}}},
    {"ob[a]=ob[b] out ob[a]",
     "gc_color(1.000,0.000,0.000);\nrect(0.000,0.000,20.000,30.000);\nob[0]=draw(path());\n"
     "gc_color(0.000,0.000,1.000);\nrect(10.000,0.000,20.000,30.000);\nob[1]=draw(path());\n"
     "ob[0]=ob[1] out ob[0];\npage:=ob[0];",
     nullptr,
     false,
     {{5, 15, kWhite}, {15, 15, kWhite}, {25, 15, kBlue}}},
    // One character of text as a statement of its own makes an object and draws nothing.
    {"text of one character",
     "auto FontObject=load_font(\"[font]Liberation Sans\");\ngc_font(FontObject);\n"
     "gc_font_scale(20.000);\ngc_color(0.000,0.000,0.000);\nmove(5.000,5.000);\n"
     "text(\"\\\"\");\ntext(\"W\");",
     nullptr,
     false,
     {{8, 10, kWhite}, {12, 12, kWhite}}},
};

TEST_F(ScriptTest, ScriptsDrawTheirPixels) {
    for (const PixelCase& c : kPixelCases) {
        SCOPED_TRACE(c.name);
        std::string body = c.body;
        const std::size_t at = body.find("$DIR");
        if (at != std::string::npos) {
            body.replace(at, 4, dir_.Path("").parent_path().string());
        }
        if (c.clipArt != nullptr) {
            std::ofstream(dir_.Path("art.cwp")) << c.clipArt;
        }
        if (c.image) {
            rendara_test::WriteBytes(dir_.Path("image.bmp"), TwoColourBmp());
        }
        // Script files hold CR LF line ends; scripts in memory hold LF.
        for (const bool crlf : {false, true}) {
            std::string script = ScreenScript(body);
            for (std::size_t i = 0; crlf && (i = script.find('\n', i)) != std::string::npos;
                 i += 2) {
                script.insert(i, 1, '\r');
            }
            ASSERT_TRUE(RunScript(script)) << RD_error() << (crlf ? " (CR LF)" : "");
            for (const auto& probe : c.probes) {
                const Colour got = PixelAt(probe.x, probe.y);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_NEAR(got[k], probe.colour[k], 8)
                        << "at " << probe.x << ", " << probe.y << (crlf ? " (CR LF)" : "");
                }
            }
        }
    }
}

// The writer moves to a run's first letter and then draws the run; the direct device makes the
// same two calls (RD_move, then RD_wtext at 0, 0), so the run starts at the current point.
TEST_F(ScriptTest, GlyphRunStartsAtTheCurrentPoint) {
    const std::string body =
        "auto FontObject=load_font(\"[font]Liberation Sans\");\ngc_font(FontObject);\n"
        "gc_font_matrix([struct]);\ngc_font_scale(20.000);\ngc_color(0.000,0.000,0.000);\n"
        "move(20.000,5.000);\nob[0]=draw(text([array 73,73],\"5.000\"));\npage:=ob[0];";
    ASSERT_TRUE(RunScript(ScreenScript(body))) << RD_error();
    const Raster& raster = Current().raster;
    int darkLeft = 0, darkRight = 0;
    for (int y = 0; y < raster.rows; ++y) {
        for (int x = 0; x < raster.columns; ++x) {
            const bool dark = raster.At(x, y)[0] < 128;
            (x < 18 ? darkLeft : darkRight) += dark ? 1 : 0;
        }
    }
    EXPECT_EQ(darkLeft, 0);
    EXPECT_GT(darkRight, 0);
}

// The extent of the dark pixels of the last render, in page millimetres (1 pixel a millimetre).
struct InkBox {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

InkBox Ink() {
    const Raster& raster = Current().raster;
    InkBox box;
    for (int row = 0; row < raster.rows; ++row) {
        for (int x = 0; x < raster.columns; ++x) {
            if (raster.Grey(x, row) < 128) {
                const int y = raster.rows - 1 - row;
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x),
                       std::max(box.y1, y)};
            }
        }
    }
    return box;
}

// gc_font_rotate turns the letters and the line they stand on: a run that reads to the right
// reads upwards after a quarter turn anticlockwise, from the same start.
TEST_F(ScriptTest, FontRotationTurnsTheRun) {
    const auto run = [](const std::string& rotate) {
        return ScreenScript("auto FontObject=load_font(\"[font]Liberation Sans\");\n"
                            "gc_font(FontObject);\ngc_font_matrix([struct]);\n"
                            "gc_font_scale(8.000);\n" +
                                rotate +
                                "gc_color(0.000,0.000,0.000);\nmove(20.000,3.000);\n"
                                "ob[0]=draw(text([array 72,72,72],\"6.000 6.000\"));\n"
                                "page:=ob[0];",
                            40, 40);
    };
    ASSERT_TRUE(RunScript(run(""))) << RD_error();
    const InkBox level = Ink();
    ASSERT_TRUE(RunScript(run("gc_font_rotate(1.571);\n"))) << RD_error();
    const InkBox turned = Ink();
    // Level: wide and low, right of the start. Turned: tall and narrow, left of it.
    EXPECT_GT(level.x1 - level.x0, 12);
    EXPECT_LT(level.y1 - level.y0, 8);
    EXPECT_GE(level.x0, 20);
    EXPECT_GT(turned.y1 - turned.y0, 12);
    EXPECT_LT(turned.x1 - turned.x0, 8);
    EXPECT_LE(turned.x1, 20);
    EXPECT_GE(turned.y0, 3);
}

// A glyph run is one statement however long: twenty thousand letters with their advances.
TEST_F(ScriptTest, LongGlyphRunFitsInOneStatement) {
    std::string codes, advances;
    for (int i = 0; i < 20000; ++i) {
        codes += i == 0 ? "73" : ",73";
        advances += i == 0 ? "" : (i == 1 ? "0.0015" : " 0.0015");
    }
    ASSERT_GT(advances.size(), std::size_t{64 * 1024});
    ASSERT_TRUE(RunScript(
        ScreenScript("auto FontObject=load_font(\"[font]Liberation Sans\");\ngc_font(FontObject);\n"
                     "gc_font_scale(10.000);\ngc_color(0.000,0.000,0.000);\nmove(5.000,5.000);\n"
                     "ob[0]=draw(text([array " +
                     codes + "],\"" + advances + "\"));\npage:=ob[0];")))
        << RD_error();
    const InkBox ink = Ink();
    EXPECT_LE(ink.x0, 7);
    EXPECT_GE(ink.x1, 34);
}

TEST_F(ScriptTest, ClipArtLoadingItselfStopsWithAnError) {
    const std::string clip = dir_.Path("loop.cwp").string();
    std::ofstream(clip) << "#dim 0 0 10 10\npage:=load_clipart(\"" << clip << "\").clipart();\n";
    EXPECT_FALSE(RunScript(ScreenScript("page:=load_clipart(\"" + clip + "\").clipart();")));
    EXPECT_EQ(std::string(RD_error()).rfind("line 9:", 0), 0u) << RD_error();
}

TEST_F(ScriptTest, DataBlockFeedsTheLocalFileAndReadsNothingFromDisk) {
    const std::string script =
        "#!Rendara\n#[device capture\n"
        "load_local_file(\"devmode\", read_data, read_data_init());\n#hex 17\n"
        "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F \n10 \n#end_data\n"
        "set_dev_param(\"dev_mode_file\", \"devmode\");\n"
        "#]device\n#[document 0.000 0.000 10.000 10.000\n#[page 1\npage=page_fill();\n"
        "#]page\n#]document\n";
    EXPECT_TRUE(RunScript(script)) << RD_error();
    EXPECT_EQ(Current().raster.columns, 10);
}

TEST_F(ScriptTest, FalseRowAnswerStopsTheRenderAndTheScript) {
    Current().stopAtRow = 3;
    Current().stopText = "stopped by the view";
    EXPECT_FALSE(RunScript(ScreenScript("page=page_fill();")));
    EXPECT_NE(std::string(RD_error()).find("stopped by the view"), std::string::npos);
}

// What a page can do without is left out with a warning the caller reads, and the run goes on:
// pictures and clip art gone since the script was written, text before any font, a book's
// definition named like a built-in. The page draws the rest and the next page follows.
TEST_F(ScriptTest, LeftOutObjectsWarnAndTheRunGoesOn) {
    struct Case {
        const char* name;
        // Statements from line 9 of the page; they leave something out at `line`.
        const char* body;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"missing image",
         "rect(0.000,0.000,40.000,30.000);\nauto clipOb = draw(path());\n"
         "ob[0] = image(\"/nonexistent/pic.png\") in clipOb;\npage:=ob[0];",
         11, "pic.png"},
        {"missing clip art", "\npage:=load_clipart(\"/nonexistent/art.cwp\").clipart();", 10,
         "art.cwp"},
        {"text without a font", "text(\"c\");\nmove(1,1);\npage:=draw(text([array 65],\"\"));", 9,
         "font"},
        // The renderer writes the definition and then calls it as (parent, child); without it
        // the child is laid over the parent.
        {"definition named like a built-in",
         "extern draw(gob parent, gob child)\n{\n    return parent;\n}\n"
         "gc_color(0.000,0.000,1.000);\nrect(30.000,0.000,10.000,30.000);\n"
         "ob[1]=draw(path());\nob[0]=draw(ob[0],ob[1]);\npage:=ob[0];",
         9, "built-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string script = ScreenScript(c.body);
        script.insert(script.find("#]page"), "gc_color(1.000,0.000,0.000);\nrect(0,0,10,10);\n"
                                             "page:=draw(path());\n");
        script.insert(script.find("#]document"),
                      "#[page 2\ngc_color(0.000,1.000,0.000);\nrect(10,10,10,10);\n"
                      "page=draw(path());\n#]page\n");
        Current().calls.clear();
        ASSERT_TRUE(RunScript(script)) << RD_error();
        ASSERT_GE(RD_warning_count(), 1);
        const std::string warning = RD_warning(0);
        EXPECT_EQ(warning.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << warning;
        EXPECT_NE(warning.find(c.says), std::string::npos) << warning;
        EXPECT_STREQ(RD_warning(RD_warning_count()), "");
        // Both pages were rendered, the first with what came after the left-out object.
        EXPECT_EQ(std::count(Current().calls.begin(), Current().calls.end(), "open"), 2);
        EXPECT_EQ(PixelAt(15, 15), (Colour{0, 255, 0}));
    }
    // The calls of page 1 of the last case: red after the left-out combination, the child.
    ASSERT_TRUE(RunScript(ScreenScript(
        "extern draw(gob parent, gob child)\n{\n    return parent;\n}\n"
        "gc_color(1.000,0.000,0.000);\nrect(0.000,0.000,10.000,30.000);\nob[0]=draw(path());\n"
        "gc_color(0.000,0.000,1.000);\nrect(30.000,0.000,10.000,30.000);\n"
        "ob[1]=draw(path());\nob[0]=draw(ob[0],ob[1]);\npage:=ob[0];")))
        << RD_error();
    EXPECT_EQ(PixelAt(5, 15), kRed);
    EXPECT_EQ(PixelAt(35, 15), kBlue);
    // A run without anything left out has no warnings.
    ASSERT_TRUE(RunScript(ScreenScript("page:=empty();"))) << RD_error();
    EXPECT_EQ(RD_warning_count(), 0);
}

// A print job with a thousand missing pictures keeps the first thousand warnings and counts the
// rest.
TEST_F(ScriptTest, WarningsAreBounded) {
    std::string body;
    for (int i = 0; i < 1003; ++i) {
        body += "text(\"c\");\n";
    }
    ASSERT_TRUE(RunScript(ScreenScript(body))) << RD_error();
    ASSERT_EQ(RD_warning_count(), 1001);
    EXPECT_EQ(std::string(RD_warning(999)).rfind("line 1008:", 0), 0u) << RD_warning(999);
    EXPECT_NE(std::string(RD_warning(1000)).find("3 further"), std::string::npos)
        << RD_warning(1000);
}

struct BrokenScript {
    const char* name;
    const char* text;
    int line;
    const char* says;
};

const BrokenScript kBroken[] = {
    {"unclosed string", "#[document 0 0 10 10\n#[page 1\nauto s = \"abc;\n#]page\n#]document\n", 3,
     "string"},
    {"unknown directive", "#[document 0 0 10 10\n#[pages 1\n", 2, "unknown directive"},
    {"page end without page", "#[document 0 0 10 10\n\n#]page\n", 3, "#]page"},
    {"page never closed", "#[document 0 0 10 10\n#[page 1\npage=empty();\n", 2, "never closed"},
    {"block closed out of order", "#[document 0 0 10 10\n#[page 1\n#[subpage\n#]page\n", 4,
     "still open"},
    {"page outside document", "#[page 1\n#]page\n", 1, "not allowed"},
    {"missing semicolon", "auto a = 1\nauto b = 2;\n", 2, "';'"},
    {"unknown function", "\n\nfrob(1);\n", 3, "unknown function"},
    {"undeclared name", "auto a = 1;\nb = 2;\n", 2, "unknown name"},
    {"wrong argument count", "move(1);\n", 1, "move takes 2"},
    {"wrong argument kind", "\ngc_color(\"red\",0,0);\n", 2, "must be a number"},
    {"restore without save", "gc_save();\ngc_restore();\ngc_restore();\n", 3, "gc_restore"},
    {"short data block",
     "load_local_file(\"d\", read_data, read_data_init());\n#hex 3\n00 01\n#end_data\n", 2, "#hex"},
    {"data block without load", "\n#hex 1\n00\n#end_data\n", 2, "load_local_file"},
    {"unclosed comment", "auto a = 1;\n/* open\n\n", 2, "comment"},
    {"malformed number", "auto a = 1.2.3;\n", 1, "number"},
    {"document with three numbers", "#[document 0 0 210\n", 1, "four numbers"},
    {"empty document box", "#[document 10 0 0 297\n", 1, "empty"},
    {"return outside a function", "\nreturn 1;\n", 2, "return"},
    {"output file named by script", "set_dev_param(\"output_file\", \"/tmp/x.pdf\");\n", 1,
     "output_file"},
    {"relative image from memory", "\nauto i = image(\"pic.png\");\n", 2, "relative"},
    {"index past a literal", "auto a = [array 1,2];\nauto b = a[2];\n", 2, "past the end"},
    {"negative index", "auto a = array(0);\na[-1] = 2;\n", 2, "index"},
    {"array in array", "auto a = array(0);\n\na[0] = array(1);\n", 3, "array"},
    {"arity of a user function", "extern f(a)\n{\n    return a;\n}\nauto x = f(1, 2);\n", 5,
     "takes 1"},
    {"words without a call", "auto a = 1;\nfoo bar;\n", 2, "'('"},
    {"hash inside a line", "auto a = 1; #[page\n", 1, "'#'"},
    {"header not first", "auto a = 1;\n#!Rendara\n", 2, "first line"},
    {"compose a number", "auto a = 1;\na := 2;\n", 2, ":="},
    {"nothing assigned", "auto a = move(1,2);\n", 1, "nothing"},
    {"unknown method", "auto a = empty();\nauto b = a.clipart();\n", 2, "method"},
    {"directive in function", "extern f(a)\n{\n#[page\n}\n", 3, "directive"},
    {"stray character", "auto a = 1;\nauto b = 2 @ 3;\n", 2, "unexpected character"},
};

TEST_F(ScriptTest, BrokenScriptsAreReportedWithTheirLine) {
    for (const BrokenScript& broken : kBroken) {
        SCOPED_TRACE(broken.name);
        EXPECT_FALSE(RunScript(broken.text));
        const std::string error = RD_error();
        EXPECT_EQ(error.rfind("line " + std::to_string(broken.line) + ":", 0), 0u) << error;
        EXPECT_NE(error.find(broken.says), std::string::npos) << error;
    }
}

struct BoundCase {
    const char* name;
    std::string text;
    const char* says;
};

TEST_F(ScriptTest, BoundsStopRunawayScriptsWithAnError) {
    std::string subpages = "#[document 0 0 10 10\n#[page 1\n";
    for (int i = 0; i < 40; ++i) {
        subpages += "#[subpage\n";
    }
    std::string saves;
    for (int i = 0; i < 300; ++i) {
        saves += "gc_save();\n";
    }
    const BoundCase cases[] = {
        {"deep parentheses",
         "auto a = " + std::string(200, '(') + "1" + std::string(200, ')') + ";\n", "nested"},
        {"deep negation", "auto a = " + std::string(200, '-') + "1;\n", "nested"},
        {"long operator chain",
         "auto a = empty();\nauto b = a" +
             [] {
                 std::string chain;
                 for (int i = 0; i < 200; ++i) {
                     chain += " over a";
                 }
                 return chain;
             }() +
             ";\n",
         "nested"},
        {"huge array index", "auto a = array(0);\na[100000000] = 1;\n", "limit"},
        {"endless recursion", "extern f(x)\n{\n    return f(x);\n}\nauto y = f(1);\n", "deep"},
        {"deep sub-pages", subpages, "sub-pages"},
        {"too many saves", saves, "saves"},
        {"huge data block", "#hex 100000000\n", "larger"},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RunScript(c.text));
        EXPECT_NE(std::string(RD_error()).find(c.says), std::string::npos) << RD_error();
    }
}

// Bounds met at lowered limits, run on the interpreter itself. The language has no conditions,
// so any recursion runs into the call depth; calls that fan out without recursion (each
// function calling the one below it twice: 2^29 calls) stay within it, and the step budget stops
// them. Arrays and variables are counted while they live.
TEST_F(ScriptTest, LiveCountsAndStepsAreBounded) {
    std::string fanOut = "extern f0(x)\n{\n    return x;\n}\n";
    for (int i = 1; i < 30; ++i) {
        const std::string callee = "f" + std::to_string(i - 1);
        fanOut += "extern f" + std::to_string(i) + "(x)\n{\n    auto a = " + callee +
                  "(x);\n    return " + callee + "(a);\n}\n";
    }
    fanOut += "auto y = f29(1);\n";
    std::string variables, arrays, definitions;
    for (int i = 0; i < 20; ++i) {
        variables += "auto v" + std::to_string(i) + " = \"same text\";\n";
        arrays +=
            "auto a" + std::to_string(i) + " = array(0);\na" + std::to_string(i) + "[99] = 1;\n";
        definitions += "extern g" + std::to_string(i) +
                       "(x)\n{\n    auto a = x;\n"
                       "    return a;\n}\n";
    }
    struct Case {
        const char* name;
        std::string script;
        void (*lower)(rendara::script::Limits&);
        const char* says;
    };
    const Case cases[] = {
        {"fan-out calls", fanOut, [](rendara::script::Limits& l) { l.maxSteps = 20000; }, "steps"},
        {"live variables", variables, [](rendara::script::Limits& l) { l.maxLiveVariables = 10; },
         "variables"},
        {"live array elements", arrays,
         [](rendara::script::Limits& l) { l.maxLiveElements = 1000; }, "elements"},
        {"definition statements", definitions,
         [](rendara::script::Limits& l) { l.maxDefinitionStatements = 30; }, "statements"},
        {"long string", "auto s = \"" + std::string(101, 'a') + "\";\n",
         [](rendara::script::Limits& l) { l.maxStringBytes = 100; }, "longer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rendara::script::Limits limits;
        c.lower(limits);
        rendara::script::RunBudget budget;
        {
            rendara::script::Interpreter interpreter(limits, "", budget);
            try {
                interpreter.RunDocument(c.script);
                ADD_FAILURE() << "the run finished";
            } catch (const std::exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            }
        }
        // Everything the run held is given back when it ends.
        EXPECT_EQ(budget.liveVariables, 0);
        EXPECT_EQ(budget.liveElements, 0);
    }
}

// A failed run leaves the engine's stacks as it found them, so the next script starts clean.
TEST_F(ScriptTest, FailedRunUndoesItsSaves) {
    EXPECT_FALSE(RunScript("save_matrix();\ngc_save();\ntranslate(20,0);\nfrob();\n"));
    ASSERT_TRUE(RunScript(
        ScreenScript("gc_color(1.000,0.000,0.000);\nrect(0,0,10,10);\npage:=draw(path());")))
        << RD_error();
    EXPECT_EQ(PixelAt(5, 5), kRed);
}

} // namespace
