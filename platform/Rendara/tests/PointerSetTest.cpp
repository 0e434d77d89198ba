// The engine pool's set of live object addresses against the standard library's set, through
// growth, erasures inside probe runs that wrap around the table's end, and emptying.

#include "Rendara/PointerSet.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

using rendara::PointerSet;

TEST(PointerSetTest, AnswersAsTheStandardSetThroughRandomInsertionsAndErasures) {
    // Addresses 16 bytes apart, as objects lie: a few hundred of them in a table of 64 and
    // more keep the probe runs long and wrap them around the end.
    alignas(16) static char arena[16 * 2048];
    const auto address = [](size_t i) { return static_cast<const void*>(arena + 16 * i); };
    std::mt19937 random(20261217);
    for (const size_t range : {size_t{40}, size_t{300}, size_t{2048}}) {
        SCOPED_TRACE(range);
        PointerSet set;
        std::unordered_set<const void*> expected;
        std::uniform_int_distribution<size_t> pick(0, range - 1);
        for (int step = 0; step < 20000; ++step) {
            const void* pointer = address(pick(random));
            if (random() % 3 == 0) {
                EXPECT_EQ(set.Erase(pointer), expected.erase(pointer) == 1);
            } else {
                EXPECT_EQ(set.Insert(pointer), expected.insert(pointer).second);
            }
            ASSERT_EQ(set.Size(), expected.size()) << "step " << step;
        }
        for (size_t i = 0; i < range; ++i) {
            EXPECT_EQ(set.Contains(address(i)), expected.count(address(i)) == 1) << i;
        }
        // Emptied in the order taken in, then used again.
        for (const void* pointer : std::vector<const void*>(expected.begin(), expected.end())) {
            EXPECT_TRUE(set.Erase(pointer));
        }
        EXPECT_EQ(set.Size(), 0u);
        EXPECT_FALSE(set.Contains(address(0)));
        EXPECT_TRUE(set.Insert(address(0)));
        EXPECT_TRUE(set.Contains(address(0)));
    }
}

TEST(PointerSetTest, NullIsNeverAMember) {
    PointerSet set;
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_FALSE(set.Insert(nullptr));
    EXPECT_FALSE(set.Erase(nullptr));
    EXPECT_EQ(set.Size(), 0u);
}

} // namespace
