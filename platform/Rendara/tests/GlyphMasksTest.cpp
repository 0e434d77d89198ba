// Glyph runs drawn through the kept glyph images give the pixels cairo's own glyph drawing gives:
// sizes, half-pixel origins, overlapping glyphs, hard edges, mirrored and turned matrices, runs
// cut by the band or the page, clipped, in groups and under opacity, on several threads.

#include "Rendara/GlyphMasks.h"
#include "Rendara/CairoRenderer.h"
#include "Rendara/Gob.h"
#include "Rendara/Rendara.h"

#include "RendaraTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace rendara_test;

namespace {

class GlyphMasksTest : public ::testing::Test {
public:
    void SetUp() override {
        FreshEngine();
        ASSERT_TRUE(RD_device("capture", 0, 0, 0, 60, 30));
        font_ = RD_load_font("[font]Liberation Sans", 0);
        ASSERT_NE(font_, nullptr) << RD_error();
    }
    void TearDown() override {
        rendara::SetGlyphMasks(true);
        RD_reset();
    }

    // A run of text in the current state with em `em` mm at (x, y), glyphs `advance` apart
    // (the font's own advances when 0).
    RD_gob Text(const std::u16string& text, double em, double x, double y, float advance = 0) {
        RD_gc_font(font_, 0, 0);
        RD_gc_font_matrix(em, 0, 0, em);
        const std::vector<float> advances(text.size(), advance);
        std::vector<uint16_t> codes(text.begin(), text.end());
        return RD_draw(RD_wtext(codes.data(), static_cast<int>(codes.size()),
                                advance != 0 ? advances.data() : nullptr, x, y));
    }

    // The page over white, rendered with cairo's glyph drawing or with the masks.
    static Raster Render(RD_gob page, bool masks, float pixelsPerMm, int bandRows, int antialias) {
        RD_gc_save();
        RD_gc_color_flat(1, 1, 1);
        RD_gc_opacity_flat(1);
        RD_gob white = RD_page_fill();
        RD_gc_restore();
        rendara::SetGlyphMasks(masks);
        Current().bandRows = bandRows;
        EXPECT_TRUE(RenderToCapture(RD_over(page, white), pixelsPerMm, antialias)) << RD_error();
        rendara::SetGlyphMasks(true);
        return Current().raster;
    }

    // The largest difference of a colour value, and how many values differ at all.
    static std::pair<int, size_t> Difference(const Raster& a, const Raster& b) {
        int most = 0;
        size_t count = 0;
        for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) {
            const int d = std::abs(a.rgb[i] - b.rgb[i]);
            most = std::max(most, d);
            count += d != 0;
        }
        return {most, count};
    }

    RD_font font_ = nullptr;
};

TEST_F(GlyphMasksTest, RunsDrawnThroughTheMasksMatchCairosGlyphs) {
    const std::u16string words = u"Hamburgefonstiv 0123 WAVE";
    struct Case {
        const char* name;
        float pixelsPerMm = 4;
        int antialias = 1;
        std::function<RD_gob(GlyphMasksTest&)> page;
    } cases[] = {
        {"sizes", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_gob page = t.Text(words, 1.2, 1, 2);
             page = RD_over(t.Text(words, 2.5, 1, 6), page);
             page = RD_over(t.Text(words, 4.5, 1, 12), page);
             return RD_over(t.Text(u"Ag", 12, 1, 17), page);
         }},
        // Origins an eighth of a millimetre apart: every half and quarter pixel, both ways.
        {"half pixels", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_gob page = t.Text(u"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii", 3, 1.0625, 3, 1.625f);
             for (int k = 0; k < 8; ++k)
                 page = RD_over(t.Text(u"xo", 3, 5 + k * 6.125, 8 + k * 0.125), page);
             return RD_over(t.Text(words, 2.2, 0.875, 20.375, 2.125f), page);
         }},
        // Glyph boxes apart but images sharing edge pixels: cairo draws one glyph over the
        // other there, where overlapping glyphs are added.
        {"neighbours sharing pixels", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_gob page = t.Text(u"jumps over 0123456789 lazy dogs", 4.8, 1, 3);
             return RD_over(t.Text(u"rnrnrnmwvwv", 2.3, 1.1, 12.6, 1.2f), page);
         }},
        {"overlapping glyphs", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_gob page = t.Text(u"WAVAWMWMW", 5, 2, 5, 1.5f);
             return RD_over(t.Text(u"ABCDEFGH", 5, 50, 15, -2.5f), page);
         }},
        // Cairo is handed long runs in chunks of 4096 glyphs, composited one over the other:
        // overlapping glyphs on either side of the cut (at x = 10 mm) are not added.
        {"a run longer than cairo's chunks", 4, 1,
         [&](GlyphMasksTest& t) {
             return t.Text(std::u16string(5000, u'o'), 2, 10 - 4096 * 0.3, 5, 0.3f);
         }},
        {"device without antialiasing", 4, 0,
         [&](GlyphMasksTest& t) { return t.Text(words, 3, 1.1, 5.3); }},
        {"run without antialiasing", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_gc_set_antialiasing(0);
             RD_gob page = t.Text(words, 3, 1.1, 5.3);
             RD_gc_set_antialiasing(1);
             return page;
         }},
        {"mirrored and stretched", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_save_matrix();
             RD_translate(58, 2);
             RD_scale(-1.5, 0.75);
             RD_gob page = t.Text(words, 3, 0, 3);
             RD_restore_matrix();
             RD_gc_font(t.font_, 0, 0);
             RD_gc_font_matrix(3, 0, 0, -3); // upside down
             const uint16_t codes[] = {'F', 'l', 'i', 'p'};
             return RD_over(RD_draw(RD_wtext(codes, 4, nullptr, 10, 20)), page);
         }},
        {"turned", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_save_matrix();
             RD_translate(5, 3);
             RD_rotate(0.3);
             RD_gob page = t.Text(words, 3, 0, 0);
             RD_restore_matrix();
             return page;
         }},
        {"cut by the page's edges", 3, 1,
         [&](GlyphMasksTest& t) {
             RD_gob page = t.Text(words, 6, -7.3, 1.2);
             return RD_over(t.Text(words, 6, 20.1, 27.7), page);
         }},
        // Through an edge that cuts pixels cairo draws glyphs its own way, and draws them here.
        {"clipped by a path", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_rect(3.3, 2.1, 30.7, 9.35);
             RD_gob clip = RD_draw(RD_path());
             RD_gob page = RD_in(t.Text(words, 5, 1, 4), clip);
             RD_rect(40.25, 2, 15.5, 9.75); // on whole pixels
             page = RD_over(RD_in(t.Text(u"Frame", 5, 38, 4), RD_draw(RD_path())), page);
             // A clip with opacity of its own, which the text is drawn through as a group.
             RD_gc_opacity_flat(0.5);
             RD_rect(5, 14, 40, 10);
             clip = RD_draw(RD_path());
             RD_gc_opacity_flat(1);
             return RD_over(RD_in(t.Text(words, 5, 1, 16), clip), page);
         }},
        {"clipped by text, and cut out", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_gc_color_flat(0.2, 0.4, 0.9);
             RD_rect(0, 0, 60, 14);
             RD_gob page = RD_in(RD_draw(RD_path()), t.Text(u"Mask", 10, 3.3, 3.1));
             RD_gc_color_flat(0, 0, 0);
             RD_rect(10, 17, 20, 5);
             return RD_over(RD_out(t.Text(words, 4, 0.7, 17.2), RD_draw(RD_path())), page);
         }},
        {"opacity and blended colour", 4, 1,
         [&](GlyphMasksTest& t) {
             RD_gc_opacity_flat(0.45);
             RD_gob page = t.Text(words, 3, 1, 3);
             RD_gc_opacity_blend(1, 0, 0, 0.1, 60, 0);
             page = RD_over(t.Text(words, 3, 1.3, 10.2), page);
             RD_gc_opacity_flat(1);
             RD_gc_color_blend(1, 0, 0, 0, 0, 0, 0, 1, 60, 30);
             return RD_over(t.Text(words, 4, 1, 20), page);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RD_gob page = k.page(*this);
        for (int bandRows : {0, 13}) {
            SCOPED_TRACE(bandRows);
            const Raster cairo = Render(page, false, k.pixelsPerMm, bandRows, k.antialias);
            rendara::GlyphMasks::Shared().Clear();
            const Raster masks = Render(page, true, k.pixelsPerMm, bandRows, k.antialias);
            EXPECT_GT(rendara::GlyphMasks::Shared().Runs(), 0u) << "no run went through masks";
            const auto [most, count] = Difference(cairo, masks);
            EXPECT_LE(most, 1) << count << " values differ";
            // Drawn again from the kept images alone.
            EXPECT_TRUE(Render(page, true, k.pixelsPerMm, bandRows, k.antialias).rgb == masks.rgb);
        }
    }
}

TEST_F(GlyphMasksTest, GlyphsTooLargeForTheCacheAreLeftToCairo) {
    RD_gob page = Text(u"Wg", 80, 2, 2);
    const Raster cairo = Render(page, false, 4, 0, 1);
    rendara::GlyphMasks::Shared().Clear();
    const Raster masks = Render(page, true, 4, 0, 1);
    EXPECT_EQ(rendara::GlyphMasks::Shared().Runs(), 0u);
    EXPECT_TRUE(cairo.rgb == masks.rgb);
}

TEST_F(GlyphMasksTest, TheCacheStartsAfreshPastItsBounds) {
    using rendara::GlyphMasks;
    struct Case {
        const char* name;
        std::u16string text;
        int sizes;
        double em, step; // mm
    } cases[] = {
        // More fonts (one a size) than the cache keeps.
        {"fonts", u"Ag", static_cast<int>(GlyphMasks::kMaxFonts) + 40, 1, 0.01},
        // Large glyphs of more bytes than it keeps: about a third of a MiB a size.
        {"bytes", u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 80, 36, 0.15},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RD_gob page = Text(k.text, k.em, 1, 1);
        for (int i = 1; i < k.sizes; ++i)
            page = RD_over(Text(k.text, k.em + i * k.step, 1, 1 + i % 20), page);
        const Raster cairo = Render(page, false, 4, 0, 1);
        GlyphMasks::Shared().Clear();
        const Raster masks = Render(page, true, 4, 0, 1);
        EXPECT_LT(GlyphMasks::Shared().Fonts(), static_cast<size_t>(k.sizes)) << "started afresh";
        EXPECT_LE(GlyphMasks::Shared().Fonts(), GlyphMasks::kMaxFonts);
        EXPECT_LT(GlyphMasks::Shared().Bytes(), GlyphMasks::kMaxBytes + (size_t{2} << 20));
        EXPECT_EQ(GlyphMasks::Shared().Runs(), static_cast<size_t>(k.sizes));
        EXPECT_LE(Difference(cairo, masks).first, 1);
    }
}

TEST_F(GlyphMasksTest, RenderersOnSeveralThreadsShareTheCache) {
    // Several fonts and sizes, so that the threads capture glyphs while others read.
    RD_gob page = Text(u"The quick brown fox", 2, 1, 2);
    for (int k = 1; k < 12; ++k)
        page =
            RD_over(Text(u"jumps over 0123456789 lazy dogs", 1.5 + k * 0.3, 1, 2 + k * 2.3), page);
    constexpr int kWidth = 240, kHeight = 120;
    const rendara::Matrix device{4, 0, 0, -4, 0, 120};
    const auto render = [&](bool masks, std::vector<unsigned char>& pixels) {
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, kWidth);
        pixels.assign(static_cast<size_t>(stride) * kHeight, 0);
        const rendara::CairoSurface surface(cairo_image_surface_create_for_data(
            pixels.data(), CAIRO_FORMAT_ARGB32, kWidth, kHeight, stride));
        const rendara::CairoContext cr(cairo_create(surface.get()));
        rendara::CairoRenderer renderer(cr.get(), device, rendara::Matrix{}, true, 1.0);
        renderer.UseGlyphMasks(masks);
        EXPECT_TRUE(renderer.Render(page)) << renderer.Error();
        cairo_surface_flush(surface.get());
    };
    std::vector<unsigned char> cairo;
    render(false, cairo);
    for (int round = 0; round < 3; ++round) {
        rendara::GlyphMasks::Shared().Clear();
        std::vector<std::vector<unsigned char>> drawn(4);
        std::vector<std::thread> threads;
        for (auto& pixels : drawn)
            threads.emplace_back([&render, &pixels] { render(true, pixels); });
        for (auto& thread : threads)
            thread.join();
        for (const auto& pixels : drawn) {
            int most = 0;
            for (size_t i = 0; i < pixels.size(); ++i)
                most = std::max(most, std::abs(pixels[i] - cairo[i]));
            EXPECT_LE(most, 1);
        }
    }
}

} // namespace
