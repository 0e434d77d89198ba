// A long styled story set by the real engine through linked frames on pages: each frame's text
// goes on where the previous one's ended, pages are added while text is left over, and a word
// wider than every frame ends the layout with overflow.

#include "ArticleLayoutTesting.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Articles/SectionPages.h"
#include "Book/BookError.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Sets/ListSetRefs.h"
#include "Book/Sets/PageBundleLayout.h"
#include "Book/Sets/PageFrameSet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace layout_testing;
using engine_testing::kSize;

// 100 x 180 mm frames: two on a page beside each other, or one.
constexpr double kMm = 1000.0;
const RealRect kLeft(0, 0, 100 * kMm, 180 * kMm);
const RealRect kRight(110 * kMm, 0, 210 * kMm, 180 * kMm);

// A section of pages each showing one frame with a page flow "story" of text frames. A page
// added after another gets the rectangles of `added`, and every story of the section a pair
// naming it after the first pair naming the other page.
class SectionDouble final : public PageBundleLayout, public SectionPages {
public:
    SetRef& AddPage(const std::vector<RealRect>& rects) {
        SetRef& page = *MakePage(rects);
        pages.InsertAt(page, -1);
        return page;
    }

    void RelinkArticleFlows() override {}
    UT_TypedError RelayoutArticles() override { return UT_TypedError::Ok(); }
    SetRef* AddPageAfter(SetRef& page) override {
        const int32_t at = pages.IndexOf(&page);
        if (at < 0) {
            return nullptr;
        }
        SetRef* fresh = MakePage(added);
        pages.InsertAt(*fresh, at + 1);
        for (ArticleFlowEntry* story : stories) {
            EXPECT_TRUE(story->InsertPairAfterPage(page, *fresh).IsOk());
        }
        return fresh;
    }

    ListSetRefs pages{this};
    std::vector<ArticleFlowEntry*> stories;
    std::vector<RealRect> added;

private:
    static SetRef* MakePage(const std::vector<RealRect>& rects) {
        auto* frame = new PageFrame;
        EXPECT_TRUE(frame->AddFlow(std::make_unique<PageFlowEntry>("story")).IsOk());
        for (const RealRect& rect : rects) {
            auto* item = new TextFrameItem;
            EXPECT_TRUE(item->SetShape(RectangleShape(rect)));
            EXPECT_TRUE(frame->AddFrameToFlowByName(*item, "story", -1).IsOk());
        }
        auto* set = new PageFrameSet;
        set->AddFrame(*frame, -1);
        return new SetRef(*set);
    }
};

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
    int ExpectContiguous(FlowFrameSource& layout, int32_t last) {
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

TEST_F(StoryTypesettingTest, AStoryGetsItsPagesForTextLeftOverFromItsSection) {
    MakeStory(6000);
    SectionDouble section;
    section.added = {kLeft, kRight};
    SetRef* pages[] = {&section.AddPage({kLeft, kRight}), &section.AddPage({kLeft, kRight}),
                       &section.AddPage({kLeft})};
    ArticleFlowEntry story("Main", &table_);
    section.stories.push_back(&story);
    for (SetRef* page : pages) {
        ASSERT_TRUE(story.AddFlowPair(*page, "story", -1).IsOk());
    }
    (void)story.SetAutoAddPages(1);

    ASSERT_TRUE(story.SetText(*text_).IsOk());
    const FlowLayoutReport& report = story.LastLayout();
    EXPECT_FALSE(report.overflow);
    EXPECT_GE(report.pagesAdded, 1);
    EXPECT_EQ(section.pages.GetCount(), 3u + static_cast<uint32_t>(report.pagesAdded));
    ASSERT_EQ(story.Pairs().Count(), 3u + static_cast<size_t>(report.pagesAdded));
    // The new pages follow the last one, in order.
    for (size_t i = 0; i < story.Pairs().Count(); ++i) {
        EXPECT_EQ(story.Pairs().At(i)->GetSetRef(), section.pages.SetRefAt(i));
    }
    ExpectContiguous(story.FrameSource(), static_cast<int32_t>(text_->Length()) - 2);

    // Laid out again, the story fits the pages it has; without its text its frames show none.
    const int added = report.pagesAdded;
    EXPECT_TRUE(story.Relayout().IsOk());
    EXPECT_EQ(story.LastLayout().pagesAdded, 0);
    EXPECT_EQ(story.Pairs().Count(), 3u + static_cast<size_t>(added));
    const std::unique_ptr<Text> taken = story.DetachText();
    for (int32_t i = 0; i < story.FrameSource().SegmentCount(); ++i) {
        EXPECT_FALSE(story.FrameSource().SegmentAt(i)->GetTextStart().IsValid());
    }
}

} // namespace
