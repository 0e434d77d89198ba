// The page view's two screen buffers and the memory made ready for a larger picture beforehand.

#include "ui/views/UI_ScreenImages.h"

#include <gtest/gtest.h>

#include <cstddef>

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

} // namespace
