// Random sequences of inserts, removals, detaches and moves on a frame tree, checked after
// every step against the set of items the steps should leave: every item in the tree or among
// the detached entries exactly once, counted once per node, and nothing else held. Runs under
// AddressSanitizer in the test build, which also catches a node freed twice or too early.

#include "Book/Frames/FrameNode.h"
#include "Book/Items/CloneContext.h"
#include "Book/Items/IdNameRef.h"
#include "FrameTesting.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

using frametest::Describe;
using frametest::NamedItem;
using Entry = FrameNodeListEntryBase;

// Drives one frame tree through seeded random steps, with a plain set beside it as the reference.
// Step changes the root or the pool of detached entries and records in expected just the changes
// in which items are held; an entry moved between root and pool leaves expected alone, as Held
// counts both. Check then recounts the nodes and compares the items' reference counts. The items,
// the root and the pool serve all seeds, so the test empties the root and the pool and checks
// again before the next seed.
constexpr int kItems = 10;
constexpr int kSteps = 400;

class FrameTreePropertyTest : public frametest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        for (int i = 0; i < kItems; ++i) {
            items.push_back(
                std::make_unique<NamedItem>(std::string(1, static_cast<char>('a' + i))));
            frametest::Register(*items.back(), i + 1);
        }
    }

    PageItem& AnyItem() { return *items[Pick(kItems)]; }
    // Needs a count of at least 1: with 0, count - 1 wraps to the largest size_t. TakeFromPool
    // tests for an empty pool first.
    size_t Pick(size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    }
    bool Coin() { return Pick(2) == 1; }
    // Three ids and two names give six refs for up to ten nodes, so equal refs can occur in one
    // tree.
    IdNameRef AnyRef() { return IdNameRef(static_cast<int32_t>(Pick(3)), Coin() ? "" : "x"); }

    // The node an item stands for, or the root.
    FrameNode& AnyParent() {
        // An item in the pool or held nowhere is not found and gives the root, so an item about to
        // be inserted cannot become its own parent.
        const Entry* entry = root.FindItemEntry(AnyItem(), true);
        return entry != nullptr ? *entry->GetNode() : root;
    }

    static void CountNodes(const FrameNode& node, std::map<const PageItem*, int>& counts) {
        if (node.Item() != nullptr) {
            ++counts[node.Item()];
        }
        const FrameNodeList& children = node.GetChildList();
        for (int32_t i = 0; i < children.GetCount(); ++i) {
            CountNodes(*children.At(i)->GetNode(), counts);
        }
    }

    std::set<const PageItem*> Held() const {
        // Counting in a map rather than a set lets an item held by two nodes show up.
        std::map<const PageItem*, int> counts;
        CountNodes(root, counts);
        for (const auto& entry : pool) {
            CountNodes(*entry->GetNode(), counts);
        }
        std::set<const PageItem*> held;
        for (const auto& [item, count] : counts) {
            EXPECT_EQ(count, 1) << item->GetName() << " is held twice";
            held.insert(item);
        }
        return held;
    }

    // Walks the whole subtree, since dropping a node drops its descendants too. It reads the
    // nodes, so it must run before they are destroyed.
    void Forget(const FrameNode& node) {
        expected.erase(node.Item());
        const FrameNodeList& children = node.GetChildList();
        for (int32_t i = 0; i < children.GetCount(); ++i) {
            Forget(*children.At(i)->GetNode());
        }
    }

    std::unique_ptr<Entry> TakeFromPool() {
        if (pool.empty()) {
            return nullptr;
        }
        const size_t at = Pick(pool.size());
        std::unique_ptr<Entry> entry = std::move(pool[at]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
        return entry;
    }
    void BackToPool(std::unique_ptr<Entry> entry) {
        if (entry != nullptr) {
            pool.push_back(std::move(entry));
        }
    }

    void Step() {
        PageItem& item = AnyItem();
        const std::string before = Describe(root);
        switch (Pick(11)) {
        case 0:
            // The insert fails for an item already held in the tree or the pool, so this step
            // gives no item a second node.
            if (expected.insert(&item).second) {
                FrameNode& parent = AnyParent();
                Coin() ? parent.AppendNode(AnyRef(), &item)
                       : parent.InsertNodeAtStart(AnyRef(), &item);
            }
            break;
        case 1:
            BackToPool(root.DetachItem(item, Coin()));
            break;
        case 2:
            if (root.FindItemEntry(item, true) != nullptr) {
                // An item that stands in the pool is not found here and stays expected.
                Forget(*root.FindItemEntry(item, true)->GetNode());
            }
            (void)root.RemoveItemNodes(item);
            break;
        case 3:
            if (!(Coin() ? root.MoveItemToEnd(item, Coin()) : root.MoveItemToStart(item, Coin()))) {
                EXPECT_EQ(Describe(root), before);
            }
            break;
        case 4: {
            const bool deep = Coin();
            // The two picks are independent, so an item may be placed next to itself; a refused
            // placement must leave the tree as it was.
            PageItem& other = AnyItem();
            const UT_TypedError status = Coin() ? root.PlaceItemAfter(item, other, deep)
                                                : root.PlaceItemBefore(item, other, deep);
            if (!status.IsOk()) {
                EXPECT_EQ(Describe(root), before);
            }
            break;
        }
        case 5: {
            std::unique_ptr<Entry> entry = TakeFromPool();
            // The attach gets the owning pointer itself. After a refusal the entry must go back to
            // the pool, or its subtree would be dropped while expected still lists it.
            if (entry != nullptr && !root.AttachEntryUnder(entry, item)) {
                BackToPool(std::move(entry));
            }
            break;
        }
        case 6: {
            std::unique_ptr<Entry> entry = TakeFromPool();
            const Entry* other = root.FindItemEntry(item, true);
            if (entry != nullptr &&
                (other == nullptr || !(Coin() ? root.InsertEntryAfter(entry, *other)
                                              : root.InsertEntryBefore(entry, *other)))) {
                BackToPool(std::move(entry));
            }
            break;
        }
        case 7:
            if (const Entry* entry = root.FindItemEntry(item, Coin())) {
                BackToPool(root.RemoveEntry(*entry));
            }
            break;
        case 8:
            if (std::unique_ptr<Entry> entry = TakeFromPool()) {
                Forget(*entry->GetNode());
            }
            break;
        case 9: {
            coll::MemoryBinaryStream out;
            // A failed ASSERT_TRUE returns from Step alone; the test loop then stops through
            // HasFailure.
            ASSERT_TRUE(root.WriteVersioned(out).IsOk());
            coll::MemoryBinaryStream in(out.Data());
            FrameNode back;
            ASSERT_TRUE(back.ReadVersioned(in).IsOk());
            EXPECT_TRUE(back.Equals(root));
            EXPECT_EQ(Describe(back), before);
            break;
        }
        default: {
            CloneContext context;
            FrameNode copy(root, context);
            EXPECT_TRUE(copy.Equals(root));
            EXPECT_EQ(Describe(copy), before);
            break;
        }
        }
    }

    void Check() {
        EXPECT_EQ(Held(), expected);
        for (const auto& item : items) {
            // The vector owns the items, so their count comes from the nodes: 1 when held, 0 when
            // not.
            EXPECT_EQ(item->RefCount(), expected.count(item.get()) ? 1 : 0) << item->GetName();
        }
    }

    // Declared before root and pool, so the items are destroyed after the nodes that refer to
    // them.
    std::vector<std::unique_ptr<NamedItem>> items;
    std::mt19937 random;
    FrameNode root;
    std::vector<std::unique_ptr<Entry>> pool;
    std::set<const PageItem*> expected;
};

TEST_F(FrameTreePropertyTest, TreeAndItemsAgreeAfterAnySequence) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        random.seed(seed);
        for (int step = 0; step < kSteps && !HasFailure(); ++step) {
            Step();
            Check();
        }
        root.ClearChildren();
        pool.clear();
        expected.clear();
        // With nothing expected, every item's count must be back at 0 before the next seed starts.
        Check();
    }
}

} // namespace
