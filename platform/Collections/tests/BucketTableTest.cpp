/*
 * Pins down the order in which a BucketTable is walked: by bucket number, and within a bucket by
 * time of insertion. The tests use hashes simple enough to work out each key's bucket by hand,
 * then check that replacing, removing and adding again leave that order as expected.
 */
#include "Collections/BucketTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The id is its own hash, so in a table of 20 its bucket is the id modulo 20.
struct IdHash {
    uint32_t operator()(int32_t id) const { return static_cast<uint32_t>(id); }
};
using IdTable = coll::BucketTable<int32_t, std::string, IdHash>;

std::vector<int32_t> Keys(const IdTable& table) {
    std::vector<int32_t> keys;
    for (const auto& [key, value] : table) {
        keys.push_back(key);
    }
    return keys;
}

TEST(BucketTable, OrderIsBucketThenInsertion) {
    IdTable table(20);
    for (int32_t id : {21, 2, 1, 41, 0, 19}) {
        EXPECT_TRUE(table.Insert(id, "v" + std::to_string(id)));
    }
    // 21, 1 and 41 share bucket 1 in the order they came.
    EXPECT_EQ(Keys(table), (std::vector<int32_t>{0, 21, 1, 41, 2, 19}));
    EXPECT_EQ(table.Count(), 6u);

    // -1 hashes as 2^32 - 1, which is bucket 15.
    table.FindOrAdd(-1) = "minus";
    EXPECT_EQ(table.BucketOf(-1), 15u);
    EXPECT_EQ(Keys(table), (std::vector<int32_t>{0, 21, 1, 41, 2, -1, 19}));
}

TEST(BucketTable, ReplaceKeepsPositionAndRemoveKeepsOrder) {
    IdTable table(20);
    for (int32_t id : {1, 21, 41}) {
        (void)table.Insert(id, "old");
    }
    // False means that the key was there already; its value is replaced all the same.
    EXPECT_FALSE(table.Insert(1, "new"));
    EXPECT_EQ(*table.Find(1), "new");
    EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 21, 41}));

    EXPECT_EQ(table.Take(21), std::optional<std::string>("old"));
    EXPECT_FALSE(table.Remove(21));
    EXPECT_EQ(table.Find(21), nullptr);
    EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 41}));
    (void)table.Insert(21, "back");
    // A key that was removed loses its old place: 21 now follows 41.
    EXPECT_EQ(Keys(table), (std::vector<int32_t>{1, 41, 21}));

    table.Clear();
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(table.begin(), table.end());
    EXPECT_EQ(table.BucketCount(), 20u);
}

TEST(BucketTable, FindFirstScansInTableOrderAndValuesMayOwn) {
    struct LengthHash {
        uint32_t operator()(const std::string& s) const { return static_cast<uint32_t>(s.size()); }
    };
    // With 4 buckets, the length 5 falls in bucket 1 beside length 1.
    coll::BucketTable<std::string, std::unique_ptr<int>, LengthHash> table(4);
    (void)table.Insert("abcde", std::make_unique<int>(7)); // bucket 1
    (void)table.Insert("ab", std::make_unique<int>(7));    // bucket 2
    (void)table.Insert("a", std::make_unique<int>(7));     // bucket 1, after abcde
    const auto* first =
        table.FindFirst([](const std::string&, const std::unique_ptr<int>& v) { return *v == 7; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->first, "abcde");
    // The unique_ptr can't be copied, so it is moved out of what Take() returns.
    std::unique_ptr<int> taken = std::move(*table.Take("abcde"));
    EXPECT_EQ(*taken, 7);
    EXPECT_EQ(table.begin()->first, "a");
}

} // namespace
