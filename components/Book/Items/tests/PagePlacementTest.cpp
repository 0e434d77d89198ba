// Page placements: the index and end they stand for, numbering along a walk, the stored bytes;
// and the typed handle to a kind interface of an item.

#include "Book/Items/PagePlacement.h"
#include "Book/Items/ItemSubInterfaceRef.h"
#include "PageItemTesting.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using booktest::RecordBytes;

// Checks a small value of page and code, by which a placement names a page or the end, and the
// typed handle that reaches a kind interface from an item. The placement tests cover how the two
// numbers combine into an index, how a running counter advances, and the exact stored bytes. The
// page -1 means that no page is set, and several answers hinge on it.
TEST(PagePlacementTest, IndexAndEnd) {
    struct Case {
        PagePlacement placement;
        int32_t index;
        bool end;
    };
    // The page is used as the index just for AtPage and AtPageNumber, and -1 falls back to 1.
    // AtEndMarker means the end while its page is -1, so with page 9 it does not; AtEnd means it
    // even with page 9. The code 2 matches none of these and gives index 1.
    const Case cases[] = {
        {{-1, PagePlacement::AtPage}, 1, false},      {{4, PagePlacement::AtPage}, 4, false},
        {{4, PagePlacement::AtPageNumber}, 4, false}, {{4, 2}, 1, false},
        {{-1, PagePlacement::AtEndMarker}, 1, true},  {{9, PagePlacement::AtEndMarker}, 1, false},
        {{9, PagePlacement::AtEnd}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.placement.page << "/" << c.placement.code);
        EXPECT_EQ(c.placement.GetIndex(), c.index);
        EXPECT_EQ(c.placement.IsEnd(), c.end);
    }
}

TEST(PagePlacementTest, AdvancingAndCounting) {
    PagePlacement none{-1, PagePlacement::AtPage};
    // An unset page stays unset when advanced; it does not become 0.
    EXPECT_EQ(none.Advance(), -1);
    PagePlacement four{4, PagePlacement::AtPageNumber};
    EXPECT_EQ(four.Advance(), 5);
    // A stored page number at the top of the range stays there instead of wrapping.
    PagePlacement last{std::numeric_limits<int32_t>::max(), PagePlacement::AtPageNumber};
    EXPECT_EQ(last.Advance(), std::numeric_limits<int32_t>::max());
    last.code = PagePlacement::AtPage;
    last.CountPlacement({-1, PagePlacement::AtEndMarker});
    EXPECT_EQ(last.page, std::numeric_limits<int32_t>::max());

    PagePlacement counter{-1, PagePlacement::AtPage};
    counter.CountPlacement({3, PagePlacement::AtEnd});
    // Counting adds one to the counter's own page, -1 to 0 and then 1; the 3 in the counted
    // placement plays no part.
    EXPECT_EQ(counter.page, 0);
    counter.CountPlacement({-1, PagePlacement::AtEndMarker});
    EXPECT_EQ(counter.page, 1);
    PagePlacement other{-1, PagePlacement::AtEnd};
    other.CountPlacement({-1, PagePlacement::AtEndMarker});
    // A counter whose own code is AtEnd does not count.
    EXPECT_EQ(other.page, -1);
}

TEST(PagePlacementTest, StoredBytes) {
    coll::MemoryBinaryStream out;
    PagePlacement{-1, PagePlacement::AtEndMarker}.Write(out);
    PagePlacement{0x01020304, PagePlacement::AtPageNumber}.Write(out);
    // The code comes first, then the page, both as 32-bit numbers with the low byte first. The
    // length is given explicitly because the zero bytes would otherwise end the string.
    EXPECT_EQ(out.Data(), std::string("\x01\0\0\0\xFF\xFF\xFF\xFF"
                                      "\x07\0\0\0\x04\x03\x02\x01",
                                      2 * PagePlacement::kStoredSize));

    coll::MemoryBinaryStream in(out.Data());
    PagePlacement back;
    ASSERT_TRUE(back.Read(in).IsOk());
    EXPECT_EQ(back, (PagePlacement{-1, PagePlacement::AtEndMarker}));
    ASSERT_TRUE(back.Read(in).IsOk());
    EXPECT_EQ(back.page, 0x01020304);

    // Six bytes hold the whole code and half of the page. The code must not be taken over on its
    // own, so the placement keeps both old values.
    coll::MemoryBinaryStream cut(out.Data().substr(0, 6));
    PagePlacement kept{2, PagePlacement::AtPage};
    EXPECT_FALSE(kept.Read(cut).IsOk());
    EXPECT_EQ(kept, (PagePlacement{2, PagePlacement::AtPage}));
}

// A kind interface as the shape kind has one.
class ShapeHolder {
public:
    virtual ~ShapeHolder() = default;
};
class HolderItem : public PageItem, public ShapeHolder {};

TEST(ItemSubInterfaceRefTest, ReachesTheKindInterfaceOrNothing) {
    HolderItem holder;
    PageItem plain;
    // The interface is a second base of the item, unrelated to PageItem, so its address can
    // differ; the cast gives the pointer to compare with.
    EXPECT_EQ(ItemSubInterfaceRef<ShapeHolder>(VirtualRef<PageItem>(&holder)).Get(),
              static_cast<ShapeHolder*>(&holder));
    EXPECT_FALSE(ItemSubInterfaceRef<ShapeHolder>(VirtualRef<PageItem>(&plain)));
    EXPECT_FALSE(ItemSubInterfaceRef<ShapeHolder>(VirtualRef<PageItem>()));
}

} // namespace
