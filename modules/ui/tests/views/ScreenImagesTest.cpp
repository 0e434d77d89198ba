// The page view's two screen buffers, the memory made ready for a larger picture beforehand, and
// the stretch of the last picture (whole, or part by part as a zoom step shows it).

#include "ui/views/UI_ScreenImages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace {

std::size_t Bytes(int width, int height) {
    return std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// A picture of 100 x 100 shown, memory made ready for the size given, then the next picture
// taken beside the shown one: whether it goes into the memory made ready (no other mapping
// follows) or into memory of its own.
TEST(ScreenImages, ThePictureBesideTheShownOneTakesTheMemoryMadeReadyWhereItFits) {
    const struct {
        const char* name;
        int prepared;
        int next;
        std::size_t mapped; // the two buffers and the memory made ready, after the take
    } cases[] = {
        {"a zoom step in: the memory made ready", 125, 110, Bytes(100, 100) + Bytes(125, 125)},
        {"exactly the size made ready", 125, 125, Bytes(100, 100) + Bytes(125, 125)},
        {"larger than made ready: mapped now", 125, 130,
         Bytes(100, 100) + Bytes(125, 125) + Bytes(130, 130)},
        {"under half of it: mapped now", 150, 70,
         Bytes(100, 100) + Bytes(150, 150) + Bytes(70, 70)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UI_ScreenImages images;
        const QImage shown = images.Take(100, 100, QImage());
        ASSERT_FALSE(shown.isNull());
        images.Prepare(c.prepared, c.prepared, shown);
        const QImage next = images.Take(c.next, c.next, shown);
        ASSERT_FALSE(next.isNull());
        EXPECT_NE(next.constBits(), shown.constBits());
        EXPECT_EQ(next.size(), QSize(c.next, c.next));
        EXPECT_EQ(images.MappedBytes(), c.mapped);
    }
}

TEST(ScreenImages, NothingIsMadeReadyWhereTheSpareBufferServesOrAPreparationIsLargeEnough) {
    UI_ScreenImages images;
    const QImage first = images.Take(100, 100, QImage());
    const QImage second = images.Take(120, 120, first);
    ASSERT_FALSE(second.isNull());
    // The spare buffer (the first's) holds 100 x 100.
    images.Prepare(90, 90, second);
    EXPECT_EQ(images.MappedBytes(), Bytes(100, 100) + Bytes(120, 120));
    images.Prepare(150, 150, second);
    images.Prepare(140, 140, second);
    EXPECT_EQ(images.MappedBytes(), Bytes(100, 100) + Bytes(120, 120) + Bytes(150, 150));
    // A preparation left under way goes with the holder.
    UI_ScreenImages leaving;
    const QImage shown = leaving.Take(50, 50, QImage());
    leaving.Prepare(400, 400, shown);
}

// A picture whose every pixel differs from its neighbours, so a pixel taken from the wrong place
// shows.
QImage Numbered(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = 0xFF000000u | static_cast<uint32_t>(y << 12 | x);
        }
    }
    return image;
}

// A part stretched alone writes the pixels the whole stretch writes there, and none outside it.
TEST(StretchImage, APartStretchedAloneEqualsThatPartOfTheWholeStretch) {
    const struct {
        const char* name;
        QSize from;
        QSize to;
        QRect part;
    } cases[] = {
        {"grown, the middle", {100, 70}, {137, 95}, {30, 20, 50, 40}},
        {"grown, rows that repeat begin the part", {100, 70}, {250, 175}, {3, 3, 200, 1}},
        {"grown, the bottom right corner", {100, 70}, {137, 95}, {100, 60, 37, 35}},
        {"shrunk, the left edge", {137, 95}, {60, 41}, {0, 5, 7, 30}},
        {"one pixel", {100, 70}, {137, 95}, {136, 0, 1, 1}},
        {"cut where it passes the picture", {100, 70}, {137, 95}, {120, 80, 40, 40}},
        {"the whole picture", {100, 70}, {137, 95}, {0, 0, 137, 95}},
    };
    constexpr QRgb kUntouched = 0xFF123456u;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage from = Numbered(c.from.width(), c.from.height());
        QImage whole(c.to, QImage::Format_RGB32);
        UI_StretchImage(from, whole);
        QImage part(c.to, QImage::Format_RGB32);
        part.fill(kUntouched);
        UI_StretchImage(from, part, c.part);
        int wrong = 0;
        for (int y = 0; y < c.to.height(); ++y) {
            for (int x = 0; x < c.to.width(); ++x) {
                const QRgb wanted = c.part.contains(x, y) ? whole.pixel(x, y) : kUntouched;
                wrong += part.pixel(x, y) != wanted ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
