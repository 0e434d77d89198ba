/*
 * The first tests check that the ordered vectors keep insertion order through growth, search and
 * removal. The factory tests store creator functions by index in a table and call them through
 * Create, where an index without a creator yields null. The shared table outlives a single test,
 * so its test resets it before and after use.
 */
#include "Utility/UT_FactoryTable.h"
#include "Utility/UT_OrderedVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Copying the items into a standard vector lets one comparison check both content and order, for
// either vector type.
template <class V>
std::vector<int> Contents(const V& v) {
    return {v.Items().begin(), v.Items().end()};
}

TEST(OrderedVector, GrowsBySixtyFourAndKeepsEveryElement) {
    UT_OrderedVector<int> v(20);
    for (int i = 0; i < 20; ++i) {
        v.Append(i);
    }
    EXPECT_EQ(v.Capacity(), 20u);
    v.Append(20);
    // Appending to a full vector adds 64 places: 20 + 64 = 84.
    EXPECT_EQ(v.Capacity(), 84u);
    ASSERT_EQ(v.Count(), 21u);
    for (int i = 0; i <= 20; ++i) {
        EXPECT_EQ(v[static_cast<size_t>(i)], i);
    }
}

TEST(OrderedVector, SearchAndRemovalByValue) {
    UT_OrderedVector<int> v;
    EXPECT_EQ(v.IndexOf(3), -1);
    EXPECT_FALSE(v.Remove(3));
    for (int x : {3, 1, 3, 2, 3}) {
        v.Append(x);
    }
    EXPECT_EQ(v.IndexOf(3), 0);
    EXPECT_EQ(v.IndexOf(2), 3);
    EXPECT_EQ(v.CountOf(3), 3u);
    // Remove takes out only the first match, so 3, 1, 3, 2, 3 becomes 1, 3, 2, 3, and RemoveAll
    // then reports the two that were left.
    EXPECT_TRUE(v.Remove(3));
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 3, 2, 3}));
    EXPECT_EQ(v.RemoveAll(3), 2u);
    EXPECT_EQ(Contents(v), (std::vector<int>{1, 2}));

    UT_PlainOrderedVector<int> plain;
    EXPECT_EQ(plain.Capacity(), 64u);
    for (int x : {5, 7, 5}) {
        plain.Append(x);
    }
    // In the plain variant Remove returns the removed value itself, or 0 when nothing matches,
    // instead of a bool.
    EXPECT_EQ(plain.Remove(5), 5);
    EXPECT_EQ(Contents(plain), (std::vector<int>{7, 5}));
    EXPECT_EQ(plain.Remove(9), 0);
    plain.Append(5);
    EXPECT_EQ(plain.RemoveAll(5), 2u);
    EXPECT_EQ(Contents(plain), (std::vector<int>{7}));
}

struct Made {
    explicit Made(int32_t k) : kind(k) {}
    virtual ~Made() = default;
    // The kind shows which creator ran and with which index: MakeOne keeps the index and MakeOther
    // adds 100.
    int32_t kind;
};

std::unique_ptr<Made> MakeOne(int32_t index) {
    return std::make_unique<Made>(index);
}
std::unique_ptr<Made> MakeOther(int32_t index) {
    return std::make_unique<Made>(index + 100);
}

TEST(FactoryTable, GapsCreateNothingAndLaterCreatorsWin) {
    UT_FactoryTable<Made> table;
    EXPECT_EQ(table.Capacity(), 20u);
    EXPECT_EQ(table.Create(0), nullptr);
    ASSERT_TRUE(table.SetCreator(5, &MakeOne));
    // Setting index 5 in an empty table extends it to six entries, and indexes 0 to 4 become gaps.
    EXPECT_EQ(table.Count(), 6u);
    struct Row {
        int32_t index;
        int32_t kind; // -1: nothing made
    };
    // Negative indexes, gaps and indexes past the end all give null rather than failing.
    for (const Row row :
         {Row{-1, -1}, Row{0, -1}, Row{3, -1}, Row{5, 5}, Row{6, -1}, Row{1 << 30, -1}}) {
        SCOPED_TRACE(row.index);
        const std::unique_ptr<Made> made = table.Create(row.index);
        EXPECT_EQ(made == nullptr ? -1 : made->kind, row.kind);
    }
    EXPECT_FALSE(table.HasCreator(3));
    ASSERT_TRUE(table.SetCreator(5, &MakeOther));
    ASSERT_TRUE(table.SetCreator(2, &MakeOne));
    EXPECT_EQ(table.Create(5)->kind, 105);
    EXPECT_EQ(table.Create(2)->kind, 2);
    // Replacing entry 5 and filling gap 2 leave the count alone, as do the refused indexes below.
    EXPECT_EQ(table.Count(), 6u);
    EXPECT_FALSE(table.SetCreator(-1, &MakeOne));
    EXPECT_FALSE(table.SetCreator(UT_FactoryTable<Made>::kMaxIndex + 1, &MakeOne));
    EXPECT_EQ(table.Count(), 6u);
}

TEST(FactoryTable, SharedTableIsBuiltOnFirstUseAndResetForTests) {
    UT_FactoryTable<Made>::ResetForTest();
    EXPECT_EQ(UT_FactoryTable<Made>::Shared().Create(1), nullptr);
    ASSERT_TRUE(UT_FactoryTable<Made>::Shared().SetCreator(1, &MakeOne));
    EXPECT_EQ(UT_FactoryTable<Made>::Shared().Create(1)->kind, 1);
    UT_FactoryTable<Made>::ResetForTest();
    EXPECT_EQ(UT_FactoryTable<Made>::Shared().Count(), 0u);
}

} // namespace
