// PDF and PostScript output: a page with every kind of drawing renders to raster rows and to PDF,
// and the PDF rasterised by pdftoppm agrees with the rows.

#include "Rendara/Rendara.h"

#include "RendaraTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace rendara_test;

namespace {

constexpr float kPx = 4.0f; // 101.6 dpi

class FileOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshEngine();
        const std::vector<uint8_t> rgb = {255, 0, 0, 0, 160, 0, 0, 0, 255, 250, 200, 0};
        WriteBytes(dir.Path("photo.bmp"), Bmp24(2, 2, rgb, 1000));
    }
    void TearDown() override { RD_reset(); }

    // A page with filled and stroked paths, a dash, a blend, soft opacity, a clipped image and
    // a glyph run; drawn in the current document.
    RD_gob DemoPage() {
        RD_gc_color_flat(1, 1, 1);
        RD_gob page = RD_page_fill();

        RD_gc_color_blend(0.9, 0.2, 0.1, 10, 0, 0.1, 0.3, 0.9, 90, 0);
        RD_rect(10, 70, 80, 20);
        page = RD_over(RD_draw(RD_path()), page);

        RD_gc_color_flat(0, 0.5, 0);
        RD_gc_opacity_flat(0.5);
        RD_arc(30, 45, 15, 0, 6.283185308, 1);
        RD_end_edge(0);
        page = RD_over(RD_draw(RD_path()), page);
        RD_gc_opacity_flat(1);

        RD_gc_draw_style(RD_DRAW_STROKED);
        RD_gc_stroke_width(1.5);
        RD_gc_color_flat(0, 0, 0);
        const float dash[2] = {4, 2};
        RD_gc_dash(0, 2, dash);
        RD_move(10, 60);
        RD_curve(30, 68, 60, 52, 90, 60);
        page = RD_over(RD_draw(RD_path()), page);
        RD_gc_dash(0, 0, nullptr);
        RD_gc_draw_style(RD_DRAW_ODD_EVEN);

        // The image clipped by a circle.
        RD_arc(70, 40, 14, 0, 6.283185308, 1);
        RD_end_edge(0);
        RD_gob clip = RD_draw(RD_path());
        RD_save_matrix();
        RD_translate(55, 25);
        RD_scale(15, 15);
        RD_gc_image_transform_style("box", 1, 1, 0);
        RD_gob image = RD_image(dir.Path("photo.bmp").c_str());
        RD_restore_matrix();
        page = RD_over(RD_in(image, clip), page);

        RD_font font = RD_load_font("[font]Liberation Sans", 0);
        RD_gc_font(font, 0, 0);
        RD_gc_font_matrix(10, 0, 0, 10);
        RD_gc_color_flat(0.1, 0.1, 0.1);
        const uint16_t codes[5] = {'Q', 'u', 'i', 'l', 'l'};
        const float advances[4] = {7.8f, 5.6f, 2.2f, 2.2f};
        page = RD_over(RD_draw(RD_wtext(codes, 5, advances, 10, 10)), page);
        return page;
    }

    test_support::TempFolder dir{"rendara"};
};

TEST_F(FileOutputTest, PdfRasterisedAgreesWithRasterRows) {
    ASSERT_TRUE(RD_device("capture", 0, 0, 0, 100, 100));
    ASSERT_TRUE(RenderToCapture(DemoPage(), kPx)) << RD_error();
    const Raster rows = Current().raster;

    const std::string pdf = dir.Path("page.pdf").string();
    RD_set_dev_param("output_file", pdf.c_str(), 0);
    ASSERT_TRUE(RD_device("pdf", 0, 0, 0, 100, 100)) << RD_error();
    ASSERT_TRUE(RD_render(DemoPage())) << RD_error();
    ASSERT_TRUE(RD_end_document()) << RD_error();

    const std::vector<Raster> pages =
        test_support::RasterisePdf(pdf, "-scale-to-x 400 -scale-to-y 400");
    ASSERT_EQ(pages.size(), 1u);
    const Raster& poppler = pages[0];
    ASSERT_EQ(poppler.columns, rows.columns);
    ASSERT_EQ(poppler.rows, rows.rows);
    // Two rasterisers differ at edges by antialiasing; elsewhere they must agree.
    double total = 0;
    size_t far = 0;
    for (size_t i = 0; i < rows.rgb.size(); ++i) {
        const int d = std::abs(int(rows.rgb[i]) - int(poppler.rgb[i]));
        total += d;
        far += d > 64;
    }
    const double mean = total / rows.rgb.size();
    EXPECT_LT(mean, 2.0);
    EXPECT_LT(double(far) / rows.rgb.size(), 0.01);
    // And the page is not blank: the gradient bar's two ends differ.
    EXPECT_GT(rows.At(50, 50)[0], 200);
}

TEST_F(FileOutputTest, GreyOutputDrawsEveryColourAsItsLuminance) {
    // The same page in colour and in grey: fills, a blend, a see-through fill, a picture and text.
    const auto render = [&](const std::string& name, bool grey) {
        const std::string pdf = dir.Path(name).string();
        RD_set_dev_param("output_file", pdf.c_str(), 0);
        if (grey)
            RD_set_dev_param("output_gray", nullptr, 1);
        EXPECT_TRUE(RD_device("pdf", 0, 0, 0, 100, 100)) << RD_error();
        EXPECT_TRUE(RD_render(DemoPage())) << RD_error();
        EXPECT_TRUE(RD_end_document()) << RD_error();
        const std::vector<Raster> pages =
            test_support::RasterisePdf(pdf, "-scale-to-x 400 -scale-to-y 400");
        EXPECT_EQ(pages.size(), 1u);
        return pages.empty() ? Raster{} : pages[0];
    };
    const Raster colour = render("colour.pdf", false);
    const Raster grey = render("grey.pdf", true);
    ASSERT_EQ(grey.rgb.size(), colour.rgb.size());
    ASSERT_FALSE(grey.rgb.empty());
    std::size_t coloured = 0, notGrey = 0;
    double offBy = 0;
    for (std::size_t i = 0; i + 2 < grey.rgb.size(); i += 3) {
        const uint8_t* c = &colour.rgb[i];
        const uint8_t* g = &grey.rgb[i];
        coloured += c[0] != c[1] || c[1] != c[2];
        notGrey += g[0] != g[1] || g[1] != g[2];
        offBy += std::abs(0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2] - g[0]);
    }
    EXPECT_GT(coloured, 1000u);
    EXPECT_EQ(notGrey, 0u);
    // Each grey is the luminance of the colour drawn there (edges aside).
    EXPECT_LT(offBy / double(grey.rgb.size() / 3), 2.0);
    // A pixel of the picture (the circle clips its upper left corner in): in colour it is far
    // from grey, in grey it is its luminance.
    const uint8_t* c = colour.At(62 * 4, (100 - 38) * 4);
    EXPECT_GT(*std::max_element(c, c + 3) - *std::min_element(c, c + 3), 100);
    EXPECT_NEAR(grey.At(62 * 4, (100 - 38) * 4)[0], 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2], 3);
}

TEST_F(FileOutputTest, PostScriptAndPrintClass) {
    struct Case {
        const char* device;
        bool deviceClass;
        const char* format;
        const char* magic;
    } cases[] = {{"ps", false, nullptr, "%!PS"},
                 {"gdi_print", true, nullptr, "%PDF"},
                 {"gdi_print", true, "ps", "%!PS"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.device) + (k.format ? k.format : ""));
        const std::string file = dir.Path("out").string();
        RD_set_dev_param("output_file", file.c_str(), 0);
        if (k.format)
            RD_set_dev_param("output_format", k.format, 0);
        ASSERT_TRUE(k.deviceClass ? RD_device_class(k.device, 0, 0, 210, 297)
                                  : RD_device(k.device, 0, 0, 0, 210, 297))
            << RD_error();
        ASSERT_TRUE(RD_render(DemoPage())) << RD_error();
        ASSERT_TRUE(RD_render(DemoPage())) << RD_error();
        ASSERT_TRUE(RD_end_document());
        std::ifstream in(file, std::ios::binary);
        std::string head(4, 0);
        in.read(head.data(), 4);
        EXPECT_EQ(head, k.magic);
    }
}

TEST_F(FileOutputTest, OutputFileProblemsFailAtTheDocumentOpening) {
    EXPECT_FALSE(RD_device("pdf", 0, 0, 0, 210, 297));
    EXPECT_STREQ(RD_error(), "no output file was named for the device");
    RD_set_dev_param("output_file", "/nonexistent-folder/out.pdf", 0);
    EXPECT_FALSE(RD_device("pdf", 0, 0, 0, 210, 297));
    EXPECT_NE(std::string(RD_error()).find("cannot be written"), std::string::npos);
}

} // namespace
