#include "widgets/WU_QtPainterSurface.h"

#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_Dib.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

namespace {

// A widget that paints through the drawing interface, as the views do.
class SurfaceWidget : public QWidget {
public:
    explicit SurfaceWidget(std::function<void(WU_DrawingSurface&)> draw, QSize size)
        : draw_(std::move(draw)) {
        resize(size);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        WU_QtPainterSurface surface(painter);
        draw_(surface);
    }

private:
    std::function<void(WU_DrawingSurface&)> draw_;
};

QImage Render(std::function<void(WU_DrawingSurface&)> draw, QSize size = QSize(20, 12)) {
    SurfaceWidget widget(std::move(draw), size);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Black = 0x000000;

TEST(QtPainterSurface, DibLandsOnItsPixelsScaledWithoutSmoothing) {
    // 2 x 2 bitmap: red, green on the top row; blue, black below.
    WU_Dib dib(2, 2, 24);
    const std::array<uint8_t, 8> top = {255, 0, 0, 0, 0, 255, 0, 0};
    const std::array<uint8_t, 8> bottom = {0, 0, 255, 0, 0, 0, 0, 0};
    dib.SetRow(0, 0, top, 2);
    dib.SetRow(0, 1, bottom, 2);
    const QImage image = Render([&](WU_DrawingSurface& surface) {
        dib.Draw(surface, UT_IntRect{4, 2, 8, 6}, dib.GetRect());
    });
    struct Expect {
        int x, y;
        QRgb colour;
    };
    const Expect expected[] = {
        {4, 2, 0xFF0000}, {5, 3, 0xFF0000}, {6, 2, 0x00FF00}, {7, 3, 0x00FF00},
        {4, 4, 0x0000FF}, {5, 5, 0x0000FF}, {6, 4, Black},    {7, 5, Black},
        {3, 2, White},    {8, 2, White},    {4, 1, White},    {4, 6, White},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(At(image, e.x, e.y), e.colour) << e.x << "," << e.y;
    }
}

TEST(QtPainterSurface, LinesAndRectanglesKeepThePixelRules) {
    const QImage image = Render([](WU_DrawingSurface& surface) {
        // A one-unit line from (0, 0) to (4, 0) covers pixels 0 to 3.
        surface.MoveTo({0, 0});
        surface.LineTo({4, 0});
        // A rectangle (10, 2, 14, 6) fills 10..13 x 2..5 with its outline on the edge pixels.
        surface.SetPen(WU_Pen{WU_PenStyle::Solid, 0.0, UT_Colour(255, 0, 0, 255)});
        surface.SetBrush(WU_Brush{WU_BrushStyle::Solid, UT_Colour(0, 0, 255, 255)});
        surface.Rectangle({10, 2, 14, 6});
    });
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(At(image, x, 0), Black) << x;
    }
    EXPECT_EQ(At(image, 4, 0), White);
    EXPECT_EQ(At(image, 0, 1), White);
    EXPECT_EQ(At(image, 10, 2), 0xFF0000u);
    EXPECT_EQ(At(image, 13, 5), 0xFF0000u);
    EXPECT_EQ(At(image, 11, 3), 0x0000FFu);
    EXPECT_EQ(At(image, 12, 4), 0x0000FFu);
    EXPECT_EQ(At(image, 14, 3), White);
    EXPECT_EQ(At(image, 11, 6), White);
}

} // namespace

// Glyphs in the text colour inside the box the font and anchor give, nothing outside it: from
// the top of the cell at y = 10, or standing on the baseline at y = 50.
TEST(QtPainterSurface, TextLandsInsideItsBoxByItsAnchor) {
    const WU_TextFont font{"Arial", 40, 400, false};
    const UT_Colour blue(0, 0, 255, 255);
    for (const auto& [anchor, y] :
         {std::pair{WU_TextAnchor::Top, 10.0}, std::pair{WU_TextAnchor::Baseline, 50.0}}) {
        const QImage image = Render(
            [&](WU_DrawingSurface& surface) {
                surface.Text({10, y}, "HH", font, blue, anchor);
            },
            QSize(200, 100));
        const QRect box(10, 10, 70, 41);
        int inside = 0;
        int outside = 0;
        for (int py = 0; py < image.height(); ++py) {
            for (int px = 0; px < image.width(); ++px) {
                const QRgb pixel = At(image, px, py);
                if (box.contains(px, py)) {
                    inside += pixel == 0x0000FF ? 1 : 0;
                } else {
                    outside += pixel == White ? 0 : 1;
                }
            }
        }
        EXPECT_GT(inside, 100) << static_cast<int>(anchor);
        EXPECT_EQ(outside, 0) << static_cast<int>(anchor);
    }
}

// Mixes, pattern brushes and text widths as on the image surfaces: yellow xored, anded and ored
// onto magenta gives cyan, red and white; a pattern repeats from the device origin; "HH" is as
// wide as Cairo measures it.
TEST(QtPainterSurface, MixesPatternsAndTextWidthsMatchTheImageSurfaces) {
    auto pattern = std::make_shared<WU_BrushPattern>();
    *pattern = WU_BrushPattern{2, 1, {0xFFFF0000u, 0xFF0000FFu}};
    const QImage image = Render([&](WU_DrawingSurface& surface) {
        surface.SetPen(WU_Pen{WU_PenStyle::Null, 0.0, {}});
        surface.SetBrush(WU_Brush{WU_BrushStyle::Solid, UT_Colour(255, 0, 255, 255)});
        surface.Rectangle({0, 0, 20, 12});
        surface.SetBrush(WU_Brush{WU_BrushStyle::Solid, UT_Colour(255, 255, 0, 255)});
        const std::pair<WU_RasterMix, double> mixes[] = {
            {WU_RasterMix::Xor, 2}, {WU_RasterMix::And, 8}, {WU_RasterMix::Or, 14}};
        for (const auto& [mix, left] : mixes) {
            surface.SetRasterMix(mix);
            surface.Rectangle({left, 2, left + 4, 6});
        }
        surface.SetRasterMix(WU_RasterMix::Copy);
        surface.SetBrush(WU_Brush{WU_BrushStyle::Pattern, {}, {}, pattern});
        surface.Rectangle({3, 8, 7, 10});
    });
    EXPECT_EQ(At(image, 3, 3), 0x00FFFFu);
    EXPECT_EQ(At(image, 9, 3), 0xFF0000u);
    EXPECT_EQ(At(image, 15, 3), White);
    EXPECT_EQ(At(image, 0, 0), 0xFF00FFu);
    EXPECT_EQ(At(image, 3, 8), 0x0000FFu);
    EXPECT_EQ(At(image, 4, 9), 0xFF0000u);

    const WU_TextFont font{"Arial", 40, 400, false};
    double width = 0;
    Render([&](WU_DrawingSurface& surface) { width = surface.TextWidth("HH", font); });
    WU_CairoImageSurface cairo(10, 10);
    EXPECT_NEAR(width, cairo.TextWidth("HH", font), 2);
    EXPECT_GT(width, 40);
}
