// Drawing through a device context onto Cairo: one scene of geometry, a bitmap, a rotated
// path, a clip and an ellipse lands on the expected pixels of an image, and the same calls
// into a PDF give, rasterised by pdftoppm, the same picture.

#include "WindowsUtility/WU_CairoSurface.h"

#include "BasicTesting/PixelMap.h"
#include "BasicTesting/TempFolder.h"
#include "GraphicSupport/RealRect.h"
#include "GraphicSupport/RealSegment.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_GeometryDrawing.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

// 10 pixels to the millimetre: 100 micrometres are one pixel.
constexpr int32_t Resolution = 254;
constexpr int32_t Width = 240;
constexpr int32_t Height = 160;

const UT_Colour White(255, 255, 255, 255);
const UT_Colour Black(0, 0, 0, 255);
const UT_Colour Red(255, 0, 0, 255);
const UT_Colour Green(0, 160, 0, 255);
const UT_Colour Blue(0, 0, 255, 255);
const UT_Colour Yellow(255, 255, 0, 255);
const UT_Colour Grey(128, 128, 128, 255);
const UT_Colour Cyan(0, 255, 255, 255);

// A 24-bit bitmap of 4 x 2 pixels: red, green, blue, black over yellow, cyan, grey, white.
WU_Dib EightColours() {
    WU_Dib dib(4, 2, 24);
    const UT_Colour rows[2][4] = {{Red, Green, Blue, Black}, {Yellow, Cyan, Grey, White}};
    for (int32_t y = 0; y < 2; ++y) {
        std::vector<uint8_t> rgbx;
        for (const UT_Colour& c : rows[y]) {
            rgbx.insert(rgbx.end(), {c.red, c.green, c.blue, 0});
        }
        dib.SetRow(0, y, rgbx, 4);
    }
    return dib;
}

void DrawScene(WU_DeviceContext& device) {
    // A red rectangle with a black outline: pixels 10..89 x 10..59.
    device.SetPen(WU_Pen{WU_PenStyle::Solid, 0.0, Black});
    device.SetBrush(WU_Brush{WU_BrushStyle::Solid, Red});
    WU_DrawRealRect(device, RealRect(1000.0, 1000.0, 9000.0, 6000.0));
    // A blue line along row 80 from column 10 up to, not including, column 90.
    device.SetPen(WU_Pen{WU_PenStyle::Solid, 1.0, Blue});
    device.DrawLine(1000.0, 8000.0, 8000.0, 0.0);
    // A green segment down column 120, rows 10..59.
    device.SetPen(WU_Pen{WU_PenStyle::Solid, 1.0, Green});
    WU_DrawRealSegment(device, RealSegment(RealPoint(12000.0, 1000.0), RealPoint(12000.0, 6000.0)));
    // The bitmap ten times its size at (140, 10).
    EightColours().Draw(device, UT_IntRect{140, 10, 180, 30}, UT_IntRect{0, 0, 4, 2});
    // A square of side 4 mm about (190, 110) px turned by 45 degrees: a diamond whose corners
    // lie 28 pixels from the centre.
    device.SetPen(WU_Pen{WU_PenStyle::Null, 0.0, Black});
    device.SetBrush(WU_Brush{WU_BrushStyle::Solid, Green});
    std::vector<RealPoint> square;
    const double turn = std::numbers::pi / 4;
    for (const auto& [x, y] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        const double dx = x * 2000.0;
        const double dy = y * 2000.0;
        square.emplace_back(19000.0 + dx * std::cos(turn) - dy * std::sin(turn),
                            11000.0 + dx * std::sin(turn) + dy * std::cos(turn));
    }
    device.DrawPolygon(square);
    // Grey fills everything, but only inside the clip; the ellipse after it is not clipped.
    device.SaveState();
    device.IntersectClipRect(UT_IntRect{0, 100, 50, 150});
    device.SetBrush(WU_Brush{WU_BrushStyle::Solid, Grey});
    device.Rectangle(UT_IntRect{0, 0, Width, Height});
    device.RestoreState();
    device.SetPen(WU_Pen{WU_PenStyle::Solid, 0.0, Black});
    device.SetBrush(WU_Brush{WU_BrushStyle::Solid, Yellow});
    device.Ellipse(UT_IntRect{100, 100, 141, 141});
}

struct Expected {
    int x;
    int y;
    UT_Colour colour;
    const char* what;
    int slack = 0; // on a curved edge, where smoothing may lighten the pixel
};

const Expected ScenePixels[] = {
    {10, 10, Black, "rectangle corner"},
    {89, 35, Black, "rectangle right edge"},
    {50, 59, Black, "rectangle bottom edge"},
    {50, 35, Red, "rectangle inside"},
    {9, 35, White, "left of the rectangle"},
    {90, 35, White, "right of the rectangle"},
    {50, 60, White, "below the rectangle"},
    {10, 80, Blue, "line start"},
    {89, 80, Blue, "line last pixel"},
    {90, 80, White, "line end point, not drawn"},
    {50, 79, White, "above the line"},
    {120, 10, Green, "segment start"},
    {120, 59, Green, "segment last pixel"},
    {120, 60, White, "segment end point"},
    {121, 30, White, "beside the segment"},
    {145, 15, Red, "bitmap top left"},
    {155, 15, Green, "bitmap"},
    {165, 15, Blue, "bitmap"},
    {175, 15, Black, "bitmap top right"},
    {145, 25, Yellow, "bitmap bottom left"},
    {165, 25, Grey, "bitmap"},
    {180, 15, White, "right of the bitmap"},
    {190, 110, Green, "diamond centre"},
    {200, 120, Green, "inside the diamond"},
    {190, 135, Green, "near the lower corner"},
    {210, 130, White, "outside the diamond"},
    {171, 91, White, "where the unturned square's corner was"},
    {25, 125, Grey, "inside the clip"},
    {55, 125, White, "outside the clip"},
    {25, 95, White, "above the clip"},
    {120, 120, Yellow, "ellipse centre"},
    {100, 120, Black, "ellipse left edge", 16},
    {101, 101, White, "outside the ellipse, inside its bounds"},
};

int Distance(const uint8_t* rgb, const UT_Colour& colour) {
    return std::max({std::abs(rgb[0] - colour.red), std::abs(rgb[1] - colour.green),
                     std::abs(rgb[2] - colour.blue)});
}

void ExpectScene(const std::vector<uint8_t>& rgb, int tolerance) {
    for (const Expected& pixel : ScenePixels) {
        SCOPED_TRACE(std::string(pixel.what) + " at " + std::to_string(pixel.x) + "," +
                     std::to_string(pixel.y));
        const uint8_t* at = &rgb[(static_cast<size_t>(pixel.y) * Width + pixel.x) * 3];
        EXPECT_LE(Distance(at, pixel.colour), tolerance + pixel.slack)
            << int(at[0]) << " " << int(at[1]) << " " << int(at[2]);
    }
}

TEST(CairoSurfaceTest, SceneLandsOnTheExpectedPixels) {
    WU_CairoImageSurface image(Width, Height);
    ASSERT_TRUE(image.IsValid());
    WU_DeviceContext device(image.Metrics(Resolution), &image);
    DrawScene(device);
    ExpectScene(image.RgbPixels(), 0);
}

TEST(CairoSurfaceTest, PdfRasterisesToTheSamePicture) {
    WU_CairoImageSurface image(Width, Height);
    WU_DeviceContext onImage(image.Metrics(Resolution), &image);
    DrawScene(onImage);

    test_support::TempFolder dir("qm-cairo");
    const std::filesystem::path pdf = dir.Path("scene.pdf");
    WU_CairoPdfSurface document(pdf, Width, Height, Resolution);
    ASSERT_TRUE(document.IsValid());
    WU_DeviceContext onPdf(document.Metrics(), &document);
    DrawScene(onPdf);
    ASSERT_TRUE(document.Finish().IsOk());

    const std::vector<test_support::PixelMap> pages = test_support::RasterisePdf(
        pdf, "-scale-to-x " + std::to_string(Width) + " -scale-to-y " + std::to_string(Height));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].columns, Width);
    ASSERT_EQ(pages[0].rows, Height);
    const std::vector<uint8_t>& rasterised = pages[0].rgb;

    // Two rasterisers differ at the edges of slanted and curved figures; elsewhere they agree.
    const std::vector<uint8_t> drawn = image.RgbPixels();
    double total = 0.0;
    size_t far = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const int d = std::abs(int(drawn[i]) - int(rasterised[i]));
        total += d;
        far += d > 64;
    }
    EXPECT_LT(total / drawn.size(), 2.0);
    EXPECT_LT(double(far) / drawn.size(), 0.01);
    ExpectScene(rasterised, 48);
}

TEST(CairoSurfaceTest, SurfacesThatCannotBeMadeDrawNothingAndSaySo) {
    WU_CairoImageSurface empty(0, 10);
    EXPECT_FALSE(empty.IsValid());
    empty.Rectangle(WU_DeviceRect{0, 0, 5, 5});
    EXPECT_EQ(empty.PixelAt(0, 0), Black);

    WU_CairoPdfSurface nowhere("/nonexistent-folder/out.pdf", 10, 10, 72);
    nowhere.Rectangle(WU_DeviceRect{0, 0, 5, 5});
    EXPECT_EQ(nowhere.Finish(),
              UT_TypedError(WU_WindowsUtilityError(WU_WindowsUtilityError::CannotWrite)));
    WU_CairoPdfSurface noResolution("/tmp/never-written.pdf", 10, 10, 0);
    EXPECT_FALSE(noResolution.IsValid());
    EXPECT_FALSE(std::filesystem::exists("/tmp/never-written.pdf"));
}

// Text that is not UTF-8, or too high for a face to be sized (Cairo leaked the scaled font it
// failed to make), draws nothing and must not leave the surface unable to draw.
TEST(CairoSurfaceTest, TextThatCannotBeDrawnLeavesTheSurfaceDrawing) {
    WU_CairoImageSurface image(40, 20);
    image.Text(WU_DevicePoint{2, 2}, "\xFF\xFE", WU_TextFont{"Arial", 12, 400, false},
               UT_Colour(0, 0, 255, 255), WU_TextAnchor::Top);
    image.Text(WU_DevicePoint{2, 2}, "Seed", WU_TextFont{"Serif", 82721.7, 400, false},
               UT_Colour(0, 0, 255, 255), WU_TextAnchor::Top);
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(image.PixelAt(8, 8), UT_Colour(255, 255, 255, 255));
    image.SetBrush(WU_Brush{WU_BrushStyle::Solid, UT_Colour(255, 0, 0, 255)});
    image.Rectangle(WU_DeviceRect{0, 0, 4, 4});
    EXPECT_EQ(image.PixelAt(1, 1), UT_Colour(255, 0, 0, 255));
}

TEST(CairoSurfaceTest, UnmatchedRestoreAndOddCurvesAreHarmless) {
    WU_CairoImageSurface image(20, 20);
    image.Restore();
    const WU_DevicePoint notACurve[] = {{0, 0}, {5, 5}, {10, 0}};
    image.PolyBezier(notACurve);
    image.SetPen(WU_Pen{WU_PenStyle::Solid, 1.0, Blue});
    image.MoveTo({2, 2});
    image.LineTo({2, 8});
    EXPECT_TRUE(image.IsValid());
    EXPECT_EQ(image.PixelAt(2, 7), Blue);
    EXPECT_EQ(image.PixelAt(2, 8), White);
    EXPECT_EQ(image.PixelAt(5, 2), White);
    // A curve whose controls lie on its chord is that chord.
    const WU_DevicePoint straight[] = {{4, 12}, {8, 12}, {12, 12}, {16, 12}};
    image.PolyBezier(straight);
    EXPECT_EQ(image.PixelAt(10, 12), Blue);
    EXPECT_EQ(image.PixelAt(10, 14), White);
}

} // namespace

namespace {

TEST(CairoSurfaceTest, StyledPensAndHatchedBrushesLeaveGaps) {
    WU_CairoImageSurface image(64, 32);
    image.SetPen(WU_Pen{WU_PenStyle::Dash, 1.0, Blue});
    image.MoveTo({0, 2});
    image.LineTo({60, 2});
    // Dashes of 18 units, gaps of 6.
    EXPECT_EQ(image.PixelAt(0, 2), Blue);
    EXPECT_EQ(image.PixelAt(17, 2), Blue);
    EXPECT_EQ(image.PixelAt(18, 2), White);
    EXPECT_EQ(image.PixelAt(23, 2), White);
    EXPECT_EQ(image.PixelAt(24, 2), Blue);

    // Horizontal hatching: lines every eight rows in the brush colour, the rest left as it was.
    image.SetPen(WU_Pen{WU_PenStyle::Null, 0.0, Black});
    image.SetBrush(WU_Brush{WU_BrushStyle::Hatched, Red, WU_HatchStyle::Horizontal});
    image.Rectangle(WU_DeviceRect{0, 8, 64, 32});
    int redRows = 0;
    for (int32_t y = 8; y < 32; ++y) {
        const UT_Colour colour = image.PixelAt(30, y);
        EXPECT_TRUE(colour == Red || colour == White) << y;
        redRows += colour == Red;
    }
    EXPECT_EQ(redRows, 3);
}

} // namespace
