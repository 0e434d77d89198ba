/*
 * Checks which attribute ids the shared registry records under each kind, how it counts and lists
 * them, and that making an AttributeId registers it. The fixture empties the registry around each
 * test, so the exact counts see only what the test itself registered.
 */
#include "Style/AttributeRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AttributeRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { AttributeRegistry::ResetForTest(); }
    void TearDown() override { AttributeRegistry::ResetForTest(); }
    // Bound while the fixture is built, before SetUp runs, so the reset must leave this same
    // object in place.
    AttributeRegistry& registry = AttributeRegistry::Shared();
};

TEST_F(AttributeRegistryTest, RepeatedIdCountsOnceAndBucketsKeepRegistrationOrder) {
    // 256, 320 and 1280 all fall into bucket 0; 257 into bucket 1.
    for (uint32_t id : {320u, 257u, 256u, 1280u, 256u, 320u}) {
        registry.Register(id, AttributeKind::Measure);
    }
    EXPECT_EQ(registry.Count(AttributeKind::Measure), 4u);
    // The list runs bucket by bucket: 257 was registered second but comes last, after all of
    // bucket 0.
    EXPECT_EQ(registry.Ids(AttributeKind::Measure), (std::vector<uint32_t>{320, 256, 1280, 257}));
    EXPECT_EQ(registry.TotalCount(), 4u);
    EXPECT_TRUE(registry.Contains(1280, AttributeKind::Measure));
    EXPECT_FALSE(registry.Contains(1280, AttributeKind::Real));
}

TEST_F(AttributeRegistryTest, DefinitionsRegisterUnderTheirKindOnly) {
    const AttributeId tabs(518, AttributeKind::TabStops);
    const AttributeId size(264, AttributeKind::OptionalMeasure);
    EXPECT_EQ(tabs.Id(), 518u);
    EXPECT_EQ(tabs.Kind(), AttributeKind::TabStops);
    EXPECT_TRUE(registry.Contains(518, AttributeKind::TabStops));
    EXPECT_TRUE(registry.Contains(264, AttributeKind::OptionalMeasure));
    EXPECT_FALSE(registry.Contains(518, AttributeKind::OptionalMeasure));
    EXPECT_EQ(registry.Count(AttributeKind::String), 0u);

    // An id defined under a second kind is kept in both sets.
    registry.Register(518, AttributeKind::Long);
    EXPECT_TRUE(registry.Contains(518, AttributeKind::TabStops));
    EXPECT_TRUE(registry.Contains(518, AttributeKind::Long));
    // 518 counts once under each of its two kinds and 264 once, which makes 3.
    EXPECT_EQ(registry.TotalCount(), 3u);
}

} // namespace
