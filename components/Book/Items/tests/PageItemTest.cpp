// The page-item base: identity, flags, refusals of a plain item, styles from its own table and
// the book's, copies, the ends of its container and fitting onto a rectangle.

#include "Book/Items/PageItem.h"
#include "Book/BookError.h"
#include "PageItemTesting.h"
#include "Style/Style.h"
#include "Text/Text.h"
#include "Utility/UT_Guid.h"

#include <gtest/gtest.h>

namespace {

using booktest::BoxItem;
using booktest::GroupStandIn;
using booktest::OwnerStandIn;

class PageItemTest : public booktest::PageItemFixture {};

std::unique_ptr<Style> MakeStyle(std::string_view name) {
    return std::make_unique<Style>(name, nullptr, "");
}

TEST_F(PageItemTest, EachItemHasItsOwnIdentityAndFlagsAnswerTheirOldValue) {
    PageItem a;
    PageItem b;
    EXPECT_TRUE(a.GetGuid().IsValid());
    EXPECT_FALSE(a.GetGuid() == b.GetGuid());
    UT_Guid copied;
    // CopyGuid fills its argument and returns a reference to that same object, so calls can be
    // chained.
    EXPECT_TRUE(&a.CopyGuid(copied) == &copied && copied == a.GetGuid());
    EXPECT_EQ(a.RefCount(), 0);
    EXPECT_FALSE(a.IsOwned());

    // Setters return the value before the call: the first answers false for a fresh item, the
    // second true because the first has already set it.
    EXPECT_FALSE(a.SetLocked(true));
    EXPECT_TRUE(a.SetLocked(true));
    EXPECT_TRUE(a.IsLocked());
    EXPECT_FALSE(a.SetUserModifiable(true));
    EXPECT_TRUE(a.SetUserModifiable(false));
    EXPECT_FALSE(a.IsUserModifiable());
}

TEST_F(PageItemTest, APlainItemRefusesWhatOnlyKindsDo) {
    PageItem item;
    PageItem other;
    Text text;
    // Requests meant for another kind name their reason in a BookError, whereas the geometry calls
    // below just answer false.
    EXPECT_EQ(item.TextFrameRequest(text), BookError(BookError::NotTextFrame));
    EXPECT_EQ(item.ImageFrameRequest(FileName()), BookError(BookError::NotImageFrame));
    EXPECT_EQ(item.AddMember(other, 1), BookError(BookError::NoGroup));
    EXPECT_EQ(item.RemoveMember(other), BookError(BookError::NoGroup));
    EXPECT_FALSE(item.Move(RealVector(1, 1)));
    EXPECT_FALSE(item.Scale(RealPoint(), 2, 2));
    EXPECT_FALSE(item.SetShape(RectangleShape(0, 0, 10, 10)));
    EXPECT_FALSE(item.AdoptShape(std::make_unique<RectangleShape>(0, 0, 10, 10)));
    EXPECT_FALSE(item.HitTest(0, 0));
    EXPECT_EQ(item.Clone(), nullptr);
    // The base still hands out an iterator, one that ends at once, so a walk over members needs no
    // null check.
    EXPECT_EQ(item.NewMemberIterator(1)->Next(), nullptr);
    EXPECT_EQ(item.GetParentGroup(), nullptr);
}

TEST_F(PageItemTest, StylesComeFromTheOwnTableThenTheBook) {
    PageItem item;
    EXPECT_FALSE(item.HasStyleTable());
    EXPECT_EQ(item.FindStyle("Frame"), nullptr); // no table, no owner
    ASSERT_TRUE(item.AddStyle(MakeStyle("Frame")).IsOk());
    EXPECT_TRUE(item.HasStyleTable());
    // The own style is the one whose name equals the item's name. The table already has "Frame",
    // but it is not found as the item's own until SetName below.
    EXPECT_EQ(item.GetOwnStyle(), nullptr); // unnamed

    StyleTable book;
    // Both tables now have a "Frame", so the checks below can tell which of the two is found;
    // "Caption" exists in the book alone and shows the fallback.
    Style* bookFrame = book.Styles().Insert(MakeStyle("Frame"));
    Style* bookOnly = book.Styles().Insert(MakeStyle("Caption"));
    OwnerStandIn frame;
    frame.book = &book;
    item.SetOwner(&frame);
    item.SetName("Frame");
    ASSERT_NE(item.GetOwnStyle(), nullptr);
    EXPECT_NE(item.GetOwnStyle(), bookFrame);
    EXPECT_EQ(item.FindStyle("Caption"), bookOnly);
    frame.book = nullptr; // a link of the chain to the book is missing
    // The lookup asks the owner for the book's table again, so it must cope with a null answer and
    // not keep the style it found before.
    EXPECT_EQ(item.FindStyle("Caption"), nullptr);

    // The reference handed out counts the table it made.
    VirtualRef<StyleTable> table = item.GetStyleTableRef();
    EXPECT_EQ(table.Get(), item.GetStyleTable());
    // One count is the item's own and one is the local reference.
    EXPECT_EQ(table->RefCount(), 2);
}

TEST_F(PageItemTest, CopiesTakeNameFlagsAndTheirOwnTableButNotIdentityOrPlace) {
    BoxItem source(0, 0, 100, 50);
    source.SetName("Frame");
    (void)source.SetLocked(true);
    (void)source.SetUserModifiable(true);
    ASSERT_TRUE(source.AddStyle(MakeStyle("Frame")).IsOk());
    source.GetProperties().Set("key", "value");
    OwnerStandIn frame;
    GroupStandIn group;
    source.SetOwner(&frame);
    source.SetParentGroup(&group);

    // BoxItem does not override Clone; it supplies NewItemCopy. A kind without that hook gets null
    // here, as the plain item did above.
    std::unique_ptr<PageItemInterface> clone = source.Clone();
    ASSERT_NE(clone, nullptr);
    auto& copy = dynamic_cast<BoxItem&>(*clone);
    EXPECT_EQ(copy.GetName(), "Frame");
    EXPECT_TRUE(copy.IsLocked());
    EXPECT_TRUE(copy.IsUserModifiable());
    EXPECT_EQ(copy.Rect(), source.Rect());
    EXPECT_FALSE(copy.GetGuid() == source.GetGuid());
    // Properties stay behind when an item is copied, although a stored record carries them.
    EXPECT_TRUE(copy.GetProperties().IsEmpty());
    EXPECT_EQ(copy.GetOwner(), nullptr);
    EXPECT_EQ(copy.GetParentGroup(), nullptr);
    EXPECT_EQ(copy.RefCount(), 0);
    // A table held inline is copied, and the copy holds its copy.
    ASSERT_TRUE(copy.HasStyleTable());
    EXPECT_NE(copy.GetStyleTable(), source.GetStyleTable());
    EXPECT_TRUE(copy.GetStyleTable()->IsEqual(*source.GetStyleTable()));
    // The copy alone counts its table, so later style changes on one item do not reach the other.
    EXPECT_EQ(copy.GetStyleTable()->RefCount(), 1);
}

TEST_F(PageItemTest, TheEndsOfTheContainerAreThoseOfTheGroupBeforeTheFrame) {
    BoxItem item;
    BoxItem other;
    EXPECT_FALSE(item.IsFirstInContainer());
    EXPECT_FALSE(item.IsLastInContainer());

    OwnerStandIn frame;
    frame.first = &item;
    frame.last = &other;
    item.SetOwner(&frame);
    EXPECT_TRUE(item.IsFirstInContainer());
    EXPECT_FALSE(item.IsLastInContainer());

    // A member is judged by its group's list, not by the frame's.
    GroupStandIn group;
    // Prepending item and then other gives the order other, item. That is the reverse of the
    // frame's ends, so both answers must flip once the group is set.
    group.members.PrependReference(&item);
    group.members.PrependReference(&other);
    item.SetParentGroup(&group);
    EXPECT_FALSE(item.IsFirstInContainer());
    EXPECT_TRUE(item.IsLastInContainer());
    EXPECT_EQ(item.GetParentGroup(), static_cast<PageItemInterface*>(&group));
}

TEST_F(PageItemTest, FittingOntoARectangle) {
    struct Case {
        const char* name;
        RealRect item;
        RealRect target;
        bool fitted;
    };
    // The first case turns 100 by 50 into 200 by 200, factors 2 and 4. Such factors divide by the
    // item's own sides, so an item without width has none. A side of exactly 0.1 is refused as
    // well, so a side must be larger than that to count.
    const Case cases[] = {
        {"moved and scaled", {10, 10, 110, 60}, {0, 0, 200, 200}, true},
        {"target 0.05 wide", {10, 10, 110, 60}, {0, 0, 0.05, 200}, false},
        {"target 0.1 high", {10, 10, 110, 60}, {0, 0, 200, 0.1}, false},
        {"item without width", {10, 10, 10, 60}, {0, 0, 200, 200}, false},
        {"item thinner than the tolerance", {10, 10, 110, 10.05}, {0, 0, 200, 200}, false},
        {"empty item", RealRect(), {0, 0, 200, 200}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxItem box(c.item.min.x, c.item.min.y, c.item.max.x - c.item.min.x,
                    c.item.max.y - c.item.min.y);
        EXPECT_EQ(box.FitToShape(RectangleShape(c.target)), c.fitted);
        // A refusal must leave the rectangle untouched, so both sides have to be judged before
        // anything is moved.
        EXPECT_EQ(box.Rect(), c.fitted ? c.target : c.item);
    }
    PageItem plain;
    EXPECT_FALSE(plain.FitToShape(RectangleShape(0, 0, 100, 100)));
}

} // namespace
