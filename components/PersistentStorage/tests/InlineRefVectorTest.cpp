/*
 * Checks a growable array of references that can hold their targets in place: how slots are added,
 * moved, removed, resized, copied and walked without losing or doubling a hold. The tests put
 * heap-made items into a vector, with RefHold::Inline for a slot that holds its item and
 * RefHold::Counted for one that merely counts it, then read back labels, reference counts and
 * holder addresses. The fixture clears the shared registry and factory table around each test and
 * compares the number of live items before and after.
 */
#include "PersistentStorage/InlineRefVector.h"

#include "PersistentTesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pst::LiveItems;
using pst::TestItem;

using ItemVector = InlineRefVector<InlineRef<TestItem>>;

class InlineRefVectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectRegistry::ResetAllForTest();
        UT_FactoryTable<TestItem>::ResetForTest();
        pst::RegisterTestItemKinds();
        // A baseline taken after the kinds are registered: TearDown compares with what was alive
        // then and does not need the set to be empty.
        liveBefore_ = LiveItems().size();
    }
    void TearDown() override {
        // Whatever a vector held inline went with it.
        EXPECT_EQ(LiveItems().size(), liveBefore_);
        ObjectRegistry::ResetAllForTest();
        UT_FactoryTable<TestItem>::ResetForTest();
    }

    // Looks the address up in the live set without dereferencing it, so the pointer may belong to
    // an item already deleted.
    static bool Alive(const TestItem* item) { return LiveItems().count(item) != 0; }

    // The labels in order, "-" for an empty element.
    template <class Vector>
    static std::string Labels(const Vector& vector) {
        std::string labels;
        for (const auto& element : vector) {
            labels += element ? element->label : "-";
        }
        return labels;
    }

    // Every element holds its target inline and is its only reference.
    template <class Vector>
    static void ExpectEachHeldInlineOnce(const Vector& vector) {
        for (uint32_t i = 0; i < vector.Count(); ++i) {
            SCOPED_TRACE(i);
            const auto& element = vector.At(i);
            ASSERT_TRUE(element);
            EXPECT_TRUE(element.HoldsInline());
            // The item points back at the slot that holds it, so moving a slot has to update that
            // address; a stale one shows here.
            EXPECT_EQ(element->InlineHolder(), &element);
            EXPECT_EQ(element->RefCount(), 1);
        }
    }

    size_t liveBefore_ = 0;
};

template <class Ref>
class InlineRefVectorGrowthTest : public InlineRefVectorTest {};
using RefForms = ::testing::Types<InlineRef<TestItem>, VirtualInlineRef<TestItem>>;
TYPED_TEST_SUITE(InlineRefVectorGrowthTest, RefForms);

// With 10 slots made, the 11th item raises the capacity to 74 and the 75th to 138; with 5 made,
// five items still fit and the sixth gives 69.
TYPED_TEST(InlineRefVectorGrowthTest, GrowsByCountPlus64AndKeepsEveryHold) {
    struct Case {
        uint32_t made;
        uint32_t appended;
        uint32_t capacity;
    };
    const Case cases[] = {
        {0, 1, 64}, {5, 5, 5}, {5, 6, 69}, {64, 65, 128}, {10, 75, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.made << " slots, " << c.appended << " appended");
        InlineRefVector<TypeParam> vector(c.made);
        std::vector<TestItem*> items;
        for (uint32_t i = 0; i < c.appended; ++i) {
            items.push_back(new TestItem(std::to_string(i % 10)));
            // Inserted at the front every other time: growth in mid-vector moves slots too.
            vector.InsertTarget(i % 2 == 0 ? vector.Count() : 0, items.back(), RefHold::Inline);
        }
        EXPECT_EQ(vector.Count(), c.appended);
        EXPECT_EQ(vector.Capacity(), c.capacity);
        this->ExpectEachHeldInlineOnce(vector);
        for (uint32_t i = 0; i < c.appended; ++i) {
            // Odd-numbered items went to the front, so they come first and in reverse, then the
            // even ones in order. For 5 items odd is 2 and the order is 3, 1, 0, 2, 4: slot 0
            // gives 2 * 2 - 1 = 3 and slot 3 gives 2 * 1 = 2.
            const uint32_t odd = c.appended / 2;
            const uint32_t expected = i < odd ? 2 * (odd - i) - 1 : 2 * (i - odd);
            ASSERT_EQ(vector.TargetAt(i), items[expected]) << i;
        }
    }
}

TEST_F(InlineRefVectorTest, InsertPositionsCountFromZeroAndPastTheEndAppends) {
    struct Case {
        size_t index;
        const char* labels;
    };
    // Index 7 lies past the two items present and acts like index 2. Five slots are made, so no
    // case grows the vector and shifting is tested by itself.
    const Case cases[] = {{0, "xab"}, {1, "axb"}, {2, "abx"}, {7, "abx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ItemVector vector(5);
        vector.AppendTarget(new TestItem("a"), RefHold::Inline);
        vector.AppendTarget(new TestItem("b"), RefHold::Inline);
        vector.InsertTarget(c.index, new TestItem("x"), RefHold::Inline);
        EXPECT_EQ(Labels(vector), c.labels);
        ExpectEachHeldInlineOnce(vector);
    }
}

TEST_F(InlineRefVectorTest, AppendedHandlesPassTheirHoldAndCountedOnesDoNot) {
    auto* held = new TestItem("h");
    auto* shared = new TestItem("s");
    // Nothing holds this item inline, so it has to be owned to be deleted with its last counted
    // reference; otherwise TearDown would find it alive.
    shared->SetOwned(true);
    ItemVector vector;
    {
        InlineRef<TestItem> holder(held);
        InlineRef<TestItem> counter;
        counter.Assign(PersistentRef<TestItem>(shared));
        vector.Append(holder);
        vector.Append(counter);
        vector.AppendTarget(shared, RefHold::Counted);
        // holder gave its hold to slot 0 but keeps counting, hence 2 for held. shared is counted
        // by counter, slot 1 and slot 2, hence 3.
        EXPECT_FALSE(holder.HoldsInline());
        EXPECT_EQ(held->RefCount(), 2);
        EXPECT_EQ(shared->RefCount(), 3);
    }
    EXPECT_TRUE(vector.At(0).HoldsInline());
    EXPECT_FALSE(vector.At(1).HoldsInline());
    EXPECT_FALSE(vector.At(2).HoldsInline());
    EXPECT_EQ(vector.CountOf(shared), 2u);
    EXPECT_EQ(vector.IndexOf(shared), 1);
    EXPECT_EQ(vector.IndexOf(nullptr), -1);
    EXPECT_TRUE(vector.Remove(held));
    EXPECT_FALSE(Alive(held));
}

TEST_F(InlineRefVectorTest, RemoveAtHandsBackTheHoldAndChecksTheIndex) {
    ItemVector vector;
    for (const char* label : {"a", "b", "c"}) {
        vector.AppendTarget(new TestItem(label), RefHold::Inline);
    }
    TestItem* b = vector.TargetAt(1);
    {
        // The hold moves into the returned reference, so b outlives its slot until this block
        // ends, while c moves down to slot 1 and must point back there.
        InlineRef<TestItem> removed = vector.RemoveAt(1);
        EXPECT_EQ(Labels(vector), "ac");
        EXPECT_EQ(removed.Get(), b);
        EXPECT_TRUE(removed.HoldsInline());
        EXPECT_EQ(b->RefCount(), 1);
        ExpectEachHeldInlineOnce(vector);
    }
    EXPECT_FALSE(Alive(b));
    for (size_t index : {size_t{2}, size_t{99}}) {
        EXPECT_THROW((void)vector.RemoveAt(index), coll::BoundsError) << index;
        EXPECT_THROW((void)vector.At(index), coll::BoundsError) << index;
        EXPECT_EQ(vector.TargetAt(index), nullptr);
    }
    EXPECT_EQ(Labels(vector), "ac");
    ExpectEachHeldInlineOnce(vector);
}

TEST_F(InlineRefVectorTest, RemoveAllCompactsInOrderAndRemoveOfAnAbsentTargetChangesNothing) {
    auto* same = new TestItem("s");
    ItemVector vector;
    vector.AppendTarget(same, RefHold::Inline);
    vector.AppendTarget(new TestItem("a"), RefHold::Inline);
    vector.AppendTarget(same, RefHold::Counted);
    vector.AppendTarget(same, RefHold::Counted);
    vector.AppendTarget(new TestItem("b"), RefHold::Inline);
    EXPECT_EQ(same->RefCount(), 3);

    TestItem absent("z");
    EXPECT_FALSE(vector.Remove(&absent));
    EXPECT_EQ(vector.RemoveAll(&absent), 0u);
    EXPECT_EQ(Labels(vector), "sassb");

    EXPECT_EQ(vector.RemoveAll(same), 3u);
    EXPECT_FALSE(Alive(same));
    EXPECT_EQ(Labels(vector), "ab");
    EXPECT_EQ(vector.Capacity(), 64u);
    ExpectEachHeldInlineOnce(vector);
}

TEST_F(InlineRefVectorTest, ResizeKeepsHoldsAndBelowTheCountLetsTheTailGo) {
    ItemVector vector(2);
    for (const char* label : {"a", "b", "c", "d"}) {
        vector.AppendTarget(new TestItem(label), RefHold::Inline);
    }
    TestItem* c = vector.TargetAt(2);
    vector.Resize(200);
    EXPECT_EQ(vector.Capacity(), 200u);
    ExpectEachHeldInlineOnce(vector);
    // Cutting to 2 drops c and d with their holds. The vector is then full, so the next append
    // grows it to 2 + 64 = 66.
    vector.Resize(2);
    EXPECT_EQ(vector.Capacity(), 2u);
    EXPECT_EQ(Labels(vector), "ab");
    EXPECT_FALSE(Alive(c));
    vector.AppendTarget(new TestItem("e"), RefHold::Inline);
    EXPECT_EQ(vector.Capacity(), 66u);
    EXPECT_EQ(Labels(vector), "abe");
}

TEST_F(InlineRefVectorTest, CopiesHoldCopiesOfHeldTargetsAndShareCountedOnes) {
    auto* shared = new TestItem("s");
    shared->SetOwned(true);
    ItemVector source;
    source.AppendTarget(new TestItem("h"), RefHold::Inline);
    source.AppendTarget(shared, RefHold::Counted);
    ItemVector copy;
    {
        UT_ReferenceResolver context;
        // One resolver serves the whole pass. The item h is held inline and gets a copy of its
        // own; s is just counted, so both vectors point at the same item and its count is 2.
        for (const auto& element : source) {
            copy.AppendCopy(element, context);
        }
    }
    EXPECT_EQ(Labels(copy), "hs");
    EXPECT_NE(copy.TargetAt(0), source.TargetAt(0));
    EXPECT_TRUE(copy.At(0).HoldsInline());
    EXPECT_EQ(copy.TargetAt(1), shared);
    EXPECT_EQ(shared->RefCount(), 2);
}

TEST_F(InlineRefVectorTest, PersistentListIterationWalksOnceAndFollowsRemovals) {
    ItemVector vector;
    for (const char* label : {"a", "b", "c"}) {
        vector.AppendTarget(new TestItem(label), RefHold::Inline);
    }
    std::string walked;
    vector.Rewind();
    for (auto* element = vector.Next(); element != nullptr; element = vector.Next()) {
        walked += (*element)->label;
    }
    EXPECT_EQ(walked, "abc");
    EXPECT_EQ(vector.Next(), nullptr);

    vector.Rewind();
    ASSERT_EQ((*vector.Next())->label, "a");
    ASSERT_EQ((*vector.Next())->label, "b");
    // Next has already passed a and b. Removing slot 0 moves c to slot 1, so the walk position
    // must step back too, or Next would skip c and return null.
    EXPECT_TRUE(vector.Remove(vector.TargetAt(0)));
    auto* next = vector.Next();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ((*next)->label, "c");
}

} // namespace
