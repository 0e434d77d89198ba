/*
 * Tests how an item finds the styles of its book, how a set reference is duplicated through its
 * section, and how a frame passes text and image operations on to its holder's target. Each test
 * sets the working case beside cases where a link of the chain is missing. The Holder class is
 * holder and target in one and logs its calls in order, so a test can see both what arrived and
 * that nothing else did.
 */
#include "BookInterface/BookWorkspaceHelpers.h"
#include "Book/BookError.h"
#include "Book/Items/FrameHolder.h"
#include "BookInterface/BookFactories.h"
#include "BookInterface/ItemInterfaceRef.h"
#include "BookWorkspaceTesting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class BookWorkspaceHelpersTest : public booktest::BookFixture {};

TEST_F(BookWorkspaceHelpersTest, AnItemReachesTheStylesOfTheBookThatShowsIt) {
    PageBundle& section = Place("A", {"s:T"});
    PageFrame& frame = *section.GetFrameAt(0);
    PageItem& textFrame = *frame.GetItems().ItemAt(0);
    EXPECT_EQ(BookStyleTableOf(textFrame), &book->EnsuredStyleTable());

    // An item of no frame kind looks in its own table, then in the book's.
    auto* plain = new booktest::BoxItem;
    ASSERT_TRUE(frame.AddItem(*plain).IsOk());
    EXPECT_EQ(plain->FindStyle("Normal"), book->FindStyle("Normal"));
    // The equality above would also hold if both lookups failed, so the style must be there as
    // well.
    EXPECT_NE(plain->FindStyle("Normal"), nullptr);

    // No frame, or a frame of a section in no book: no book.
    EXPECT_EQ(BookStyleTableOf(*CreateTextFrameItem()), nullptr);
    const std::unique_ptr<PageBundle> loose = sectiontest::NewSection("B", {"s:T"});
    EXPECT_EQ(BookStyleTableOf(*loose->GetFrameAt(0)->GetItems().ItemAt(0)), nullptr);
    PageFrame alone;
    booktest::BoxItem* unplaced = new booktest::BoxItem;
    ASSERT_TRUE(alone.AddItem(*unplaced).IsOk());
    EXPECT_EQ(BookStyleTableOf(*unplaced), nullptr);
}

TEST_F(BookWorkspaceHelpersTest, ASetReferenceIsDuplicatedByTheSectionHoldingIt) {
    PageBundle& section = Place("A", {"s:T", "s:T"});
    ASSERT_TRUE(DuplicateSetRefInSection(*section.GetSetRefAt(0)).IsOk());
    // The section began with two pages; the duplicate makes the third.
    EXPECT_EQ(booktest::Spelt(*book), "A1 A2 A3");

    const std::unique_ptr<SetRef> loose = booktest::MakePage("s:T");
    EXPECT_EQ(DuplicateSetRefInSection(*loose), BookError(BookError::SectionState));
}

// A holder that keeps a target, or none.
class Holder final : public FrameHolder, public FrameForwardTarget {
public:
    // Reads the flag on each call, so a test can take the target away while the frames stay
    // attached.
    FrameForwardTarget* GetForwardTarget() override { return keepsTarget ? this : nullptr; }
    UT_TypedError ForwardText(int32_t argument) override {
        calls += "text " + std::to_string(argument) + ";";
        return answer;
    }
    UT_TypedError ForwardImage(int32_t argument) override {
        calls += "image " + std::to_string(argument) + ";";
        return answer;
    }

    bool keepsTarget = true;
    // The helpers do not name this status themselves, so finding it in a result shows that the
    // target's answer came through.
    UT_TypedError answer = BookError(BookError::Overset);
    std::string calls;
};

TEST_F(BookWorkspaceHelpersTest, FramesPassOperationsOnToTheTargetOfTheirHolder) {
    const UT_TypedError notForwarded = BookError(kNotForwarded);
    const std::unique_ptr<PageItemInterface> text = CreateTextFrameItem();
    const std::unique_ptr<PageItemInterface> image = CreateImageFrameItem();
    Holder holder;
    EXPECT_EQ(FrameItemForwardText(1, text.get()), notForwarded);

    EXPECT_TRUE(ItemInterfaceRef(text.get())->AttachTo(&holder));
    // Attaching to the holder the frame already has answers false; the detaching further down is a
    // change and answers true.
    EXPECT_FALSE(ItemInterfaceRef(text.get())->AttachTo(&holder));
    EXPECT_TRUE(ItemInterfaceRef(image.get())->AttachTo(&holder));
    EXPECT_EQ(FrameItemForwardText(4, text.get()), holder.answer);
    EXPECT_EQ(FrameItemForwardImage(5, image.get()), holder.answer);
    EXPECT_EQ(holder.calls, "text 4;image 5;");

    // A copy is attached to nothing; neither is a group or no item.
    const std::unique_ptr<PageItemInterface> copy = text->Clone();
    EXPECT_EQ(ItemInterfaceRef(copy.get())->GetHolder(), nullptr);
    EXPECT_EQ(FrameItemForwardText(1, copy.get()), notForwarded);
    EXPECT_EQ(FrameItemForwardImage(1, CreateGroupItem().get()), notForwarded);
    EXPECT_EQ(FrameItemForwardText(1, nullptr), notForwarded);

    // A holder without a target, and a detached frame.
    holder.keepsTarget = false;
    // The frame still has its holder here, so it is the missing target that ends the lookup.
    EXPECT_EQ(FrameItemForwardText(1, text.get()), notForwarded);
    holder.keepsTarget = true;
    EXPECT_TRUE(ItemInterfaceRef(text.get())->AttachTo(nullptr));
    EXPECT_EQ(FrameItemForwardText(1, text.get()), notForwarded);
    // The log is as it was after the first two forwarded calls, so none of the refused ones
    // reached the target.
    EXPECT_EQ(holder.calls, "text 4;image 5;");
}

} // namespace
