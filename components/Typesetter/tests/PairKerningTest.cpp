#include "Typesetter/PairKerning.h"

#include "Font/SizedFont.h"
#include "FontTesting/FontTest.h"
#include "Typesetter/BoxItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class PairKerningTest : public FontTest {};

// The table keeps the pairs of one font at one size: asked in turn for fonts and sizes that kern
// A V differently (and not at all), and for pairs beyond its range, it answers as each font does.
TEST_F(PairKerningTest, AnswersAsTheFontInUseDoes) {
    const SizedFont kerned(fixture::kEm, Spec(fixture::kKerned));
    const SizedFont half(fixture::kEm / 2, Spec(fixture::kKerned));
    const SizedFont legacy(fixture::kEm, Spec(fixture::kLegacy));
    const SizedFont plain(fixture::kEm, Spec(fixture::kPlain));
    ASSERT_DOUBLE_EQ(kerned.GetKerning(u'A', u'V'), fixture::kKernAV);
    PairKerning table;
    for (int round = 0; round < 2; ++round) {
        for (const SizedFont* font : {&kerned, &half, &plain, &legacy, &kerned}) {
            for (const auto& [first, second] :
                 {std::pair{u'A', u'V'}, std::pair{u'V', u'A'}, std::pair{u'A', u'\u00C0'},
                  std::pair{u'\t', u'V'}, std::pair{u'~', u'A'}}) {
                EXPECT_EQ(table.Get(first, second, *font), font->GetKerning(first, second))
                    << static_cast<int>(first) << ' ' << static_cast<int>(second);
            }
        }
    }
}

// The tables hold the font they answer for: a font the cache lets go could otherwise leave its
// place in memory to another, which the tables would take for the font they hold.
TEST_F(PairKerningTest, TheTablesKeepTheFontTheyAnswerFor) {
    std::shared_ptr<FontMetrics> metrics = FontMetrics::Faceless(FontRequest{"Nothing"});
    const std::weak_ptr<FontMetrics> watched = metrics;
    PairKerning kerning;
    LetterShapes shapes;
    {
        const SizedFont font(std::move(metrics), fixture::kEm, false);
        (void)kerning.Get(u'A', u'V', font);
        (void)shapes.Get(u'A', font, WritingMode::Horizontal);
    }
    EXPECT_FALSE(watched.expired());
}

} // namespace
