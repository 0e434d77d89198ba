// The line breaks of the layout benchmark's text, letter by letter (layout_scene::DigestOf). The
// golden values were taken from the engine before its allocation and position upkeep were
// reworked, so any change of a break or a parameter shows here.

#include "LayoutScene.h"
#include "Typesetter/TypesetterEngine.h"
#include "Typesetter/TypesetterEngines.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutDigestTest, BenchmarkTextBreaksAndParametersStayAsTheyWere) {
    layout_scene::Scene scene(1'000'000);
    layout_scene::RegionChain chain(layout_scene::FirstRegion());
    GetTypesetterEngine(EngineKind::Basic).LayOut(scene.Whole(), chain, 0);
    ASSERT_NE(scene.Lines(), nullptr);
    EXPECT_EQ(scene.LineCount(), 15887U);
    EXPECT_EQ(chain.Count(), 362U);
    EXPECT_EQ(layout_scene::DigestOf(*scene.Lines()), 12824189320460125612ULL);
    scene.text.reset();
    ReleaseTypesetterEngines();
}

} // namespace
