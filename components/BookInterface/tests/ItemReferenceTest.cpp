/*
 * Tests the factories together with the references that lead from an item to its frame interface
 * and back. A table of cases sends each kind of item through the same checks. The story test
 * follows a new story's table to the one it falls back on, for no owner, a null owner, the book
 * and an item.
 */
#include "Book/Items/ItemSubInterfaceRef.h"
#include "BookInterface/BookFactories.h"
#include "BookInterface/ItemInterfaceRef.h"
#include "BookWorkspaceTesting.h"
#include "Style/LocalStyleTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class ItemReferenceTest : public booktest::BookFixture {};

TEST_F(ItemReferenceTest, FactoriesMakeItemsOfTheirKindAsTheirItemInterface) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<PageItemInterface>()> make;
        int32_t kind;
        bool framed;
    } cases[] = {
        {"text frame", CreateTextFrameItem, 1, true},
        {"image frame", CreateImageFrameItem, 3, true},
        {"group", CreateGroupItem, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageItemInterface> item = c.make();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetKind(), c.kind);
        // The interface handed out is the item's own one.
        EXPECT_EQ(item.get(), static_cast<PageItemInterface*>(item->GetObject()));

        // The frame interface of framed kinds; nothing for a group.
        FrameItemInterface* frame = ItemInterfaceRef(item.get()).Get();
        // The cast asks the object itself for the interface, which checks the reference against
        // something other than GetFrameItem.
        EXPECT_EQ(frame, c.framed ? dynamic_cast<FrameItemInterface*>(item.get()) : nullptr);
        EXPECT_EQ(ItemInterfaceRef::FromHandle(VirtualRef<PageItem>(item->GetObject())).Get(),
                  frame);
        // And back from it to the item interface.
        if (frame != nullptr) {
            EXPECT_EQ(ItemSubInterfaceRef<PageItemInterface>(frame).Get(), item.get());
        }
        EXPECT_EQ(ItemSubInterfaceRef<PageItemInterface>(item.get()).Get(), item.get());
    }
    EXPECT_FALSE(ItemInterfaceRef(nullptr));
    EXPECT_FALSE(ItemInterfaceRef::FromHandle(VirtualRef<PageItem>()));
    EXPECT_FALSE(ItemSubInterfaceRef<PageItemInterface>(static_cast<PageItemInterface*>(nullptr)));
    booktest::BoxItem plain;
    EXPECT_FALSE(ItemInterfaceRef(&plain));
}

TEST_F(ItemReferenceTest, APageFlowIsMadeWithItsName) {
    const std::unique_ptr<PageFlowEntry> flow = CreatePageFlowEntry("main");
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ(flow->GetName(), "main");
}

// The table of a new story falls back on its owner's table: none without an owner, the book's
// or an item's with one.
TEST_F(ItemReferenceTest, AStoryTakesTheStyleTableOfItsOwner) {
    // Answers the table that the story's own table falls back on. Null is a valid answer, so a
    // table of another type is reported as a failure here and not left to pass for one without a
    // link.
    auto linkedTableOf = [](const std::unique_ptr<ArticleFlowEntry>& story) -> StyleTable* {
        EXPECT_NE(story, nullptr);
        auto* table = dynamic_cast<LinkedStyleTable*>(story->StyleTablePointer());
        EXPECT_NE(table, nullptr);
        return table != nullptr ? table->GetLinkedTable() : nullptr;
    };

    const std::unique_ptr<ArticleFlowEntry> alone = CreateArticleFlowEntry("s");
    EXPECT_EQ(alone->NameRef(), "s");
    EXPECT_EQ(linkedTableOf(alone), nullptr);
    // With nothing to fall back on, even a style the book has is not found.
    EXPECT_EQ(alone->FindStyle("Normal"), nullptr);
    // The typed null picks the owner template, whose null check leads to the plain factory that
    // the call above reaches directly.
    EXPECT_EQ(linkedTableOf(CreateArticleFlowEntry("s", static_cast<BookWorkspace*>(nullptr))),
              nullptr);

    const std::unique_ptr<ArticleFlowEntry> ofBook = CreateArticleFlowEntry("s", book.get());
    EXPECT_EQ(linkedTableOf(ofBook), &book->EnsuredStyleTable());
    EXPECT_NE(ofBook->FindStyle("Normal"), nullptr);

    const std::unique_ptr<PageItemInterface> frame = CreateTextFrameItem();
    const std::unique_ptr<ArticleFlowEntry> ofItem = CreateArticleFlowEntry("s", frame.get());
    // The factory's counted reference is gone by now; the frame must still answer the table the
    // story was linked to.
    EXPECT_EQ(linkedTableOf(ofItem), frame->GetStyleTableRef().Get());
}

} // namespace
