// The line breaks of the layout benchmark's text, letter by letter (layout_scene::DigestOf). The
// golden values were taken from the engine before its allocation and position upkeep were
// reworked, so any change of a break or a parameter shows here.

#include "LayoutScene.h"
#include "Style/FactorTriple.h"
#include "Typesetter/TypesetterEngine.h"
#include "Typesetter/TypesetterEngines.h"

#include <gtest/gtest.h>

namespace {

struct Golden {
    size_t lines;
    size_t regions;
    uint64_t digest;
};

void ExpectLaidOutAs(layout_scene::Scene& scene, const Golden& golden) {
    layout_scene::RegionChain chain(layout_scene::FirstRegion());
    GetTypesetterEngine(EngineKind::Basic).LayOut(scene.Whole(), chain, 0);
    ASSERT_NE(scene.Lines(), nullptr);
    EXPECT_EQ(scene.LineCount(), golden.lines);
    EXPECT_EQ(chain.Count(), golden.regions);
    EXPECT_EQ(layout_scene::DigestOf(*scene.Lines()), golden.digest);
    scene.text.reset();
    ReleaseTypesetterEngines();
}

TEST(LayoutDigestTest, BenchmarkTextBreaksAndParametersStayAsTheyWere) {
    layout_scene::Scene scene(1'000'000);
    ExpectLaidOutAs(scene, {15887, 362, 12824189320460125612ULL});
}

TEST(LayoutDigestTest, StyleRunsAcrossWordsLinesAndParagraphsStayAsTheyWere) {
    // The same words under runs of other fonts, sizes and letter spacing that start and end
    // inside words, at line ends and across them, and paragraph styles of other alignments and
    // indents: the attributes must change at exactly the same characters as before. Each run
    // covers `length` letters from `at`, its end on the character after them.
    layout_scene::Scene scene(200'000);
    Style* big = scene.table.Styles().Insert(std::make_unique<Style>("Big", &scene.table, ""));
    big->SetMeasure(style_attr::FontSize, PointSize(13.0));
    Style* sans = scene.table.Styles().Insert(std::make_unique<Style>("Sans", &scene.table, ""));
    sans->SetString(style_attr::FontFace, "Liberation Sans");
    sans->SetFactorTriple(style_attr::CharacterFactors, FactorTriple(-5.0F, 0.0F, 10.0F, 0));
    Style* left = scene.table.Styles().Insert(std::make_unique<Style>("Left", &scene.table, ""));
    left->SetString(style_attr::FontFace, "Liberation Serif");
    left->SetMeasure(style_attr::FontSize, PointSize(9.0));
    left->SetUShort(style_attr::Alignment, 0);
    left->SetMeasure(style_attr::LeftIndent, 4000.0);
    left->SetMeasure(style_attr::SpaceBefore, 3000.0);
    auto& runs = dynamic_cast<StyleAttributeList&>(
        *scene.text->GetAttributeList(StyleAttributeList::kKindId));
    Text& text = *scene.text;
    for (int64_t at = 37, n = 0; at + 400 < text.Length(); at += 997 + 13 * (n % 7), ++n) {
        const int64_t length = 20 + 61 * (n % 5);
        runs.AddModifierReference(TextRange(text.PositionAt(at), text.PositionAt(at + length)),
                                  n % 2 == 0 ? "Big" : "Sans");
    }
    for (int64_t at = 5000; at + 1 < text.Length(); at += 9000) {
        runs.AddReference(text.PositionAt(at), "Left");
        runs.AddReference(text.PositionAt(at + 3100), "Body");
    }
    ExpectLaidOutAs(scene, {3180, 74, 18194538243682191018ULL});
}

} // namespace
