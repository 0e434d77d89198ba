// Flow segments as typesetting regions: the line path by the frame's quarter turn, lines cut
// through the frame's area and around run-around items, the text range of a text frame; and
// the stored chain.

#include "Book/Flows/FlowSegment.h"
#include "Book/BookError.h"
#include "Book/Flows/PageFlow.h"
#include "Book/Flows/PageFlowCursors.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/TextFrameItem.h"
#include "FrameTesting.h"
#include "Shape/ShapeKinds.h"
#include "Style/StyleAttributeIds.h"
#include "Text/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using booktest::BoxItem;
using booktest::OwnStyle;
using booktest::RecordBytes;

// The frame (1000, 2000)-(5000, 8000).
const RealRect kFrame(1000, 2000, 5000, 8000);

// Lines are compared as rounded text, start point first, so the tests check the direction of a
// piece as well as its place.
class FlowSegmentTest : public booktest::PageItemFixture {
protected:
    // Frames must have an identity for a segment to be stored.
    static void Register(PageItem& item, int32_t id) {
        item.SetFileNameAndId(FileName("/books/flows.qmk"), id);
    }
    static void Place(FrameItem& frame, const RealRect& rect, double angle = 0.0) {
        // ASSERT_TRUE returns only from Place when it fails: the test goes on with a frame that
        // has no shape, and the first error reported is the one to follow.
        ASSERT_TRUE(frame.SetShape(RectangleShape(rect)));
        // An angle of 0.0 writes no attribute at all, so unturned frames also test the case where
        // the style says nothing of its own about the angle.
        if (angle != 0.0) {
            OwnStyle(frame).SetReal(style_attr::FrameReal, angle);
        }
    }
    // Every piece as "(x0,y0)-(x1,y1)".
    static std::vector<std::string> Pieces(const OutlineVector& pieces) {
        std::vector<std::string> out;
        for (size_t i = 0; i < pieces.Count(); ++i) {
            const auto* path = dynamic_cast<const PathOutline*>(pieces.At(i));
            if (path == nullptr) {
                // Anything but a path is listed by this text instead of being skipped, so an
                // unexpected kind of outline makes the comparison fail and can't hide.
                out.emplace_back("not a path");
                continue;
            }
            const RealPoint p = path->Segment().Start(), q = path->Segment().End();
            out.push_back(Point(p) + "-" + Point(q));
        }
        return out;
    }
    static std::string Point(const RealPoint& p) {
        // Rounding to whole units hides the small errors of the turn angles, which are given as
        // cut decimals such as 3.14159; a coordinate of 4999.98 prints as 5000.
        return "(" + std::to_string(std::lround(p.x)) + "," + std::to_string(std::lround(p.y)) +
               ")";
    }
    static std::string PathOf(const FlowSegment& segment) {
        const RealSegment& s = segment.LinePath().Segment();
        return Point(s.Start()) + "-" + Point(s.End());
    }
};

TEST_F(FlowSegmentTest, TheLinePathFollowsTheQuarterTurnOfTheFrame) {
    struct Case {
        const char* name;
        double angle;
        std::string path;
        std::vector<std::string> firstLine;  // 500 down
        std::vector<std::string> secondLine; // 500 further
    };
    // The path moves inwards from its edge by the distance asked for. Unturned, y falls from 8000
    // to 7500 and then 7000; at a quarter turn x grows from 1000 to 1500 and then 2000. The start
    // and end points turn along with the frame, so the half turn runs from x 5000 back to 1000.
    const Case cases[] = {
        {"unturned: from the top edge down",
         0.0,
         "(1000,8000)-(5000,8000)",
         {"(1000,7500)-(5000,7500)"},
         {"(1000,7000)-(5000,7000)"}},
        {"a quarter: from the left edge right",
         1.570796327,
         "(1000,2000)-(1000,8000)",
         {"(1500,2000)-(1500,8000)"},
         {"(2000,2000)-(2000,8000)"}},
        {"a half: from the bottom edge up",
         3.14159,
         "(5000,2000)-(1000,2000)",
         {"(5000,2500)-(1000,2500)"},
         {"(5000,3000)-(1000,3000)"}},
        {"three quarters: from the right edge left",
         4.712388981,
         "(5000,8000)-(5000,2000)",
         {"(4500,8000)-(4500,2000)"},
         {"(4000,8000)-(4000,2000)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFrameItem frame;
        Place(frame, kFrame, c.angle);
        FlowSegment segment(frame);
        EXPECT_EQ(segment.GetBounds(), kFrame);
        EXPECT_EQ(segment.GetGroupNumber(), 0);
        // Prepare puts the line path on the first edge. It is read here before a line is asked
        // for, because each line moves it on.
        segment.Prepare();
        EXPECT_EQ(PathOf(segment), c.path);
        EXPECT_EQ(Pieces(*segment.LineOutlines(0, 500)), c.firstLine);
        // The same call gives a different line: the distance counts from the previous line, not
        // from the edge, so the order of these calls matters.
        EXPECT_EQ(Pieces(*segment.LineOutlines(0, 500)), c.secondLine);
        // Prepare starts again from the first edge.
        segment.Prepare();
        EXPECT_EQ(Pieces(*segment.LineOutlines(0, 500)), c.firstLine);
    }
}

TEST_F(FlowSegmentTest, LinesRunAroundItemsAndEndBelowTheFrame) {
    TextFrameItem frame;
    Place(frame, kFrame);
    FlowSegment segment(frame);
    // No Prepare yet: the first line prepares the segment.
    EXPECT_EQ(Pieces(*segment.LineOutlines(0, 500)),
              (std::vector<std::string>{"(1000,7500)-(5000,7500)"}));

    // A box from x 2000 to 3000 over y 7000 to 7800 splits the lines beside it.
    segment.RunAroundItems().InsertItemAt(new BoxItem(2000, 7000, 1000, 800), -1);
    // Preparing again takes the path back to the top edge at 8000, so the next 500 lands on 7500
    // once more, now with the box in the way.
    segment.Prepare();
    // The line at 7500 lies between the box's 7000 and 7800, so the stretch from x 2000 to 3000 is
    // cut out and two pieces remain, in the order of the path.
    EXPECT_EQ(Pieces(*segment.LineOutlines(0, 500)),
              (std::vector<std::string>{"(1000,7500)-(2000,7500)", "(3000,7500)-(5000,7500)"}));
    // 7500 less 1000 is 6500, which is below the box's lower edge at 7000, so the line has its
    // full width again.
    EXPECT_EQ(Pieces(*segment.LineOutlines(0, 1000)),
              (std::vector<std::string>{"(1000,6500)-(5000,6500)"}));
    // Past the bottom edge nothing is left.
    EXPECT_TRUE(Pieces(*segment.LineOutlines(0, 4600)).empty());
}

TEST_F(FlowSegmentTest, ATextFrameKeepsTheRangeLaidIntoIt) {
    Text text(u"some text");
    TextFrameItem frame;
    FlowSegment segment(frame);
    segment.SetTextStart(text.PositionAt(2));
    segment.SetTextEnd(text.PositionAt(6));
    // The start set through the segment is read back from the frame itself: the range belongs to
    // the frame, and the segment passes it through.
    EXPECT_EQ(frame.GetTextRange().Start().Offset(), 2);
    EXPECT_EQ(segment.GetTextStart().Offset(), 2);
    EXPECT_EQ(segment.GetTextEnd().Offset(), 6);
    // An invalid end empties the range.
    segment.SetTextEnd(TextPosition());
    // Only the end was set to an invalid position, yet the start is gone too: the range is cleared
    // as a whole.
    EXPECT_FALSE(frame.GetTextRange().Start().IsValid());
    EXPECT_FALSE(segment.GetTextEnd().IsValid());

    // A frame without text keeps none.
    BasicFrameItem basic;
    FlowSegment other(basic);
    // Setting a position on a frame that can't hold text is ignored without an error, so a caller
    // has to read it back to find out.
    other.SetTextStart(text.PositionAt(1));
    EXPECT_FALSE(other.GetTextStart().IsValid());
}

TEST_F(FlowSegmentTest, AStoredChainComesBackInOrderWithEachFrameInTheFlow) {
    // The frames are declared outside the block because they must outlive the first flow: their
    // links are checked after it is destroyed, and the second flow finds the same frames again.
    TextFrameItem a, b;
    ImageFrameItem c;
    Register(a, 1);
    Register(b, 2);
    Register(c, 3);
    std::string stored;
    {
        PageFlowEntry flow("story");
        for (FrameItem* frame : std::vector<FrameItem*>{&a, &b, &c}) {
            ASSERT_TRUE(flow.InsertSegment(*frame, -1).IsOk());
        }
        // Only the first frame of the chain decides: a is a text frame, and the image frame c at
        // the end makes no difference.
        EXPECT_TRUE(flow.StartsWithTextFrame());
        EXPECT_FALSE(flow.StartsWithImageFrame());
        stored = booktest::StoredBytes(flow);
    }
    EXPECT_EQ(a.GetPageFlow(), nullptr); // the flow went

    PageFlowEntry read;
    coll::MemoryBinaryStream in(stored);
    ASSERT_TRUE(read.ReadVersioned(in).IsOk());
    EXPECT_EQ(read.GetName(), "story");
    PageFlowFrameCursor cursor(read);
    for (FrameItem* expected : std::vector<FrameItem*>{&a, &b, &c}) {
        // The addresses are compared, so the read must lead to the registered frames themselves
        // and not to equal new ones.
        EXPECT_EQ(cursor.NextFrame(), expected);
        EXPECT_EQ(expected->GetPageFlow(), &read);
    }
    EXPECT_EQ(cursor.NextFrame(), nullptr);
    EXPECT_EQ(booktest::StoredBytes(read), stored);

    // Cut anywhere, the read fails.
    for (size_t cut = 1; cut < stored.size(); cut += 3) {
        SCOPED_TRACE(cut);
        PageFlowEntry damaged;
        coll::MemoryBinaryStream part(stored.substr(0, cut));
        EXPECT_FALSE(damaged.ReadVersioned(part).IsOk());
    }
}

TEST_F(FlowSegmentTest, ASegmentWhoseReferenceLeadsToNoFrameFailsToRead) {
    BoxItem box(0, 0, 10, 10);
    Register(box, 7);
    TextFrameItem frame;
    Register(frame, 8);
    // A segment of a frame, then pointed at an item that is not framed.
    PageFlowEntry flow("f");
    ASSERT_TRUE(flow.InsertSegment(frame, -1).IsOk());
    std::string stored = booktest::StoredBytes(flow);
    // The frame gives up number 8 before the box takes it, so the two never share an identity. The
    // stored bytes still name 8, which now leads to the box.
    frame.SetFileNameAndId(FileName("/books/flows.qmk"), 9);
    box.SetFileNameAndId(FileName("/books/flows.qmk"), 8);

    PageFlowEntry read;
    coll::MemoryBinaryStream in(stored);
    EXPECT_EQ(read.ReadVersioned(in), BookError(BookError::NoFrame));
    // The segment that failed must not stay behind in the chain, and the next check shows that no
    // reference to the box is kept either.
    EXPECT_EQ(read.Segments().GetCount(), 0u);
    EXPECT_EQ(box.RefCount(), 0);
}

} // namespace
