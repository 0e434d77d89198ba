// The recording renderer keeps the calls that drawing code makes, in order.

#include "Graphic/RecordingPageRenderer.h"

#include "Utility/UT_Matrix.h"

#include <gtest/gtest.h>

TEST(RecordingPageRendererTest, RecordsCallsAndPixels) {
    RecordingPageRenderer renderer;
    UT_Matrix move;
    move.SetTranslation(2, 3);
    renderer.PushTransform(move);
    renderer.PopTransform();
    EXPECT_EQ(renderer.Log(), "PushTransform 1 0 2 0 1 3\nPopTransform\n");
    EXPECT_EQ(renderer.PixelsX(25400.0), 300);
    EXPECT_EQ(renderer.PixelsY(0.0), 0);
}
