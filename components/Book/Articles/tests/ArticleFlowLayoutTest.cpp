// A story's text laid through its chain of frames: the engine calls of the two modes and the
// engine a frame's style asks for (recorded), the walk over pairs, pages added for text left
// over and the bounds on adding them, and text set by the real engine through frames on pages.

#include "ArticleLayoutTesting.h"
#include "Book/BookError.h"
#include "Book/Items/ImageFrameItem.h"
#include "FrameTesting.h"
#include "Graphic/Image.h"

#include <gtest/gtest.h>

namespace {

using namespace layout_testing;
using Calls = std::vector<std::string>;

// Runs ArticleFlowLayout over a chain of page flows that the tests build by hand, mostly with
// engines that only write down what they were asked. Page() makes a flow whose frames get the next
// free letters, chain_.pairs puts the flows in story order, and Record() swaps the engines before
// LayOutText() is called. A string such as "basic#0: a b c" in calls_ then tells which engine ran,
// under which layout index, and which frames its walk yielded. Growth is driven by chain_.addPage,
// while chain_.requests counts how often the layout asked for a page.
const RealRect kTop(0, 10000, 12000, 20000);
const RealRect kBottom(0, -10000, 12000, 0);

class ArticleFlowLayoutTest : public LayoutTest {
protected:
    // chain_ is a member of the base class, so it is constructed before layout_ and destroyed
    // after it.
    ArticleFlowLayout layout_{chain_};
};

// The null pair between the two flows is passed over without ending the walk, so frames a, b and c
// reach the engine in a single call.
TEST_F(ArticleFlowLayoutTest, TheWholeChainIsOneCallThatWalksEveryResolvingPairInOrder) {
    MakeText(u"some words");
    PageFlowEntry& first = Page({kTop, kBottom});
    PageFlowEntry& second = Page({kTop});
    chain_.pairs = {&first, nullptr, &second};
    Record();

    // The recording engine marks no frame as holding text, so the whole text counts as left over.
    EXPECT_EQ(layout_.LayOutText(text_.get()), BookError(BookError::Overset));
    EXPECT_EQ(calls_, (Calls{"basic#0: a b c"}));
    EXPECT_EQ(layout_.SegmentCount(), 3);
    EXPECT_EQ(Label(layout_.SegmentAt(2)), "c");
    EXPECT_EQ(layout_.SegmentAt(3), nullptr);
    // All three frames belong to the one call with index 0, so even the last one has the number 0.
    EXPECT_EQ(layout_.FrameNumberOf(Frame('c')), 0);
}

// The null pair in front uses up no number: a is still laid out under 0, b under 1 and c under 2.
TEST_F(ArticleFlowLayoutTest, FrameByFrameEachFrameGetsACallOfItsOwnUnderItsNumber) {
    MakeText(u"some words");
    PageFlowEntry& first = Page({kTop, kBottom});
    PageFlowEntry& second = Page({kTop});
    chain_.pairs = {nullptr, &first, &second};
    layout_.SetFramewise(true);
    layout_.SetAddsPages(true); // never in this mode
    // A page is on offer here, so the zero requests checked below come from the mode and not from
    // a chain that has nothing to give.
    chain_.addPage = [&] { return &Page({kTop}); };
    Record();

    (void)layout_.LayOutText(text_.get());
    EXPECT_EQ(calls_, (Calls{"basic#0: a", "basic#1: b", "basic#2: c"}));
    EXPECT_EQ(chain_.requests, 0);
    EXPECT_EQ(layout_.FrameNumberOf(Frame('b')), 1);
    EXPECT_EQ(layout_.FrameNumberOf(Frame('c')), 2);
    EXPECT_EQ(Label(layout_.CurrentSegment()), "c");
}

// A range with a zero on either side counts as no range: the basic engine is called and gets no
// copy-fit pair, which is why its string has no brackets. With 80 and 120 the fitting engine gets
// both numbers.
TEST_F(ArticleFlowLayoutTest, TheCopyFittingEngineOnlyForTwoNonzeroPercentages) {
    struct Case {
        IntPair range;
        const char* call;
    };
    const Case cases[] = {{IntPair(0, 150), "basic#0: a"},
                          {IntPair(80, 0), "basic#0: a"},
                          {IntPair(80, 120), "fitting#0(80,120): a"}};
    MakeText(u"some words");
    chain_.pairs = {&Page({kTop})};
    Record();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The recorder appends to calls_, so without this the second case would still see the call
        // of the first.
        calls_.clear();
        // The same frame is restyled for each case, so the engine has to be chosen anew at every
        // layout.
        booktest::OwnStyle(Frame('a')).SetIntPair(style_attr::FrameShape, c.range);
        (void)layout_.LayOutText(text_.get());
        EXPECT_EQ(calls_, (Calls{c.call}));
    }
}

TEST_F(ArticleFlowLayoutTest, NoTextMakesNoCallAndClearsTheTextFrames) {
    MakeText(u"");
    chain_.pairs = {&Page({kTop, kBottom})};
    // Gives the frame a range beforehand, so that the last check looks at a range that was cleared
    // and not at one that was never set.
    Frame('a').GetTextRange() = TextRange(text_->PositionAt(0), text_->PositionAt(0));
    Record();

    EXPECT_TRUE(layout_.LayOutText(text_.get()).IsOk());
    // A null text is accepted like an empty one: success, no engine call and no overflow.
    EXPECT_TRUE(layout_.LayOutText(nullptr).IsOk());
    EXPECT_TRUE(calls_.empty());
    EXPECT_FALSE(layout_.LastReport().overflow);
    EXPECT_FALSE(Frame('a').GetTextRange().Start().IsValid());
}

// With no frame to offer, the layout reports the overflow itself and does not call an engine.
TEST_F(ArticleFlowLayoutTest, AChainWithoutResolvingPairsHasNoFramesAndLeavesTheTextOver) {
    MakeText(u"words");
    chain_.pairs = {nullptr, nullptr};
    Record();

    EXPECT_EQ(layout_.LayOutText(text_.get()), BookError(BookError::Overset));
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(layout_.LastReport().overflow);
    EXPECT_EQ(layout_.SegmentCount(), 0);
    EXPECT_EQ(layout_.SegmentAt(0), nullptr);
    EXPECT_FALSE(layout_.RunsThroughTextFrames());
}

TEST_F(ArticleFlowLayoutTest, ImagesGoToTheImageFramesOnly) {
    PageFlowEntry& flow = Page({kTop});
    ImageFrameItem picture;
    // The picture has to have its shape and its place in the flow before the chain is asked what
    // it runs through.
    ASSERT_TRUE(picture.SetShape(RectangleShape(kBottom)));
    ASSERT_TRUE(flow.InsertSegment(picture, 1).IsOk());
    chain_.pairs = {&flow};
    Image image;

    EXPECT_TRUE(layout_.RunsThroughImageFrames());
    // Frame a is a text frame, yet with a picture in the same flow the chain does not count as
    // running through text frames.
    EXPECT_FALSE(layout_.RunsThroughTextFrames());
    layout_.PlaceImage(&image);
    EXPECT_EQ(picture.GetShownImage(), &image);
    // Placing null takes the image out of the frame again, so the frame holds no pointer to it
    // when the local image is destroyed ahead of the picture.
    layout_.PlaceImage(nullptr);
    EXPECT_EQ(picture.GetShownImage(), nullptr);
    flows_.clear(); // the picture leaves its page flow before it goes
}

// Pages added for text left over.

TEST_F(ArticleFlowLayoutTest, APageThatTakesNoTextStopsTheGrowth) {
    MakeText(u"words");
    chain_.pairs = {&Page({kTop})};
    // The supply of pages has no end, so only the layout's own check can stop the growth.
    chain_.addPage = [&] { return &Page({kTop}); };
    layout_.SetAddsPages(true);
    Record(); // lays out nothing

    EXPECT_EQ(layout_.LayOutText(text_.get()), BookError(BookError::Overset));
    // Frame a is full of nothing and still leads to one request. The added frame b then takes no
    // text either, and no second page is asked for.
    EXPECT_EQ(calls_, (Calls{"basic#0: a b"}));
    EXPECT_EQ(layout_.LastReport().pagesAdded, 1);
    EXPECT_TRUE(layout_.LastReport().growthStopped);
}

TEST_F(ArticleFlowLayoutTest, TheWalkGoesOnAtTheNewPairWhereverTheSectionPutsIt) {
    // The section puts each new pair first; the walk never goes back into a or b.
    MakeText(u"words");
    chain_.pairs = {&Page({kTop}), &Page({kTop})};
    // Two flows exist at the start, so the third and fourth are granted and the request after them
    // gets null.
    chain_.addPage = [&] { return flows_.size() < 4 ? &Page({kTop}) : nullptr; };
    // After b at index 1, adding c in front gives c a b. Stepping on to index 2 would yield b a
    // second time, so the walk has to find the new pair itself.
    chain_.insertAt = 0;
    layout_.SetAddsPages(true);
    Record(/*takesText=*/true);

    (void)layout_.LayOutText(text_.get());
    EXPECT_EQ(calls_, (Calls{"basic#0: a b c d"}));
    EXPECT_EQ(layout_.LastReport().pagesAdded, 2);
    // The chain ran out of pages here; growthStopped is kept for the layout's own bounds.
    EXPECT_FALSE(layout_.LastReport().growthStopped);
}

TEST_F(ArticleFlowLayoutTest, OneLayoutAddsAtMostTheCapOfPages) {
    MakeText(u"words");
    chain_.pairs = {&Page({kTop})};
    chain_.addPage = [&] { return &Page({kTop}); };
    layout_.SetAddsPages(true);
    // Each frame is told that text ends in it, which keeps the check for pages without text out of
    // the way and leaves the cap as the only bound.
    Record(/*takesText=*/true);

    EXPECT_EQ(layout_.LayOutText(text_.get()), BookError(BookError::Overset));
    EXPECT_EQ(layout_.LastReport().pagesAdded, ArticleFlowLayout::kMaxAddedPages);
    EXPECT_TRUE(layout_.LastReport().growthStopped);
    // Equal counts show that the layout does not ask for one page too many and then discard it.
    EXPECT_EQ(chain_.requests, ArticleFlowLayout::kMaxAddedPages);
}

TEST_F(ArticleFlowLayoutTest, WalksOutsideALayoutNeverAddPages) {
    chain_.pairs = {&Page({kTop})};
    chain_.addPage = [&] { return &Page({kTop}); };
    layout_.SetAddsPages(true);

    // This iterator is taken straight from the layout with no LayOutText() running, so
    // SetAddsPages(true) has no effect on it.
    std::unique_ptr<ArticleFlowFrameIterator> frames = layout_.NewFrameIterator();
    EXPECT_EQ(Label(frames->AdvanceAndCurrent()), "a");
    EXPECT_EQ(frames->AdvanceAndCurrent(), nullptr);
    // Advancing again past the end stays at null and still requests no page.
    EXPECT_EQ(frames->AdvanceAndCurrent(), nullptr);
    EXPECT_EQ(chain_.requests, 0);
    // Restart() goes back to before the first frame, so the next advance yields a and not the
    // frame after it.
    frames->Restart();
    EXPECT_EQ(frames->AdvanceAndCurrent()->GetItem(), &Frame('a'));
    EXPECT_EQ(frames->CurrentFrame(), &Frame('a'));
}

} // namespace
