// Guides: hits, snapping of edges, positions in view units, the nearest-guide offset the
// tracker snaps with, and drawing across the page.

#include "ui/document/UI_Guide.h"
#include "ui/kit/UI_ViewMapping.h"

#include "FakeViewDocument.h"

#include "Book/Items/GuideLine.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_RecordingSurface.h"

#include <string>

#include <gtest/gtest.h>

#include <deque>

namespace {

class GuideTest : public ::testing::Test {
protected:
    UI_Guide& Horizontal(double position) {
        models_.push_back(std::make_unique<HorizontalGuideLine>());
        models_.back()->SetPosition(position);
        guides_.push_back(
            std::make_unique<UI_HorizontalGuide>(document_, *models_.back(), mapping_));
        return *guides_.back();
    }
    UI_Guide& Vertical(double position) {
        models_.push_back(std::make_unique<VerticalGuideLine>());
        models_.back()->SetPosition(position);
        guides_.push_back(std::make_unique<UI_VerticalGuide>(document_, *models_.back(), mapping_));
        return *guides_.back();
    }

    FakeViewDocument document_;
    UI_ViewMapping mapping_;
    std::deque<std::unique_ptr<GuideLine>> models_;
    UI_GuideList guides_;
};

TEST_F(GuideTest, HitWithinAMillimetre) {
    const UI_Guide& horizontal = Horizontal(20000.0);
    const UI_Guide& vertical = Vertical(20000.0);
    const struct {
        double distance;
        bool hit;
    } cases[] = {{0.0, true}, {1000.0, true}, {-1000.0, true}, {1001.0, false}, {-1001.0, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.distance);
        EXPECT_EQ(horizontal.HitTest(RealPoint(99999.0, 20000.0 + row.distance)), row.hit);
        EXPECT_EQ(vertical.HitTest(RealPoint(20000.0 + row.distance, 99999.0)), row.hit);
    }
}

TEST_F(GuideTest, SnapTakesTheNearestGuideAlongTheEdge) {
    const UI_Guide& near = Horizontal(10500.0);
    const UI_Guide& equal = Horizontal(9500.0);
    const UI_Guide& far = Horizontal(12000.0);
    const RectangleShape edge(RealRect(0.0, 10000.0, 5000.0, 10000.0));

    double best = 0.0;
    EXPECT_TRUE(near.Snap(edge, best, 1000.0));
    EXPECT_DOUBLE_EQ(best, 500.0);
    // At the same distance the guide asked first stays the best.
    EXPECT_FALSE(equal.Snap(edge, best, 1000.0));
    EXPECT_DOUBLE_EQ(best, 500.0);
    // Beyond the tolerance a guide is not taken, even with no best yet.
    double none = 0.0;
    EXPECT_FALSE(far.Snap(edge, none, 1000.0));
    EXPECT_DOUBLE_EQ(none, 0.0);
    // A vertical edge has no horizontal extent: it never snaps to a horizontal guide.
    EXPECT_FALSE(near.Snap(RectangleShape(RealRect(100.0, 10000.0, 100.0, 20000.0)), none, 1000.0));
}

TEST_F(GuideTest, PositionsInViewUnitsRoundHalfUp) {
    const UI_Guide& low = Horizontal(1020.0);  // 10.2 tenths of a millimetre
    const UI_Guide& half = Horizontal(1050.0); // 10.5
    const UI_Guide& vertical = Vertical(1050.0);
    EXPECT_EQ(low.GetY(), 10);
    EXPECT_EQ(half.GetY(), 11);
    EXPECT_EQ(half.GetX(), -1);
    EXPECT_EQ(vertical.GetX(), 11);
    EXPECT_EQ(vertical.GetY(), -1);
}

TEST_F(GuideTest, NearestOffsetCountsAGuideOnThePageEdge) {
    Vertical(3000.0);                       // x 30: not asked for a y
    const UI_Guide& edge = Horizontal(0.0); // y 0, the page's bottom edge
    Horizontal(5000.0);                     // y 50
    ASSERT_EQ(edge.GetY(), 0);
    EXPECT_EQ(UI_NearestGuideOffset(guides_, 3, false), -3);
    EXPECT_EQ(UI_NearestGuideOffset(guides_, 40, false), 10);
    EXPECT_EQ(UI_NearestGuideOffset(guides_, 28, true), 2);
    // The first of two equally near guides wins.
    Horizontal(6000.0); // y 60
    EXPECT_EQ(UI_NearestGuideOffset(guides_, 55, false), -5);
    EXPECT_EQ(UI_NearestGuideOffset(UI_GuideList{}, 55, false), 0);
}

TEST_F(GuideTest, MovesAndDrawsAcrossThePage) {
    UI_Guide& horizontal = Horizontal(1000.0);
    horizontal.SetPosition(RealPoint(7000.0, 2500.0));
    EXPECT_DOUBLE_EQ(horizontal.Position(), 2500.0);
    horizontal.UpdateViews();
    EXPECT_EQ(document_.Hints(), (std::vector<int32_t>{UI_HintGuides}));

    std::unique_ptr<UI_Guide> clone = horizontal.Clone();
    EXPECT_EQ(&clone->Model(), &horizontal.Model());
    EXPECT_FALSE(clone->IsVertical());

    // Drawn in logical units (here one to a device unit): a horizontal guide from the page's
    // left edge to its width, 210 mm as 2100 tenths, a vertical one up to its height.
    WU_RecordingSurface surface;
    WU_DeviceContext context(DeviceMetrics::ForRaster(WU_DeviceKind::Display, 3000, 3000, 96, 32),
                             &surface);
    horizontal.Draw(context, mapping_);
    Vertical(3000.0).Draw(context, mapping_);
    std::string calls;
    for (const std::string& call : surface.Calls()) {
        calls += call + "; ";
    }
    EXPECT_EQ(calls, "Save; SetPen dot 0 #ff0000; MoveTo 0 25; LineTo 2100 25; Restore; "
                     "Save; SetPen dot 0 #0000ff; MoveTo 30 0; LineTo 30 2970; Restore; ");
}

} // namespace
