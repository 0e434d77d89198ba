// Items held inline by a reference store their kind and come back as their own class through
// the item factory; kinds without a creator make nothing.

#include "Book/Items/ItemFactory.h"
#include "Book/Items/PageItem.h"
#include "PageItemTesting.h"

#include <gtest/gtest.h>

namespace {

using booktest::BoxItem;
using booktest::StoredBytes;

class ItemFactoryTest : public booktest::PageItemFixture {};

TEST_F(ItemFactoryTest, AnInlineItemComesBackAsItsKind) {
    PageItemInlineRef holder(new BoxItem(1, 2, 3, 4));
    holder->SetName("Box");
    const std::string bytes = StoredBytes(holder);

    coll::MemoryBinaryStream in(bytes);
    PageItemInlineRef back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
    EXPECT_TRUE(back.HoldsInline());
    auto* box = dynamic_cast<BoxItem*>(back.Get());
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, holder.Get());
    EXPECT_EQ(box->GetName(), "Box");
    EXPECT_EQ(box->Rect(), RealRect(1, 2, 4, 6));
    EXPECT_EQ(StoredBytes(back), bytes);
}

TEST_F(ItemFactoryTest, KindsWithoutACreatorMakeNothing) {
    const ItemFactory& factory = ItemFactory::Shared();
    for (const int32_t kind : {0, 6, -1, 1024, 0x7FFFFFFF}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(factory.Create(kind), nullptr);
    }

    // A stored item of such a kind is refused, and nothing it would have been stays behind.
    PageItemInlineRef holder(new BoxItem(1, 2, 3, 4));
    const std::string bytes = StoredBytes(holder);
    // The kind sits right before the item's own record.
    const size_t at = bytes.size() - StoredBytes(*holder).size() - 4;
    ASSERT_EQ(bytes.substr(at, 4), std::string("\x09\0\0\0", 4));
    for (const int32_t unknown : {0, 6, -1}) {
        SCOPED_TRACE(unknown);
        std::string damaged = bytes;
        for (int i = 0; i < 4; ++i) {
            damaged[at + i] = static_cast<char>((static_cast<uint32_t>(unknown) >> (8 * i)) & 0xFF);
        }
        coll::MemoryBinaryStream in(damaged);
        PageItemInlineRef back;
        EXPECT_EQ(back.ReadVersioned(in),
                  PersistentStorageError(PersistentStorageError::UnknownKind));
        EXPECT_EQ(back.Get(), nullptr);
    }
    EXPECT_EQ(PageItem::ClassRegistry().Size(), 1u); // the holder's own item
}

} // namespace
