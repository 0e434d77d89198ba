/*
 * A UT_NodePool hands out memory by size, and the caller must give the same size back to Free
 * because the tests keep it beside each pointer for that purpose. The tests check that live nodes
 * are aligned and separate, that freed nodes are used again, and that classes using the pooled
 * operators can be created and destroyed through a base pointer.
 */
#include "Utility/UT_NodePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace {

struct Node {
    void* at;
    size_t size;
};

// Sizes across every class and over the largest, more nodes than one chunk holds of a class.
std::vector<size_t> Sizes() {
    std::vector<size_t> sizes;
    for (int round = 0; round < 40; ++round) {
        // Sizes run 1, 8, 15 and so on, ending past kLargestNode so that requests above the pooled
        // sizes are included.
        for (size_t size = 1; size <= UT_NodePool::kLargestNode + 16; size += 7) {
            sizes.push_back(size);
        }
    }
    return sizes;
}

TEST(NodePoolTest, NodesAreAlignedAndDoNotOverlap) {
    UT_NodePool pool;
    std::vector<Node> nodes;
    for (const size_t size : Sizes()) {
        nodes.push_back({pool.Allocate(size), size});
        EXPECT_EQ(reinterpret_cast<uintptr_t>(nodes.back().at) % UT_NodePool::kGrain, 0U);
        // The fill value is the node count after the insertion, so node 0 holds 1 and node 255
        // holds 0.
        std::memset(nodes.back().at, static_cast<int>(nodes.size() & 0xFF), size);
    }
    // The bytes are compared only after all allocations, so damage done by any later node is seen.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(nodes[i].at);
        const auto expected = static_cast<unsigned char>((i + 1) & 0xFF);
        ASSERT_TRUE(std::all_of(bytes, bytes + nodes[i].size,
                                [&](unsigned char b) { return b == expected; }))
            << "node " << i << " of " << nodes[i].size << " bytes was overwritten";
    }
    for (const Node& node : nodes) {
        pool.Free(node.at, node.size);
    }
}

TEST(NodePoolTest, FreedNodesAreTakenAgainBeforeNewRoom) {
    UT_NodePool pool;
    std::set<void*> freed;
    std::vector<void*> nodes;
    for (int i = 0; i < 1000; ++i) {
        nodes.push_back(pool.Allocate(40));
    }
    for (void* node : nodes) {
        pool.Free(node, 40);
        freed.insert(node);
    }
    // Sizes that round to the same class share its list.
    for (int i = 0; i < 1000; ++i) {
        // Sizes 33 to 40 are requested in turn. Erasing must find the pointer exactly once, which
        // rules out both fresh memory and a node given out twice.
        void* node = pool.Allocate(33 + i % 8);
        EXPECT_EQ(freed.erase(node), 1U);
    }
    EXPECT_TRUE(freed.empty());
}

TEST(NodePoolTest, PooledClassesComeAndGoThroughTheirOperators) {
    struct Pooled {
        UT_POOLED_ALLOCATION
        virtual ~Pooled() = default;
        double value = 1.5;
    };
    // These objects are deleted through a Pooled pointer, so the virtual destructor is needed to
    // destroy the whole object.
    struct Larger : Pooled {
        char payload[300] = {};
    };
    std::vector<std::unique_ptr<Pooled>> objects;
    for (int i = 0; i < 500; ++i) {
        objects.push_back(i % 2 == 0 ? std::make_unique<Pooled>() : std::make_unique<Larger>());
    }
    for (const auto& object : objects) {
        EXPECT_EQ(object->value, 1.5);
    }
    objects.clear(); // under AddressSanitizer a wrong size or double free would show here
}

} // namespace
