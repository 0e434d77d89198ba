// The raster device contract: callbacks in order, every row once and in order, a false answer
// stops, antialiasing on and off, and the device transform from page millimetres (y up) to rows.

#include "Rendara/Rendara.h"

#include "RendaraTestSupport.h"

#include <gtest/gtest.h>

using namespace rendara_test;

namespace {

class RasterDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { FreshEngine(); }
    void TearDown() override { RD_reset(); }

    // A black square of side 10 mm with its lower-left corner at (10, 10) on a white page.
    RD_gob SquarePage() {
        RD_gc_color_flat(1, 1, 1);
        RD_gob page = RD_page_fill();
        RD_gc_color_flat(0, 0, 0);
        RD_rect(10, 10, 10, 10);
        return RD_over(RD_draw(RD_path()), page);
    }
};

TEST_F(RasterDeviceTest, DeliversEveryRowOnceInOrderBetweenOpenAndClose) {
    ASSERT_TRUE(RD_device("capture", 0, 0, 0, 40, 300));
    // At 3 pixels per mm the page is 900 rows: several bands.
    ASSERT_TRUE(RenderToCapture(SquarePage(), 3.0f)) << RD_error();
    const Capture& c = Current();
    EXPECT_EQ(c.calls, (std::vector<std::string>{"open", "begin", "end", "close"}));
    ASSERT_EQ(c.rowIndices.size(), 900u);
    for (size_t i = 0; i < c.rowIndices.size(); ++i)
        ASSERT_EQ(c.rowIndices[i], static_cast<int32_t>(i));
    EXPECT_TRUE(c.sawImageArea);
}

TEST_F(RasterDeviceTest, FalseAnswerStopsTheRender) {
    ASSERT_TRUE(RD_device("capture", 0, 0, 0, 40, 300));
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {{"-1#Render cancelled.", "-1#Render cancelled."},
                 {nullptr, "the raster device stopped the render"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        Current() = Capture{};
        Current().stopAtRow = 5;
        Current().stopText = k.text;
        EXPECT_FALSE(RenderToCapture(SquarePage(), 3.0f));
        EXPECT_STREQ(RD_error(), k.expected);
        // No row after the refused one; the device still ends and closes.
        EXPECT_EQ(Current().rowIndices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(Current().calls, (std::vector<std::string>{"open", "begin", "end", "close"}));
    }
}

// The band memory is kept from one render to the next: a page that begins with a fill opaque
// enough to cover it is drawn without clearing it first, any other on a cleared band. Each page
// follows a black one.
TEST_F(RasterDeviceTest, ABandIsClearedUnlessThePageBeginsWithAnOpaqueFill) {
    const struct {
        const char* name;
        double grey;    // of the page fill; negative: no fill
        double opacity; // of the page fill
        int expected;   // grey away from the square
    } cases[] = {
        {"an opaque fill covers the band", 0.25, 1.0, 64},
        {"a fill half opaque lies over the cleared band", 1.0, 0.5, 255},
        {"a fill of no opacity leaves the cleared band", 0.0, 0.0, 255},
        {"a page without a fill shows the cleared band", -1.0, 1.0, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RD_reset();
        FreshEngine();
        ASSERT_TRUE(RD_device("capture", 0, 0, 0, 100, 100));
        RD_gc_color_flat(0, 0, 0);
        ASSERT_TRUE(RenderToCapture(RD_page_fill(), 2.0f)) << RD_error();
        ASSERT_EQ(Current().raster.Grey(100, 100), 0);
        RD_gc_opacity_flat(c.opacity);
        RD_gc_color_flat(c.grey, c.grey, c.grey);
        RD_gob fill = c.grey >= 0 ? RD_page_fill() : nullptr;
        RD_gc_opacity_flat(1.0);
        RD_gc_color_flat(0, 0, 0);
        RD_rect(10, 10, 10, 10);
        RD_gob square = RD_draw(RD_path());
        ASSERT_TRUE(RenderToCapture(fill != nullptr ? RD_over(square, fill) : square, 2.0f))
            << RD_error();
        EXPECT_NEAR(Current().raster.Grey(100, 100), c.expected, 1);
        EXPECT_EQ(Current().raster.Grey(30, 170), 0); // the square
    }
}

TEST_F(RasterDeviceTest, TransformMapsMillimetresWithYUpToRows) {
    ASSERT_TRUE(RD_device("capture", 0, 0, 0, 100, 100));
    ASSERT_TRUE(RenderToCapture(SquarePage(), 4.0f));
    const Raster& r = Current().raster;
    ASSERT_EQ(r.columns, 400);
    ASSERT_EQ(r.rows, 400);
    // The square covers x 10..20 mm and y 10..20 mm: columns 40..80 and, counting rows from
    // the top of a 100 mm page, rows 320..360.
    EXPECT_EQ(r.Grey(60, 340), 0);
    EXPECT_EQ(r.Grey(60, 300), 255); // above it
    EXPECT_EQ(r.Grey(60, 380), 255); // below it
    EXPECT_EQ(r.Grey(30, 340), 255); // left of it
    EXPECT_EQ(r.Grey(41, 321), 0);
    EXPECT_EQ(r.Grey(79, 359), 0);
    EXPECT_EQ(r.Grey(81, 361), 255);
}

TEST_F(RasterDeviceTest, ImageAreaComesFromTheDocumentBoxUnlessSet) {
    ASSERT_TRUE(RD_device("capture", 0, 5, 10, 105, 60));
    double value = 0;
    ASSERT_TRUE(RD_get_dev_param("image_area_max_x", 0, &value));
    EXPECT_DOUBLE_EQ(value, 105);
    ASSERT_TRUE(RD_get_dev_param("image_area_min_y", 0, &value));
    EXPECT_DOUBLE_EQ(value, 10);

    RD_set_dev_param("image_area_min_x", nullptr, 0);
    RD_set_dev_param("image_area_max_x", nullptr, 50);
    RD_set_dev_param("resolution", nullptr, 25.4);
    ASSERT_TRUE(RD_device("capture", 0, 5, 10, 105, 60));
    ASSERT_TRUE(RenderToCapture(SquarePage(), 0));
    // Defaults: 1 pixel per mm over the area x 0..50 (set) and y 10..60 (from the box).
    EXPECT_EQ(Current().opened.columns, 50);
    EXPECT_EQ(Current().opened.rows, 50);
    EXPECT_FLOAT_EQ(Current().opened.transform[3], -1.0f);
    EXPECT_FLOAT_EQ(Current().opened.transform[5], 60.0f);
    EXPECT_EQ(Current().raster.Grey(15, 60 - 15), 0);
}

TEST_F(RasterDeviceTest, AntialiasingOnGivesEdgeGreysOffGivesNone) {
    for (int antialias : {0, 1}) {
        SCOPED_TRACE(antialias);
        Current() = Capture{};
        ASSERT_TRUE(RD_device("capture", 0, 0, 0, 50, 50));
        RD_gc_color_flat(0, 0, 0);
        RD_move(5, 5);
        RD_line(45, 12);
        RD_line(20, 45);
        RD_end_edge(0);
        ASSERT_TRUE(RenderToCapture(RD_draw(RD_path()), 4.0f, antialias));
        int greys = 0;
        const Raster& r = Current().raster;
        for (int y = 0; y < r.rows; ++y)
            for (int x = 0; x < r.columns; ++x)
                greys += r.Grey(x, y) != 0 && r.Grey(x, y) != 255;
        if (antialias)
            EXPECT_GT(greys, 50);
        else
            EXPECT_EQ(greys, 0);
    }
}

TEST_F(RasterDeviceTest, ObjectsDrawnWithoutAntialiasingStayHardOnAnAntialiasedDevice) {
    ASSERT_TRUE(RD_device("capture", 0, 0, 0, 50, 50));
    RD_gc_set_antialiasing(0);
    RD_arc(25, 25, 20, 0, 6.283185308, 1);
    RD_end_edge(0);
    ASSERT_TRUE(RenderToCapture(RD_draw(RD_path()), 4.0f, 1));
    const Raster& r = Current().raster;
    for (int y = 0; y < r.rows; ++y)
        for (int x = 0; x < r.columns; ++x)
            ASSERT_TRUE(r.Grey(x, y) == 0 || r.Grey(x, y) == 255) << x << "," << y;
}

TEST_F(RasterDeviceTest, RenderWithoutDocumentOrWithUnknownDeviceFails) {
    EXPECT_FALSE(RD_render(RD_empty()));
    EXPECT_STREQ(RD_error(), "no document is open");
    EXPECT_FALSE(RD_device("no_such_device", 0, 0, 0, 10, 10));
    EXPECT_STREQ(RD_error(), "unknown device \"no_such_device\"");
    EXPECT_FALSE(RD_device("capture", 0, 0, 0, 0, 10));
}

int progressCalls = 0;
int StopAfterFirstBand(int page, double fraction) {
    ++progressCalls;
    EXPECT_EQ(page, 1);
    EXPECT_GT(fraction, 0);
    return 0;
}

TEST_F(RasterDeviceTest, ProgressCallbackCanCancel) {
    ASSERT_TRUE(RD_device("capture", 0, 0, 0, 210, 297));
    RD_set_callback(StopAfterFirstBand);
    progressCalls = 0;
    EXPECT_FALSE(RenderToCapture(SquarePage(), 10.0f));
    RD_set_callback(nullptr);
    EXPECT_EQ(progressCalls, 1);
    EXPECT_STREQ(RD_error(), "the render was cancelled");
    // The first band went out whole, the rest did not.
    EXPECT_GT(Current().rowIndices.size(), 0u);
    EXPECT_LT(Current().rowIndices.size(), 2970u);
}

// A device that takes bands: blue, green, red, alpha rows as rendered, in bands of the height it
// asked for, the same pixels the row device gets.
struct BandCapture {
    int32_t bandRows = 0;
    std::vector<std::pair<int32_t, int32_t>> bands; // first row, count
    std::vector<uint8_t> rgb;
    int32_t columns = 0;
};
BandCapture bandCapture;

int BandOpen(RD_DeviceDescription* d) {
    d->pixelFormat = RD_PIXEL_BGRA32;
    d->backgroundAlpha = 1;
    d->bandRows = bandCapture.bandRows;
    bandCapture.columns = d->columns;
    bandCapture.rgb.assign(static_cast<size_t>(d->columns) * d->rows * 3, 0);
    return 1;
}

int BandStep(RD_DeviceDescription*) {
    return 1;
}

int Band(RD_DeviceDescription*, const uint8_t* pixels, int32_t stride, int32_t first,
         int32_t count) {
    bandCapture.bands.emplace_back(first, count);
    for (int32_t y = 0; y < count; ++y) {
        for (int32_t x = 0; x < bandCapture.columns; ++x) {
            const uint8_t* p = pixels + static_cast<size_t>(y) * stride + x * 4;
            uint8_t* out =
                &bandCapture.rgb[(static_cast<size_t>(first + y) * bandCapture.columns + x) * 3];
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    }
    return 1;
}

} // namespace

TEST_F(RasterDeviceTest, ABandDeviceGetsTheRowsInBandsOfItsHeightAsTheRowDeviceSeesThem) {
    ASSERT_TRUE(RD_register_raster_band_device("bands", "screen", BandOpen, BandStep, Band,
                                               BandStep, BandStep));
    ASSERT_TRUE(RD_device("capture", 0, 0, 0, 40, 100));
    // Both at the engine's own resolution: 72 dots an inch, 284 rows.
    ASSERT_TRUE(RenderToCapture(SquarePage(), 0)) << RD_error();
    const std::vector<uint8_t> rows = Current().raster.rgb;
    for (const int32_t asked : {0, 64}) {
        SCOPED_TRACE(asked);
        bandCapture = BandCapture{};
        bandCapture.bandRows = asked;
        ASSERT_TRUE(RD_device("bands", 0, 0, 0, 40, 100));
        ASSERT_TRUE(RD_render(SquarePage())) << RD_error();
        const std::vector<std::pair<int32_t, int32_t>> expected =
            asked == 0 ? std::vector<std::pair<int32_t, int32_t>>{{0, 284}}
                       : std::vector<std::pair<int32_t, int32_t>>{
                             {0, 64}, {64, 64}, {128, 64}, {192, 64}, {256, 28}};
        EXPECT_EQ(bandCapture.bands, expected);
        EXPECT_EQ(bandCapture.rgb, rows);
    }
}

TEST_F(RasterDeviceTest, PageMarksDifferOnlyForTheObjectThatChanged) {
    const auto marks = [](RD_gob page) {
        const int count = RD_page_marks(page, nullptr, 0);
        std::vector<RD_DrawnMark> out(static_cast<size_t>(std::max(count, 0)));
        EXPECT_EQ(RD_page_marks(page, out.data(), count), count);
        return out;
    };
    const auto twoSquares = [](double secondX, double grey) {
        RD_gc_color_flat(1, 1, 1);
        RD_gob page = RD_page_fill();
        RD_gc_color_flat(0, 0, 0);
        RD_rect(10, 10, 10, 10);
        page = RD_over(RD_draw(RD_path()), page);
        RD_gc_color_flat(grey, grey, grey);
        RD_rect(secondX, 10, 10, 10);
        return RD_over(RD_draw(RD_path()), page);
    };
    const std::vector<RD_DrawnMark> before = marks(twoSquares(30, 0));
    ASSERT_EQ(before.size(), 3u) << "the fill and the two squares";
    struct Case {
        const char* name;
        double x;
        double grey;
        std::vector<bool> same;
    };
    const std::vector<Case> cases{
        {"built again", 30, 0, {true, true, true}},
        {"second square moved", 32, 0, {true, true, false}},
        {"second square recoloured", 30, 0.5, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RD_DrawnMark> now = marks(twoSquares(c.x, c.grey));
        ASSERT_EQ(now.size(), before.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(now[i].digest == before[i].digest, c.same[i]) << i;
        }
    }
    // The moved square's box is where it lies now.
    const std::vector<RD_DrawnMark> moved = marks(twoSquares(32, 0));
    EXPECT_NEAR(moved[2].x0, 32, 0.5);
    EXPECT_NEAR(moved[2].x1, 42, 0.5);
    EXPECT_EQ(RD_page_marks(reinterpret_cast<RD_gob>(&bandCapture), nullptr, 0), -1);
}
