#include "Collections/FlatTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {

// Keys whose homes are the last slot, the one before, and the first, at every size: the table
// multiplies hashes by the golden ratio and takes the top bits, and this is its inverse times
// the product wanted. Runs wrap past the end and meet the first slot's.
struct EndSlotsHash {
    uint64_t operator()(uint64_t key) const {
        constexpr uint64_t kProducts[] = {UINT64_MAX, 0xE000000000000000ull, 0};
        return 0xF1DE83E19937733Dull * kProducts[key % 3];
    }
};
struct OwnHash {
    uint64_t operator()(uint64_t key) const { return key; }
};

// Inserts and erases at random, against a map, checking every key of the range after each
// step: runs of colliding keys that wrap past the end of the array and gaps closed inside them
// are where a probing table loses entries.
template <class Hash>
void FollowsAMap(uint64_t keys, int steps) {
    coll::FlatTable<uint64_t, int, Hash> table;
    std::map<uint64_t, int> expected;
    std::mt19937 random(7);
    for (int step = 0; step < steps; ++step) {
        const uint64_t key = random() % keys;
        if (random() % 3 == 0) {
            EXPECT_EQ(table.Erase(key), expected.erase(key) == 1);
        } else {
            const auto [value, added] = table.Insert(key, step);
            const auto [it, expectedAdded] = expected.emplace(key, step);
            ASSERT_EQ(added, expectedAdded);
            EXPECT_EQ(*value, it->second);
        }
        ASSERT_EQ(table.Count(), expected.size());
        for (uint64_t k = 0; k < keys; ++k) {
            const int* found = table.Find(k);
            const auto it = expected.find(k);
            ASSERT_EQ(found != nullptr, it != expected.end()) << "step " << step << " key " << k;
            if (found != nullptr) {
                ASSERT_EQ(*found, it->second);
            }
        }
    }
    size_t visited = 0;
    table.ForEach([&](uint64_t key, int& value) {
        ++visited;
        EXPECT_EQ(expected.at(key), value);
    });
    EXPECT_EQ(visited, expected.size());
    table.Clear();
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_TRUE(table.Insert(0, 1).second);
}

TEST(FlatTable, KeepsEveryEntryThroughCollisionsGrowthAndErasing) {
    {
        SCOPED_TRACE("runs about the end of the array");
        FollowsAMap<EndSlotsHash>(12, 3000);
    }
    {
        SCOPED_TRACE("keys as their own hash, through growth");
        FollowsAMap<OwnHash>(400, 4000);
    }
}

} // namespace
