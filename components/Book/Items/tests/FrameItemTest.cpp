// Framed items: geometry answered from the shape, the quarter turn and the decorated bounds of
// the item's style, locked frames, page flows and the story reached through them, copies, and
// the kind dispatch of visitors and requests.

#include "Book/Items/FrameItem.h"
#include "Book/BookError.h"
#include "Book/Items/BasicFrameItem.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/ImageFrameItem.h"
#include "Book/Items/PageItemVisitor.h"
#include "Book/Items/TextFrameItem.h"
#include "FrameTesting.h"
#include "Graphic/Image.h"
#include "Graphic/RecordingPageRenderer.h"
#include "Style/StyleAttributeIds.h"
#include "Text/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using booktest::ArticleFlowStandIn;
using booktest::BoundsOf;
using booktest::OwnStyle;
using booktest::PageFlowStandIn;

class FrameItemTest : public booktest::PageItemFixture {};

TEST_F(FrameItemTest, ANewFrameIsTheSquareOfAMillimetre) {
    TextFrameItem text;
    BasicFrameItem basic;
    EXPECT_EQ(BoundsOf(text), RealRect(0, 0, 1000, 1000));
    EXPECT_EQ(BoundsOf(basic), RealRect(0, 0, 1000, 1000));
    EXPECT_TRUE(text.IsFrame());
    // The right edge at 1000 still belongs to the frame, and half a micrometre beyond it does not.
    EXPECT_TRUE(text.ContainsPoint(RealPoint(1000, 500)));
    EXPECT_FALSE(text.ContainsPoint(RealPoint(1000.5, 500)));

    ASSERT_TRUE(text.Move(RealVector(10, 20)));
    // None of the expected results is -1, so a value the call left unwritten would be noticed.
    double x = -1, y = -1, w = -1, h = -1;
    text.GetBoundsXYWH(x, y, w, h);
    EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{10, 20, 1000, 1000}));
    // A basic frame tells its place by its rectangle only.
    basic.GetBoundsXYWH(x, y, w, h);
    EXPECT_EQ((std::vector<double>{x, y, w, h}), (std::vector<double>{0, 0, 0, 0}));
}

// Every quadrant returned is one of the decimals 0, 1.570796327, 3.141592654 and 4.712388981, the
// highest that the angle reaches once it is normalised to a full turn.
TEST_F(FrameItemTest, TheTurnRoundsDownToAQuarterOfTheStoredDecimals) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        bool styled;
        double angle;
        double quadrant;
    };
    // The tolerance lies between 0.000009 and 0.000096: 4.71238 is 0.000009 short of three
    // quarters and counts as there, while 1.5707 is 0.000096 short of a quarter and does not. -0.1
    // becomes about 6.183 and gives three quarters, and 7.0 becomes about 0.717 and gives zero.
    const Case cases[] = {
        {"no style", false, 0.0, 0.0},
        {"zero", true, 0.0, 0.0},
        {"short of a quarter by more than the tolerance", true, 1.5707, 0.0},
        {"within the tolerance below a quarter", true, 1.57079, 1.570796327},
        {"the quarter", true, 1.570796327, 1.570796327},
        {"within the tolerance below a half", true, 3.14159, 3.141592654},
        {"between a half and three quarters", true, 4.0, 3.141592654},
        {"within the tolerance below three quarters", true, 4.71238, 4.712388981},
        {"negative, normalised near a full turn", true, -0.1, 4.712388981},
        {"beyond a full turn", true, 7.0, 0.0},
        {"no number", true, nan, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFrameItem frame;
        if (c.styled) {
            OwnStyle(frame).SetReal(style_attr::FrameReal, c.angle);
        }
        // The exact decimals, not multiples of pi.
        EXPECT_EQ(frame.GetRotationQuadrant(), c.quadrant);
    }
    // The stored decimal is rounded to nine places, so code that compares a quadrant with M_PI / 2
    // for equality would never match.
    EXPECT_NE(FrameItem::kQuarterTurns[1], M_PI / 2);
}

TEST_F(FrameItemTest, DecorationWidensTheBoundsOnTheSidesItsModeSelects) {
    // The width alone takes the square of 1000 to -100 and 1100 on both axes. The shadow then adds
    // 200 on two sides: mode 0 at low y and high x, mode 1 at low x and low y, mode 2 at low x and
    // high y, mode 3 at high x and high y. For the modes 7 and -1 the result is an empty
    // rectangle, not the undecorated bounds.
    struct Case {
        int16_t mode;
        RealRect expected;
    };
    // Width 100 on every side, shadow 200 on two.
    const Case cases[] = {
        {0, RealRect(-100, -300, 1300, 1100)},
        {1, RealRect(-300, -300, 1100, 1100)},
        {2, RealRect(-300, -100, 1100, 1300)},
        {3, RealRect(-100, -100, 1300, 1300)},
        {7, RealRect(0, 0, 0, 0)},
        {-1, RealRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TextFrameItem frame;
        Style& style = OwnStyle(frame);
        style.SetMeasure(style_attr::FrameLength1, 100.0);
        style.SetMeasure(style_attr::FrameLength2, 200.0);
        style.SetShort(style_attr::FrameLengthMode, c.mode);
        RectangleShape content;
        frame.GetContentBounds(content);
        EXPECT_EQ(content.Rect(), c.expected);
        double x = 0, y = 0, w = 0, h = 0;
        frame.GetContentBoundsXYWH(x, y, w, h);
        // This form answers with a corner and a size, so the far edges are summed up again before
        // comparing.
        EXPECT_EQ(RealRect(x, y, x + w, y + h), c.expected);
        // The decoration affects the content bounds only, and the frame's own bounds stay those of
        // its shape.
        EXPECT_EQ(BoundsOf(frame), RealRect(0, 0, 1000, 1000));
    }

    // Without a style nothing changes; a style without the attributes adds nothing.
    TextFrameItem plain;
    RectangleShape content;
    plain.GetContentBounds(content);
    EXPECT_EQ(content.Rect(), RealRect(0, 0, 1000, 1000));
    // From here on the frame has a style, but none of the three decoration attributes is set in
    // it.
    OwnStyle(plain);
    plain.GetContentBounds(content);
    EXPECT_EQ(content.Rect(), RealRect(0, 0, 1000, 1000));
}

TEST_F(FrameItemTest, ALockedFrameKeepsItsShape) {
    TextFrameItem frame;
    (void)frame.SetLocked(true);
    // Each of the five ways to change the shape is refused with false, and the bounds and the kind
    // of shape afterwards prove that nothing got through.
    EXPECT_FALSE(frame.Move(RealVector(5, 5)));
    EXPECT_FALSE(frame.Scale(RealPoint(0, 0), 2.0, 2.0));
    EXPECT_FALSE(frame.FitToShape(RectangleShape(50, 50, 100, 100)));
    EXPECT_FALSE(frame.SetShape(RectangleShape(1, 2, 3, 4)));
    EXPECT_FALSE(frame.AdoptShape(std::make_unique<EllipseShape>()));
    EXPECT_EQ(BoundsOf(frame), RealRect(0, 0, 1000, 1000));
    EXPECT_EQ(frame.GetShape()->Kind(), Shape::Rectangle);

    (void)frame.SetLocked(false);
    EXPECT_TRUE(frame.Scale(RealPoint(0, 0), 2.0, 3.0));
    EXPECT_EQ(BoundsOf(frame), RealRect(0, 0, 2000, 3000));
    EXPECT_TRUE(frame.FitToShape(RectangleShape(50, 50, 100, 100)));
    // RectangleShape takes a corner and a size, while RealRect takes two corners: 50 + 100 gives
    // 150 here, and (1, 2, 3, 4) below gives the far corner (4, 6).
    EXPECT_EQ(BoundsOf(frame), RealRect(50, 50, 150, 150));
    const RectangleShape given(1, 2, 3, 4);
    EXPECT_TRUE(frame.SetShape(given));
    // SetShape keeps a copy, so the caller's object may go away. AdoptShape takes over the object
    // it is handed.
    EXPECT_NE(frame.GetShape(), &given);
    EXPECT_EQ(BoundsOf(frame), RealRect(1, 2, 4, 6));
    // Adopting null succeeds and leaves the frame without a shape, so GetShape may return null and
    // callers have to expect it.
    EXPECT_TRUE(frame.AdoptShape(nullptr));
    // Without a shape there is nothing to move or draw.
    EXPECT_FALSE(frame.Move(RealVector(1, 1)));
    EXPECT_FALSE(frame.Scale(RealPoint(0, 0), 2.0, 2.0));
    EXPECT_FALSE(frame.ContainsPoint(RealPoint(0, 0)));
}

TEST_F(FrameItemTest, MovingATextFrameLaysItsStoryOutAgain) {
    // Story and flow are declared before the frames and so destroyed after them, as the frames
    // refer to the flow by its address and the flow to the story.
    ArticleFlowStandIn story;
    PageFlowStandIn chain(&story);
    BasicFrameItem basic;
    (void)basic.SetPageFlow(&chain);
    ASSERT_TRUE(basic.Move(RealVector(1, 1)));
    // The basic frame goes first because both frames share the story: once the text frame has set
    // the flag, this check could no longer tell who did it.
    EXPECT_FALSE(story.layoutPending);

    TextFrameItem text;
    (void)text.SetPageFlow(&chain);
    ASSERT_TRUE(text.Scale(RealPoint(0, 0), 1.5, 1.5));
    EXPECT_TRUE(story.layoutPending);
    text.Relayout();
    // One call in all: scaling just marked the layout as pending, and only the explicit Relayout
    // reached the story's layout.
    EXPECT_EQ(story.relayouts, 1);
}

TEST_F(FrameItemTest, LeavingAPageFlowDropsWhatTheFrameShowed) {
    Text story(u"Hello world");
    PageFlowStandIn first;
    PageFlowStandIn second;
    TextFrameItem frame;
    EXPECT_EQ(frame.SetPageFlow(&first), 0); // entering from none changes nothing shown
    // The range includes its end, so position 4 is contained as well.
    frame.GetTextRange() = TextRange(story.PositionAt(0), story.PositionAt(4));
    EXPECT_TRUE(frame.ContainsPosition(story.PositionAt(4)));

    // Setting the same flow again counts as no change, and the range survives. Only a move to a
    // different flow returns 1 and clears it.
    EXPECT_EQ(frame.SetPageFlow(&first), 0);
    EXPECT_TRUE(frame.GetStartPosition().IsValid());
    EXPECT_EQ(frame.SetPageFlow(&second), 1);
    EXPECT_EQ(frame.GetPageFlow(), &second);
    EXPECT_FALSE(frame.GetStartPosition().IsValid());
    EXPECT_FALSE(frame.ContainsPosition(story.PositionAt(2)));

    Image picture;
    ImageFrameItem image;
    (void)image.SetPageFlow(&first);
    ASSERT_TRUE(image.SetShownImage(&picture).IsOk());
    EXPECT_EQ(image.SetPageFlow(&first), 0);
    EXPECT_EQ(image.GetShownImage(), &picture);
    // Leaving for no flow at all counts as a change just like moving to another one, and the image
    // frame forgets its picture.
    EXPECT_EQ(image.SetPageFlow(nullptr), 1);
    EXPECT_EQ(image.GetShownImage(), nullptr);
}

// A frame its story's layout does not reach keeps the image it was last given; once the story
// lets that image go the frame shows none (it would draw freed memory), and the story's image
// again once it is placed there.
TEST_F(FrameItemTest, AFrameShowsOnlyTheImageItsStoryStillHolds) {
    ArticleFlowStandIn story;
    PageFlowStandIn flow(&story);
    ImageFrameItem frame;
    (void)frame.SetPageFlow(&flow);
    ASSERT_TRUE(story.SetImage(std::make_unique<Image>()).IsOk());
    ASSERT_TRUE(frame.SetShownImage(story.GetImage()).IsOk());
    EXPECT_EQ(frame.GetShownImage(), story.GetImage());

    ASSERT_TRUE(story.SetImage(std::make_unique<Image>()).IsOk());
    // The test calls nothing on the frame between the two images, so the frame must not go on
    // answering with the pointer it was given earlier.
    EXPECT_EQ(frame.GetShownImage(), nullptr);
    RecordingPageRenderer renderer;
    // Drawing a frame that shows no image is not an error.
    ASSERT_TRUE(frame.Render(renderer).IsOk());
    ASSERT_TRUE(frame.SetShownImage(story.GetImage()).IsOk());
    EXPECT_EQ(frame.GetShownImage(), story.GetImage());
}

TEST_F(FrameItemTest, ACopyStartsOutsideEveryPageFlow) {
    Text story(u"Hello");
    ArticleFlowStandIn article;
    PageFlowStandIn chain(&article);
    TextFrameItem frame;
    (void)frame.SetPageFlow(&chain);
    FontDescription font;
    font.size = 5000.0;
    ASSERT_TRUE(frame.SetFontDescription(font).IsOk());
    frame.GetTextRange() = TextRange(story.PositionAt(0), story.PositionAt(3));

    // The frame has a flow, a range and a font that is not the default, so the checks below can
    // tell which of the three a clone takes along.
    std::unique_ptr<PageItemInterface> copy = frame.Clone();
    auto* text = dynamic_cast<TextFrameItem*>(copy.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetPageFlow(), nullptr);
    EXPECT_EQ(frame.GetPageFlow(), &chain);
    // The clone has an equal shape in an object of its own, so changing one frame does not touch
    // the other.
    EXPECT_NE(text->GetShape(), frame.GetShape());
    EXPECT_TRUE(text->ShapesEqual(frame));
    EXPECT_FALSE(text->GetStartPosition().IsValid());
    FontDescription copied;
    text->GetFontDescription(copied);
    EXPECT_EQ(copied.size, 5000.0);
    // The clone is equal to its source although flow and range differ, since neither takes part in
    // the comparison.
    EXPECT_TRUE(text->IsEqual(frame));

    // The copy constructor itself keeps the page flow; only a clone leaves it.
    CloneContext context;
    // Code that builds a frame with this constructor directly has to deal with the page flow
    // itself, as the new frame still points to the source's.
    TextFrameItem direct(frame, context);
    EXPECT_EQ(direct.GetPageFlow(), &chain);
}

TEST_F(FrameItemTest, FramesOfEqualShapeAndFontAreEqualWhateverTheyShow) {
    Text story(u"Hello");
    PageFlowStandIn first;
    TextFrameItem a;
    TextFrameItem b;
    (void)a.SetPageFlow(&first);
    a.GetTextRange() = TextRange(story.PositionAt(0), story.PositionAt(3));
    // Only one of the two frames has a flow and a range, and they are equal all the same.
    EXPECT_TRUE(a.IsEqual(b));
    FontDescription larger;
    larger.size = 9000.0;
    ASSERT_TRUE(b.SetFontDescription(larger).IsOk());
    EXPECT_FALSE(a.IsEqual(b));

    ImageFrameItem image;
    BasicFrameItem basic;
    // The comparison is tried from both sides, because each class does its own check of the
    // other's type.
    EXPECT_FALSE(a.IsEqual(image));
    EXPECT_FALSE(image.IsEqual(a));
    EXPECT_FALSE(a.IsEqual(basic));
}

TEST_F(FrameItemTest, StylesComeFromTheStoryThenTheItemNeverTheBook) {
    ArticleFlowStandIn article;
    PageFlowStandIn chain(&article);
    TextFrameItem frame;
    booktest::OwnerStandIn page;
    StyleTable book;
    (void)book.Styles().Insert(std::make_unique<Style>("Book", nullptr, ""));
    page.book = &book;
    frame.SetOwner(&page);
    // The same name is put into the item's table and the story's, so the pointer that FindStyle
    // returns tells which table was searched first.
    const Style& own = OwnStyle(frame, "Both");
    const Style* story =
        article.styles.Styles().Insert(std::make_unique<Style>("Both", nullptr, ""));

    EXPECT_EQ(frame.FindStyle("Both"), &own);
    // The owner's book does hold a style of this name, yet the lookup stops short of it and
    // returns null.
    EXPECT_EQ(frame.FindStyle("Book"), nullptr);
    (void)frame.SetPageFlow(&chain);
    // Joining the flow is enough to change the answer: the story's style now hides the item's own
    // style of the same name.
    EXPECT_EQ(frame.FindStyle("Both"), story);
    EXPECT_EQ(frame.GetArticleFlow(), &article);

    // Drawing links the story's table to the item's; clearing only unlinks it.
    ASSERT_TRUE(frame.BeginRender().IsOk());
    frame.ClearContents();
    // The list holds exactly two entries, the item's table from drawing and null from clearing.
    // Joining the flow therefore linked nothing by itself.
    EXPECT_EQ(article.relinked, (std::vector<StyleTable*>{frame.GetStyleTable(), nullptr}));
}

TEST_F(FrameItemTest, RequestsGoToTheStoryOrFailPlainly) {
    Text text(u"New");
    TextFrameItem textFrame;
    ImageFrameItem imageFrame;
    // With no page flow there is no story to take the text, and the result is the plain type 1. A
    // request of the wrong kind gives a BookError instead, so a caller can tell the two apart.
    EXPECT_EQ(textFrame.TextFrameRequest(text), UT_TypedError(1));
    EXPECT_EQ(imageFrame.ImageFrameRequest(FileName("/pictures/a.png")), UT_TypedError(1));
    // The other kind's request is refused as for any item.
    EXPECT_EQ(textFrame.ImageFrameRequest(FileName("/pictures/a.png")),
              BookError(BookError::NotImageFrame));
    EXPECT_EQ(imageFrame.TextFrameRequest(text), BookError(BookError::NotTextFrame));

    ArticleFlowStandIn article;
    PageFlowStandIn chain(&article);
    (void)textFrame.SetPageFlow(&chain);
    (void)imageFrame.SetPageFlow(&chain);
    EXPECT_TRUE(textFrame.TextFrameRequest(text).IsOk());
    // The story receives the caller's own Text object by reference, not a copy.
    EXPECT_EQ(article.takenText, &text);
    EXPECT_TRUE(imageFrame.ImageFrameRequest(FileName("/pictures/a.png")).IsOk());
    EXPECT_EQ(article.imageFile, "/pictures/a.png");
}

// Records the visitors' calls in order.
class Recorder : public PageItemVisitor, public ItemHierarchyVisitor {
public:
    UT_TypedError VisitTextFrame(TextFrameItemInterface&) override { return Note("text"); }
    UT_TypedError VisitImageFrame(ImageFrameItemInterface&) override { return Note("image"); }
    UT_TypedError VisitShape(ShapeItemInterface&) override { return Note("shape"); }
    UT_TypedError VisitGroupMember(PageItemInterface&) override { return Note("member"); }
    UT_TypedError VisitGroup(GroupItemInterface&) override { return Note("group"); }
    bool VisitPageItem(PageItem&) override { return Note("page item").IsOk(); }
    // Setting goOn to false makes this layer refuse, which lets a test see whether the later
    // layers are still visited.
    bool VisitFrameItem(FrameItem&) override { return Note("frame item").IsOk() && goOn; }
    bool VisitTextFrameItem(TextFrameItem&) override { return Note("text frame item").IsOk(); }

    std::vector<std::string> calls;
    bool goOn = true;

private:
    // The result is Ok for every call, so the visits that turn it into a bool go on unless goOn
    // stops them.
    UT_TypedError Note(const char* call) {
        calls.emplace_back(call);
        return UT_TypedError::Ok();
    }
};

TEST_F(FrameItemTest, EachKindOffersItsOwnInterfaceAndLayers) {
    TextFrameItem text;
    ImageFrameItem image;
    BasicFrameItem basic;
    Recorder accepted;
    for (PageItemInterface* item : std::vector<PageItemInterface*>{&text, &image, &basic}) {
        EXPECT_TRUE(item->Accept(accepted).IsOk());
        // A frame of each kind answers as its own frame item, and both calls lead to the same
        // object.
        EXPECT_EQ(item->GetFrameItem(), item->GetObject());
    }
    // The basic frame accepts the visitor with success but calls none of its functions, so three
    // items leave two entries.
    EXPECT_EQ(accepted.calls, (std::vector<std::string>{"text", "image"}));

    Recorder layers;
    EXPECT_TRUE(text.Visit(layers));
    EXPECT_TRUE(image.Visit(layers));
    // The layers come from the base outwards. The image frame adds none of its own after the frame
    // layer, so its visit ends there.
    EXPECT_EQ(layers.calls, (std::vector<std::string>{"page item", "frame item", "text frame item",
                                                      "page item", "frame item"}));
    Recorder stopping;
    stopping.goOn = false;
    EXPECT_FALSE(text.Visit(stopping));
    // The refusal in the frame layer ends the visit before the text frame layer, and Visit passes
    // the false on to its caller.
    EXPECT_EQ(stopping.calls, (std::vector<std::string>{"page item", "frame item"}));

    // The order here is text, basic, image, which puts the kind numbers in sequence.
    EXPECT_EQ((std::vector<int32_t>{text.GetKind(), basic.GetKind(), image.GetKind()}),
              (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(text.IsTextFrame() && !text.IsImageFrame());
    EXPECT_TRUE(image.IsImageFrame() && !image.IsTextFrame());
    EXPECT_TRUE(text.HoldsText() && !image.HoldsText() && !basic.HoldsText());
}

} // namespace
