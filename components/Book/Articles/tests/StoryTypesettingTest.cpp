// A long styled story set by the real engine through linked frames on pages: each frame's text
// goes on where the previous one's ended, pages are added while text is left over, and a word
// wider than every frame ends the layout with overflow.

#include "ArticleLayoutTesting.h"
#include "Book/BookError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace layout_testing;
using engine_testing::kSize;

// 100 x 180 mm frames: two on a page beside each other, or one.
constexpr double kMm = 1000.0;
const RealRect kLeft(0, 0, 100 * kMm, 180 * kMm);
const RealRect kRight(110 * kMm, 0, 210 * kMm, 180 * kMm);

class StoryTypesettingTest : public LayoutTest {
protected:
    // Paragraphs of 40 words from the fixture's glyphs; every third opens in the larger
    // "Lead" style and goes back to "Body" with the next paragraph.
    void MakeStory(int words) {
        AddStyle("Lead").SetMeasure(style_attr::FontSize, 1.5 * kSize);
        const char16_t* vocabulary[] = {u"mix", u"Hi", u"AV", u"xxx", u"im", u"HAV", u"miV"};
        std::u16string characters;
        std::vector<std::pair<int32_t, const char*>> runs;
        for (int w = 0; w < words; ++w) {
            if (w % 40 == 0) {
                const bool lead = (w / 40) % 3 == 0;
                runs.emplace_back(static_cast<int32_t>(characters.size()), lead ? "Lead" : "Body");
            }
            characters += vocabulary[(w * 7 + w / 5) % 7];
            characters += (w % 40 == 39) ? u'\n' : u' ';
        }
        MakeText(characters);
        for (size_t i = 1; i < runs.size(); ++i) {
            Runs().AddReference(text_->PositionAt(runs[i].first), runs[i].second);
        }
        Runs().AddReference(text_->PositionAt(0), runs[0].second);
    }

    // Checks that the frames of the chain, in order, show the text from its start without a
    // gap (only blanks between one frame's end and the next one's start) up to `last`; answers
    // how many frames show text.
    int ExpectContiguous(ArticleFlowLayout& layout, int32_t last) {
        const std::u16string characters = text_->ToString();
        int32_t next = 0;
        int shown = 0;
        for (int32_t i = 0; i < layout.SegmentCount(); ++i) {
            SCOPED_TRACE(i);
            const FlowSegment& segment = *layout.SegmentAt(i);
            if (!segment.GetTextEnd().IsValid()) {
                break;
            }
            ++shown;
            const int32_t start = segment.GetTextStart().Offset();
            EXPECT_GE(start, next);
            for (int32_t c = next; c < start; ++c) {
                EXPECT_TRUE(characters[static_cast<size_t>(c)] == u' ' ||
                            characters[static_cast<size_t>(c)] == u'\n')
                    << "a gap at " << c;
            }
            EXPECT_GE(segment.GetTextEnd().Offset(), start);
            next = segment.GetTextEnd().Offset() + 1;
        }
        EXPECT_GE(next, last);
        return shown;
    }
};

TEST_F(StoryTypesettingTest,
       ALongStoryRunsThroughFiveFramesOnThreePagesAndPagesAreAddedUntilItFits) {
    MakeStory(6000);
    chain_.pairs = {&Page({kLeft, kRight}), &Page({kLeft, kRight}), &Page({kLeft})};
    ArticleFlowLayout layout(chain_);

    EXPECT_EQ(layout.LayOutText(text_.get()), BookError(BookError::Overset));
    EXPECT_TRUE(layout.LastReport().overflow);
    EXPECT_EQ(layout.LastReport().pagesAdded, 0);
    const int32_t filled = layout.SegmentAt(4)->GetTextEnd().Offset();
    EXPECT_EQ(ExpectContiguous(layout, filled), 5);

    layout.SetAddsPages(true);
    chain_.addPage = [&] { return &Page({kLeft, kRight}); };
    EXPECT_TRUE(layout.LayOutText(text_.get()).IsOk());
    const FlowLayoutReport& report = layout.LastReport();
    EXPECT_FALSE(report.overflow);
    EXPECT_FALSE(report.growthStopped);
    EXPECT_GE(report.pagesAdded, 1);
    EXPECT_EQ(layout.SegmentCount(), 5 + 2 * report.pagesAdded);
    const int32_t last = static_cast<int32_t>(text_->Length()) - 2; // before the final newline
    const int shown = ExpectContiguous(layout, last);
    // The last page added was needed: its first frame shows text.
    EXPECT_GE(shown, layout.SegmentCount() - 1);
    // The first layout's frames show the same text again.
    EXPECT_EQ(layout.SegmentAt(4)->GetTextEnd().Offset(), filled);
}

TEST_F(StoryTypesettingTest, AWordWiderThanEveryFrameEndsWithOverflow) {
    MakeText(std::u16string(400, u'x') + u" mix Hi");
    const RealRect narrow(0, 0, 12000, 10000);
    chain_.pairs = {&Page({narrow})};
    chain_.addPage = [&] { return &Page({narrow}); };
    ArticleFlowLayout layout(chain_);
    layout.SetAddsPages(true);

    EXPECT_EQ(layout.LayOutText(text_.get()), BookError(BookError::Overset));
    EXPECT_TRUE(layout.LastReport().overflow);
    EXPECT_EQ(layout.LastReport().pagesAdded, 0);
    EXPECT_TRUE(layout.LastReport().growthStopped);
    EXPECT_EQ(chain_.requests, 0);
}

} // namespace
