// Text laid out by the typesetting engines through the segments of a page flow: each frame's
// text starts where the previous one's ended, and the lines stand in the frames.

#include "Book/Flows/PageFlowCursors.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/TextFrameItem.h"
#include "Shape/ShapeKinds.h"
#include "TypesetterTesting/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace engine_testing;

// The segments of a page flow in chain order, as the regions of a layout.
class FlowRegions : public TypesetRegionSource {
public:
    explicit FlowRegions(const PageFlowEntry& flow) : flow_(flow) {}

    std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override {
        return std::make_unique<Iterator>(flow_);
    }

private:
    class Iterator : public TypesetRegionIterator {
    public:
        explicit Iterator(const PageFlowEntry& flow) : cursor_(&flow) {}
        bool Advance() override { return cursor_.Next(); }
        TypesetRegion* Current() const override { return cursor_.CurrentSegment(); }

    private:
        PageFlowSegmentCursor cursor_;
    };

    const PageFlowEntry& flow_;
};

class FlowLayoutTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterShapeKinds();
        RegisterBasicPageItemKinds();
    }
    void LayOutThrough(const PageFlowEntry& flow) {
        FlowRegions regions(flow);
        GetTypesetterEngine(EngineKind::Basic).LayOut(Whole(), regions, 0, nullptr);
    }
};

TEST_F(FlowLayoutTest, TextRunsThroughAChainOfThreeFramesInOrder) {
    // Each frame holds two lines of one word: "xxxxx" is 10000 wide, the frames 12000.
    MakeText(u"xxxxx xxxxx xxxxx xxxxx xxxxx xxxxx xxxxx");
    const RealRect rects[] = {RealRect(0.0, 0.0, 12000.0, 10000.0),
                              RealRect(0.0, -20000.0, 12000.0, -10000.0),
                              RealRect(20000.0, 0.0, 32000.0, 10000.0)};
    std::vector<std::unique_ptr<TextFrameItem>> frames;
    PageFlowEntry flow("story");
    for (const RealRect& rect : rects) {
        frames.push_back(std::make_unique<TextFrameItem>());
        ASSERT_TRUE(frames.back()->SetShape(RectangleShape(rect)));
        ASSERT_TRUE(flow.InsertSegment(*frames.back(), -1).IsOk());
    }
    LayOutThrough(flow);

    const double top = 10000.0 - kAscent;
    const double lower = -10000.0 - kAscent;
    EXPECT_EQ(Describe(), Number(top) + ": xxxxx@0\n" + Number(top - kLineSpacing) + ": xxxxx@0\n" +
                              Number(lower) + ": xxxxx@0\n" + Number(lower - kLineSpacing) +
                              ": xxxxx@0\n" + Number(top) + ": xxxxx@20000\n" +
                              Number(top - kLineSpacing) + ": xxxxx@20000");
    // Each range starts past the space after the previous one's last word.
    const int32_t starts[] = {0, 12, 24};
    const int32_t ends[] = {10, 22, 34};
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const TextRange& range = frames[i]->GetTextRange();
        EXPECT_EQ(range.Start().Offset(), starts[i]);
        EXPECT_EQ(range.End().Offset(), ends[i]);
        EXPECT_EQ(flow.SegmentAt(i)->GetTextStart().Offset(), starts[i]);
    }
}

} // namespace
