// Item lists: 1-based insert positions, the growth of the slots, the re-stacking moves, who
// deletes an item and when, owners told, the cursor, copies, and the stored form with the
// connections stored after it.

#include "Book/Items/ListPageItems.h"
#include "Book/BookError.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/ListPageItemsCursor.h"
#include "Book/Items/ShapeItem.h"
#include "PageItemTesting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using booktest::BoxItem;
using booktest::OwnerStandIn;

// A box that counts its deletions, so that an item deleted twice or never shows.
class CountedItem : public BoxItem {
public:
    // The counter is only pointed to, so it must outlive the item. The fixture's counter does,
    // since lists local to a test body end before the fixture.
    explicit CountedItem(int* deletions) : deletions_(deletions) {}
    ~CountedItem() override { ++*deletions_; }

private:
    int* deletions_;
};

class ListPageItemsTest : public booktest::PageItemFixture {
protected:
    // The item comes back unowned: it must be handed to a list, which then deletes it, or it leaks
    // and the deletion counts no longer add up.
    PageItem* Make(const char* name) {
        auto* item = new CountedItem(&deletions);
        item->SetName(name);
        return item;
    }
    // A list of items named by the letters of `names`.
    void Fill(ListPageItems& list, const std::string& names) {
        for (char c : names) {
            // Position -1 appends, so the items stand in the order of the letters.
            list.InsertItemAt(Make(std::string(1, c).c_str()), -1);
        }
    }
    static std::string Names(const ListPageItems& list) {
        std::string names;
        for (size_t i = 0; i < list.GetCount(); ++i) {
            names += list.ItemAt(i)->GetName();
        }
        return names;
    }

    int deletions = 0;
};

// Only 1 to the current count names a place to insert before; position 2 in ABC gives AXBC. Zero,
// negative numbers and anything above the count append, including the extremes of the 32-bit
// range.
TEST_F(ListPageItemsTest, InsertPositionsAreOneBasedAndAppendOutsideTheList) {
    const struct {
        int32_t position;
        const char* order;
    } cases[] = {{-1, "ABCX"}, {0, "ABCX"},         {4, "ABCX"},         {1000, "ABCX"},
                 {-7, "ABCX"}, {INT32_MIN, "ABCX"}, {INT32_MAX, "ABCX"}, {1, "XABC"},
                 {2, "AXBC"},  {3, "ABXC"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.position);
        ListPageItems list;
        Fill(list, "ABC");
        list.InsertItemAt(Make("X"), row.position);
        EXPECT_EQ(Names(list), row.order);
        // Indices are 0-based, unlike insert positions, so the last of four items is at 3.
        EXPECT_EQ(list.IndexOf(list.ItemAt(3)), 3);
    }
    // Ten rows each made a list of four items, and each item was deleted once with its list.
    EXPECT_EQ(deletions, 4 * 10);
}

TEST_F(ListPageItemsTest, SlotsGrowBySixtyFourOnlyWhenFull) {
    ListPageItems list;
    EXPECT_EQ(list.Capacity(), 10u);
    const struct {
        size_t count;
        uint32_t capacity;
    } steps[] = {{10, 10}, {11, 74}, {74, 74}, {75, 138}};
    for (const auto& step : steps) {
        while (list.GetCount() < step.count) {
            // Inserting at the front shifts the existing items each time, so growth is tested
            // together with shifting.
            list.InsertItemAt(Make("i"), 1);
        }
        // The tenth item fills the first 10 slots, the eleventh adds 64 to make 74, and the 75th
        // makes 138.
        EXPECT_EQ(list.Capacity(), step.capacity) << step.count;
    }

    CloneContext context;
    ListPageItems copy(nullptr, list, context);
    EXPECT_EQ(copy.GetCount(), 75u);
    EXPECT_EQ(copy.Capacity(), 114u); // 50, full at 50, then 50 + 64

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    // Clearing falls back to 64 slots, neither the initial 10 nor the 138 the list had grown to.
    EXPECT_EQ(list.Capacity(), 64u);
    EXPECT_EQ(deletions, 75);
    ListPageItems small;
    Fill(small, "AB");
    CloneContext again;
    EXPECT_EQ(ListPageItems(nullptr, small, again).Capacity(), 50u);
}

// A move takes the item out and puts it back, so the target counts among the remaining items: A to
// index 1 leaves BC and then gives BAC. An index past the end or below zero puts the item last.
// Moving an item before itself succeeds and changes nothing.
TEST_F(ListPageItemsTest, MovesRestackTheItems) {
    enum Op { Front, Back, To, Before };
    const struct {
        const char* name;
        Op op;
        char item;
        int32_t index; // To: the index; Before: the anchor's letter
        const char* order;
        int32_t oldIndex;
    } cases[] = {
        {"last to the front", Front, 'C', 0, "CAB", 0},
        {"front to the front", Front, 'A', 0, "ABC", 0},
        {"first to the back", Back, 'A', 0, "BCA", 0},
        {"last to index 0", To, 'C', 0, "CAB", 2},
        {"first to index 1", To, 'A', 1, "BAC", 0},
        {"first past the end", To, 'A', 9, "BCA", 0},
        {"first to the largest index", To, 'A', INT32_MAX, "BCA", 0},
        {"middle to a negative index", To, 'B', -3, "ACB", 1},
        {"last before the first", Before, 'C', 'A', "CAB", 0},
        {"first before the last", Before, 'A', 'C', "BAC", 0},
        {"before itself", Before, 'B', 'B', "ABC", 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The previous row's list deleted its three items when it ended, so each row counts from
        // zero; that is also why 3 remains after the loop.
        deletions = 0;
        ListPageItems list;
        Fill(list, "ABC");
        PageItem* item = list.ItemAt(static_cast<size_t>(row.item - 'A'));
        // Only MoveItemTo reports the old index, so the rows for the other moves expect this 0
        // back.
        int32_t oldIndex = 0;
        UT_TypedError status(0);
        switch (row.op) {
        case Front:
            status = list.MoveItemToFront(item);
            break;
        case Back:
            status = list.MoveItemToBack(item);
            break;
        case To:
            status = list.MoveItemTo(item, row.index, oldIndex);
            break;
        case Before:
            // Here the index column holds a letter, so 'C' minus 'A' gives item 2 as the anchor.
            status = list.MoveItemBefore(item, list.ItemAt(static_cast<size_t>(row.index - 'A')));
            break;
        }
        EXPECT_TRUE(status.IsOk());
        EXPECT_EQ(Names(list), row.order);
        EXPECT_EQ(oldIndex, row.oldIndex);
        EXPECT_EQ(deletions, 0);
        // Each item is still held by its element: stored inline, deleted with the list.
        for (size_t i = 0; i < 3; ++i) {
            // A move must leave the count at 1: one more would keep the item alive after the list,
            // one less would delete it during the move.
            EXPECT_EQ(list.ItemAt(i)->RefCount(), 1);
        }
    }
    EXPECT_EQ(deletions, 3);
}

TEST_F(ListPageItemsTest, AnAbsentItemOrAnchorChangesNothing) {
    ListPageItems list;
    Fill(list, "ABC");
    ListPageItems other;
    Fill(other, "X");
    PageItem* stranger = other.ItemAt(0);
    PageItem* b = list.ItemAt(1);
    const UT_TypedError notInList = BookError(BookError::NotInList);
    // Neither a valid index for this list nor the -1 that a failed move reports, so the check
    // below shows that the failure wrote it.
    int32_t oldIndex = 5;

    EXPECT_EQ(list.MoveItemToFront(stranger), notInList);
    EXPECT_EQ(list.MoveItemToBack(stranger), notInList);
    EXPECT_EQ(list.MoveItemTo(stranger, 0, oldIndex), notInList);
    EXPECT_EQ(oldIndex, -1);
    EXPECT_EQ(list.MoveItemBefore(stranger, b), notInList);
    EXPECT_EQ(list.RemoveItem(stranger), notInList);
    // An anchor that is not there leaves the item where it was, and alive.
    EXPECT_EQ(list.MoveItemBefore(b, stranger), notInList);
    // A null anchor counts as absent and does not mean append. The refused item stays with its own
    // list, so it is not claimed twice.
    EXPECT_EQ(list.InsertItemBefore(stranger, nullptr), notInList);
    EXPECT_EQ(Names(list), "ABC");
    EXPECT_EQ(Names(other), "X");
    EXPECT_EQ(deletions, 0);

    // Before the first item: the new one becomes the first.
    EXPECT_TRUE(list.InsertItemBefore(Make("N"), list.ItemAt(0)).IsOk());
    EXPECT_EQ(Names(list), "NABC");
}

TEST_F(ListPageItemsTest, TheLastOwningReferenceDeletesTheItemOnce) {
    ListPageItems list;
    Fill(list, "ABC");
    ListPageItems viewer;
    PageItem* b = list.ItemAt(1);
    // Prepending a reference adds a second count to the same item; no copy is made.
    viewer.PrependReference(b);
    EXPECT_EQ(b->RefCount(), 2);

    // Still counted by the other list: alive, and no longer held inline by anyone.
    ASSERT_TRUE(list.RemoveItem(b).IsOk());
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(Names(viewer), "B");
    // The viewer now holds the last count, so clearing it deletes an item that the first list
    // created room for and has since let go.
    viewer.Clear();
    EXPECT_EQ(deletions, 1);

    ASSERT_TRUE(list.RemoveItem(list.ItemAt(0)).IsOk());
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(Names(list), "C");

    // An item in the list twice goes with its last element.
    PageItem* c = list.ItemAt(0);
    list.PrependReference(c);
    EXPECT_EQ(list.CountOf(c), 2u);
    // The result is the number of elements removed, 2, while the item behind them is deleted only
    // once, taking the count from 2 to 3.
    EXPECT_EQ(list.RemoveAll(c), 2u);
    EXPECT_EQ(deletions, 3);

    Fill(list, "DE");
    {
        ListPageItems gone;
        Fill(gone, "FG");
    }
    // Only F and G went with the inner list; D and E are still held by the outer one.
    EXPECT_EQ(deletions, 5);
}

TEST_F(ListPageItemsTest, ItemsAreToldTheOwner) {
    OwnerStandIn frame;
    OwnerStandIn later;
    ListPageItems list(&frame);
    Fill(list, "AB");
    // Inserting before an anchor must pass on the owner just as inserting at a position does.
    ASSERT_TRUE(list.InsertItemBefore(Make("C"), list.ItemAt(0)).IsOk());
    for (size_t i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(list.ItemAt(i)->GetOwner(), &frame);
    }

    // A counted reference is not told.
    BoxItem* outside = new BoxItem;
    outside->SetOwned(true);
    const VirtualRef<PageItem> keep(outside);
    list.PrependReference(outside);
    EXPECT_EQ(outside->GetOwner(), nullptr);

    // Unlike prepending a reference, a change of owner reaches each element, including the counted
    // item that had no owner until now.
    list.SetOwner(&later);
    for (size_t i = 0; i < list.GetCount(); ++i) {
        EXPECT_EQ(list.ItemAt(i)->GetOwner(), &later);
    }

    ListPageItems ownerless;
    ownerless.InsertItemAt(Make("D"), 1);
    EXPECT_EQ(ownerless.ItemAt(0)->GetOwner(), nullptr);
}

// A new or reset cursor stands on no item, yet can go either way: Prev goes to the last item and
// NextItem to the first. In an empty list both fail at once.
TEST_F(ListPageItemsTest, TheCursorWalksBothWays) {
    ListPageItems empty;
    ListPageItemsCursor none(empty);
    EXPECT_FALSE(none.Prev());
    EXPECT_EQ(none.NextItem(), nullptr);

    ListPageItems list;
    Fill(list, "ABC");
    ListPageItemsCursor cursor(list);
    EXPECT_FALSE(cursor.InRange());
    EXPECT_TRUE(cursor.Prev());
    EXPECT_EQ(cursor.Index(), 2);

    cursor.Reset();
    std::string forwards;
    for (PageItem* item = cursor.NextItem(); item != nullptr; item = cursor.NextItem()) {
        forwards += item->GetName();
    }
    EXPECT_EQ(forwards, "ABC");

    cursor.Reset();
    std::string backwards;
    while (cursor.Prev()) {
        backwards += cursor.GetItemRef()->GetName();
    }
    EXPECT_EQ(backwards, "CBA");
    // Walking off the front leaves the cursor out of range, where it yields null rather than the
    // last item visited.
    EXPECT_EQ(cursor.GetItemRef(), nullptr);

    cursor.Reset();
    // A reset cursor counts as index -1, so advancing by 2 lands on index 1, which is B.
    EXPECT_TRUE(cursor.Advance(2));
    EXPECT_EQ(cursor.GetItemRef()->GetName(), "B");
    // From index 1 this step would go past the largest signed 32-bit value, so it must be refused
    // without the sum wrapping round to a valid or negative index.
    EXPECT_FALSE(cursor.Advance(0x7FFFFFFF));
    EXPECT_EQ(cursor.GetItemRef(), nullptr);
}

TEST_F(ListPageItemsTest, ACopyHoldsCopiesOfTheOwnedItems) {
    OwnerStandIn frame;
    ListPageItems list;
    // The different widths tell the two shapes apart, as both have the same name. Without them,
    // the comparison after the re-stacking below could not notice the changed order.
    for (double width : {1000.0, 2000.0}) {
        auto* item = new ShapeItem(std::make_unique<RectangleShape>(0, 0, width, 1000));
        item->SetName("S");
        list.InsertItemAt(item, -1);
    }
    auto* counted = new ShapeItem(std::make_unique<LineShape>());
    counted->SetOwned(true);
    const VirtualRef<PageItem> keep(counted);
    list.PrependReference(counted);

    CloneContext context;
    ListPageItems copy(&frame, list, context);
    ASSERT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(copy.ItemAt(0), counted); // only counted: the same item, counted again
    // One count each from the local reference, the original list and the copy.
    EXPECT_EQ(counted->RefCount(), 3);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_NE(copy.ItemAt(i), list.ItemAt(i));
        EXPECT_EQ(copy.ItemAt(i)->GetName(), "S");
        EXPECT_EQ(copy.ItemAt(i)->GetOwner(), &frame);
        EXPECT_EQ(copy.ItemAt(i)->RefCount(), 1);
    }
    EXPECT_TRUE(copy.Equals(list));
    // The copy now holds the same shapes in another order, so comparing goes element by element
    // and not by content alone.
    ASSERT_TRUE(copy.MoveItemToBack(copy.ItemAt(1)).IsOk());
    EXPECT_FALSE(copy.Equals(list));
    ListPageItems shorter;
    EXPECT_FALSE(shorter.Equals(list));
}

TEST_F(ListPageItemsTest, AStoredListReadsBackWithItsConnections) {
    coll::MemoryBinaryStream stream;
    {
        ListPageItems list;
        Fill(list, "ABC");
        PageItem* b = list.ItemAt(1);
        b->GetConnection().Connect(b, ItemConnection::Centre, list.ItemAt(0),
                                   ItemConnection::Centre);
        ASSERT_TRUE(list.WriteVersioned(stream).IsOk());
        // Connections are written in a second pass, after the whole list, so that on reading the
        // items they name already exist. ReadVersioned and ApplyToAll must follow in that same
        // order on the same stream.
        ASSERT_TRUE(list.ApplyToAllWithTwoArgs(stream, false).IsOk());
        // A follower's connection counts both items; the page frame drops connections before
        // it lets go of items.
        b->DetachAllConnections();
    }
    // The written items are gone before the read begins, so the leader found below can only be one
    // that was read back.
    EXPECT_EQ(deletions, 3);

    OwnerStandIn frame;
    ListPageItems back(&frame);
    ASSERT_TRUE(back.ReadVersioned(stream).IsOk());
    ASSERT_TRUE(back.ApplyToAll(stream).IsOk());
    // Both passes together must consume the stream exactly; a remainder would shift whatever is
    // stored after a list.
    EXPECT_EQ(stream.Buf().ReadPosition(), stream.Data().size());
    EXPECT_EQ(Names(back), "ABC");
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.ItemAt(i)->GetOwner(), &frame);
    }
    EXPECT_EQ(back.ItemAt(1)->GetConnection().GetLeader(), back.ItemAt(0));
    back.ItemAt(1)->DetachAllConnections();
    EXPECT_EQ(back.ItemAt(0)->RefCount(), 1);
    EXPECT_EQ(back.ItemAt(1)->RefCount(), 1);

    // The connections stop at the first that fails to read.
    const std::string cut = stream.Data().substr(0, stream.Data().size() - 1);
    coll::MemoryBinaryStream damaged(cut);
    ListPageItems partial;
    ASSERT_TRUE(partial.ReadVersioned(damaged).IsOk());
    EXPECT_FALSE(partial.ApplyToAll(damaged).IsOk());
    // B comes before C, so its connection may already be attached when the last one fails, and
    // must be dropped before the list lets go of its items.
    partial.ItemAt(1)->DetachAllConnections();
}

TEST_F(ListPageItemsTest, AFailedElementEndsTheReadKeepingWhatCameBefore) {
    coll::MemoryBinaryStream stream;
    {
        ListPageItems list;
        Fill(list, "AB");
        ASSERT_TRUE(list.WriteVersioned(stream).IsOk());
    }
    // The list's header and count, then the first element; the second is cut short.
    const std::string bytes = stream.Data().substr(0, stream.Data().size() - 3);
    coll::MemoryBinaryStream in(bytes);
    ListPageItems back;
    EXPECT_FALSE(back.ReadVersioned(in).IsOk());
    EXPECT_EQ(Names(back), "A");
}

} // namespace
