#include "TypesetterTesting/EngineTest.h"

#include "Style/IntPair.h"
#include "Typesetter/Baseline.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>

namespace {

using namespace engine_testing;

class CopyFittingTest : public EngineTest {
protected:
    ExtendedTypesetterEngine& Engine() {
        return dynamic_cast<ExtendedTypesetterEngine&>(
            GetTypesetterEngine(EngineKind::CopyFitting));
    }
    // Lays the text out with copy fitting between the two percentages into one region.
    void Fit(const RealRect& frame, int32_t lower, int32_t upper) {
        regions_ = RegionList();
        regions_.Add(frame);
        const IntPair range(lower, upper);
        LayOut(EngineKind::CopyFitting, &range);
    }
};

// Five one-word paragraphs make five lines whatever the scale. At factor f they need the ascent
// and four line spacings, (3200 + 4 × 5000) f = 23200 f, so 20000 of height take f ≤ 0.862.
TEST_F(CopyFittingTest, BisectionSettlesOnTheLargestFactorThatFits) {
    MakeText(u"xx\nxx\nxx\nxx\nxx");
    Fit(RealRect(0.0, 0.0, 50000.0, 20000.0), 50, 150);
    const std::vector<float> expected = {1.0f, 0.75f, 0.875f, 0.8125f, 0.84375f, 0.859375f};
    EXPECT_EQ(Engine().Trials(), expected);
    EXPECT_FLOAT_EQ(Engine().Factor(), 0.859375f);
    ASSERT_EQ(Lines()->LineCount(), 5u);
    EXPECT_NEAR(Lines()->LineAt(0).Baseline()->Start().y, 20000.0 - kAscent * 0.859375, 0.5);
    EXPECT_EQ(&GetTypesetterEngine(EngineKind::CopyFitting), &Engine());
}

TEST_F(CopyFittingTest, TheSearchEndsInsideItsBounds) {
    const struct {
        const char* name;
        const char16_t* text;
        RealRect frame;
        int32_t lower;
        int32_t upper;
        float least; // the factor laid out last lies between these
        float most;
        size_t maxTrials;
    } cases[] = {
        {"equal bounds", u"xx", RealRect(0, 0, 50000, 20000), 100, 100, 1.0f, 1.0f, 1},
        // The search starts at the bound nearest to the natural size, never below the range.
        {"range above the natural size, nothing fits", u"xx\nxx\nxx\nxx\nxx",
         RealRect(0, 0, 50000, 20000), 120, 150, 1.199f, 1.201f, 2},
        {"range above the natural size, all fits", u"xx", RealRect(0, 0, 50000, 20000), 120, 150,
         1.48f, 1.5f, 6},
        {"no room for one letter", u"xx xx", RealRect(0, 0, 50000, 1000), 50, 150, 0.5f, 0.502f,
         12},
        // A word wider than the line is cut to fit it: that overflows, so it does not fit
        // until 20000 f ≤ 15000.
        {"cut word", u"xxxxxxxxxx", RealRect(0, 0, 15000, 20000), 50, 150, 0.73f, 0.75f, 12},
        // Newlines that find no line are white space and do not count.
        {"trailing newlines", u"xx\nxx\n\n\n", RealRect(0, 0, 50000, 9000), 80, 100, 1.0f, 1.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeText(c.text);
        Fit(c.frame, c.lower, c.upper);
        EXPECT_GE(Engine().Factor(), c.least);
        EXPECT_LE(Engine().Factor(), c.most);
        EXPECT_LE(Engine().Trials().size(), c.maxTrials);
    }
}

TEST_F(CopyFittingTest, WithoutARangeTheTextIsSetAtItsNaturalSize) {
    MakeText(u"xx");
    regions_.Add(RealRect(0.0, 0.0, 50000.0, 20000.0));
    LayOut(EngineKind::CopyFitting);
    EXPECT_TRUE(Engine().Trials().empty());
    EXPECT_EQ(Describe(), Number(20000.0 - kAscent) + ": xx@0");
}

// The copy-fitting engine asks whether a region's first line stands inside it: the line's start
// lifted by the ascent, "up" turning with the frame.
class FirstLineProbe : public ExtendedTypesetterEngine {
public:
    bool Fits(AreaRegion& region, std::optional<RealPoint> start) {
        SetRegion(region);
        std::vector<std::unique_ptr<BaselinePath>> segments;
        if (start) {
            segments.push_back(
                std::make_unique<StraightBaseline>(*start, RealVector(1.0, 0.0), 1.0));
        }
        return FirstLineFits(segments);
    }
    double Ascent() { return GetAscent(); }
};

TEST_F(CopyFittingTest, FirstLineFitsWhenItsTopLiesInTheRegion) {
    constexpr double kPi = std::numbers::pi;
    FirstLineProbe probe;
    const double a = probe.Ascent();
    ASSERT_GT(a, 0.0);
    const RealPoint nearTop(50000.0, 50000.0 - a / 2);
    const RealPoint nearLeft(a / 2, 25000.0);
    const struct {
        const char* name;
        double angle;
        std::optional<RealPoint> start;
        bool fits;
    } cases[] = {
        {"upright, too near the top", 0.0, nearTop, false},
        {"upside down, the top is below", kPi, nearTop, true},
        {"a quarter turn: up is to the left", kPi / 2, nearLeft, false},
        {"three quarters: up is to the right", 3 * kPi / 2, nearLeft, true},
        {"a full turn back is upright", -2 * kPi, RealPoint(50000.0, 25000.0), true},
        {"no line", 0.0, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AreaRegion region(RealRect(0.0, 0.0, 100000.0, 50000.0), 0);
        region.SetFrameAngle(c.angle);
        EXPECT_EQ(probe.Fits(region, c.start), c.fits);
    }
}

} // namespace
