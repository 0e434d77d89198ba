// Fonts as requested, the button-face colour behind its seam, and the size-move tracker.

#include "WindowsUtility/WU_Font.h"
#include "WindowsUtility/WU_SizeMoveTracker.h"
#include "WindowsUtility/WU_SystemColours.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WindowHelpersTest, FontRequestsFillInTheDefaults) {
    const WU_Font plain("", 0, WU_Font::NormalWeight);
    EXPECT_EQ(plain.Face(), "MS Sans Serif");
    EXPECT_EQ(plain.Height(), 8);
    EXPECT_EQ(plain, WU_Font());

    // Negative heights are the character height, not the cell: they pass unchanged.
    const WU_Font heading("Arial", -24, WU_Font::BoldWeight);
    EXPECT_EQ(heading.Face(), "Arial");
    EXPECT_EQ(heading.Height(), -24);
    EXPECT_EQ(heading.Weight(), 700);
    EXPECT_FALSE(heading.Italic());
}

TEST(WindowHelpersTest, ButtonFaceBrushFollowsTheDesktopColour) {
    WU_ResetSystemColours();
    const WU_Brush& brush = GetButtonFaceBrush();
    EXPECT_EQ(&brush, &GetButtonFaceBrush());
    EXPECT_EQ(brush.style, WU_BrushStyle::Solid);
    EXPECT_EQ(brush.colour, GetButtonFaceColour());
    EXPECT_EQ(GetDefaultWindowClass().background, &brush);

    WU_SetButtonFaceColour(UT_Colour(240, 240, 240, 255));
    EXPECT_EQ(GetButtonFaceBrush().colour, UT_Colour(240, 240, 240, 255));
    WU_ResetSystemColours();
    EXPECT_EQ(GetButtonFaceColour(), UT_Colour(192, 192, 192, 255));
}

class CountingTracker : public WU_SizeMoveTracker {
public:
    struct Call {
        SizeType type;
        int32_t width;
        int32_t height;
        friend bool operator==(const Call&, const Call&) = default;
    };
    std::vector<Call> resized;

protected:
    void Resize(SizeType type, int32_t width, int32_t height) override {
        resized.push_back({type, width, height});
    }
};

using SizeType = WU_SizeMoveTracker::SizeType;

TEST(WindowHelpersTest, SizesDuringAnInteractiveResizeBecomeOneResize) {
    CountingTracker tracker;
    tracker.OnSize(SizeType::Restored, 640, 480);
    ASSERT_EQ(tracker.resized.size(), 1u); // outside a size or move: at once

    tracker.BeginSizeMove();
    for (int32_t step = 1; step <= 10; ++step) {
        tracker.OnSize(SizeType::Restored, 640 + step, 480 + 2 * step);
    }
    EXPECT_EQ(tracker.resized.size(), 1u);
    tracker.EndSizeMove();
    ASSERT_EQ(tracker.resized.size(), 2u);
    EXPECT_EQ(tracker.resized.back(), (CountingTracker::Call{SizeType::Restored, 650, 500}));

    // An end without a start does nothing; a move alone lays out at the last size.
    tracker.EndSizeMove();
    EXPECT_EQ(tracker.resized.size(), 2u);
    tracker.BeginSizeMove();
    tracker.EndSizeMove();
    ASSERT_EQ(tracker.resized.size(), 3u);
    EXPECT_EQ(tracker.resized.back().width, 650);
}

} // namespace
