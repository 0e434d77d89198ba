#include "Shape/ItemRegion.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Piece = std::pair<RealPoint, RealPoint>;

std::vector<Piece> Cut(const ItemRegion& region, const ShapeOutline& path) {
    OutlineVector result;
    region.ClipPath(path, result);
    std::vector<Piece> pieces;
    for (size_t i = 0; i < result.Count(); ++i) {
        pieces.emplace_back(result.At(i)->PointAt(0.0), result.At(i)->PointAt(1.0));
    }
    return pieces;
}

ItemRegion RegionOf(std::initializer_list<RealRect> rects) {
    ItemRegion region;
    for (const RealRect& r : rects) {
        region.AddShape(RectangleShape(r));
    }
    return region;
}

TEST(ItemRegionTest, FastCutOfStraightBaselines) {
    struct Case {
        const char* name;
        std::vector<RealRect> rects;
        RealPoint from, to;
        std::vector<Piece> expected;
    };
    const RealRect frame(1000, 0, 5000, 8000);
    const RealRect left(1000, 0, 3000, 800);
    const RealRect right(3000, 0, 5000, 800);
    const Case cases[] = {
        {"across", {frame}, {0, 100}, {9000, 100}, {{{1000, 100}, {5000, 100}}}},
        {"reversed", {frame}, {9000, 100}, {0, 100}, {{{5000, 100}, {1000, 100}}}},
        {"short path spans the line", {frame}, {0, 100}, {10, 100}, {{{1000, 100}, {5000, 100}}}},
        {"vertical", {frame}, {2000, 9000}, {2000, 9500}, {{{2000, 0}, {2000, 8000}}}},
        {"vertical upward", {frame}, {2000, 9000}, {2000, 8500}, {{{2000, 8000}, {2000, 0}}}},
        {"overlapping",
         {left, RealRect(2000, 0, 5000, 800)},
         {0, 100},
         {9000, 100},
         {{{1000, 100}, {5000, 100}}}},
        {"touching, right first",
         {right, left},
         {0, 100},
         {9000, 100},
         {{{1000, 100}, {5000, 100}}}},
        {"touching, left first",
         {left, right},
         {0, 100},
         {9000, 100},
         {{{1000, 100}, {3000, 100}}, {{3000, 100}, {5000, 100}}}},
        {"band edge within tolerance",
         {RealRect(1000, 0, 5000, 800)},
         {0, 800.05},
         {9000, 800.05},
         {{{1000, 800.05}, {5000, 800.05}}}},
        {"band edge beyond tolerance",
         {RealRect(1000, 0, 5000, 800)},
         {0, 800.2},
         {9000, 800.2},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemRegion region;
        for (const RealRect& r : c.rects) {
            region.AddShape(RectangleShape(r));
        }
        const auto pieces = Cut(region, PathOutline(c.from, c.to));
        ASSERT_EQ(pieces.size(), c.expected.size());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].first, c.expected[i].first) << i;
            EXPECT_EQ(pieces[i].second, c.expected[i].second) << i;
        }
    }
}

TEST(ItemRegionTest, GeneralCutOfSlantedAndCurvedBaselines) {
    const ItemRegion region = RegionOf({RealRect(1000, 1000, 5000, 5000)});
    const PathOutline slanted(RealPoint(0, 2000), RealPoint(9000, 4000));
    const auto pieces = Cut(region, slanted);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].first, slanted.PointAt(1.0 / 9.0));
    EXPECT_EQ(pieces[0].second, slanted.PointAt(5.0 / 9.0));

    // Two disjoint rectangles: two pieces in order along the path.
    const ItemRegion two = RegionOf({RealRect(6000, 0, 8000, 9000), RealRect(1000, 0, 3000, 9000)});
    const auto both = Cut(two, slanted);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NEAR(both[0].first.x, 1000, 1e-6);
    EXPECT_NEAR(both[1].second.x, 8000, 1e-6);

    // A curved baseline yields curve pieces that start and end on the rectangle's edges.
    CurvePath arc;
    arc.Append(BezierCurve(RealPoint(0, 3000), RealPoint(3000, 6000), RealPoint(6000, 0),
                           RealPoint(9000, 3000)));
    const auto curved = Cut(region, CurveOutline(arc));
    ASSERT_EQ(curved.size(), 1u);
    EXPECT_NEAR(curved[0].first.x, 1000, 0.5);
    EXPECT_NEAR(curved[0].second.x, 5000, 0.5);
}

TEST(ItemRegionTest, OtherShapesGiveBoundsButNoArea) {
    ItemRegion region;
    region.AddShape(CircleShape(RealPoint(5000, 5000), 1000));
    EXPECT_EQ(region.Bounds(), RealRect(4000, 4000, 6000, 6000));
    EXPECT_EQ(region.IncludeShapes().Count(), 0u);
    EXPECT_TRUE(Cut(region, PathOutline(RealPoint(0, 5000), RealPoint(9000, 5000))).empty());
    EXPECT_TRUE(Cut(region, PathOutline(RealPoint(0, 0), RealPoint(9000, 9000))).empty());
}

} // namespace

namespace {

TEST(ItemRegionTest, ExcludedAreasSplitBothCuts) {
    ItemRegion region;
    region.ExcludeShape(RectangleShape(RealPoint(4000, 4000), RealPoint(6000, 6000)));
    region.AddShape(RectangleShape(RealPoint(0, 0), RealPoint(10000, 10000)));
    region.ExcludeShape(CircleShape(RealPoint(1000, 1000), 500)); // not an area: ignored

    const std::vector<Piece> across = {{{0, 5000}, {4000, 5000}}, {{6000, 5000}, {10000, 5000}}};
    const auto fast = Cut(region, PathOutline(RealPoint(-1, 5000), RealPoint(1, 5000)));
    ASSERT_EQ(fast.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(fast[i].first, across[i].first);
        EXPECT_EQ(fast[i].second, across[i].second);
    }
    // Above the hole the line is whole.
    EXPECT_EQ(Cut(region, PathOutline(RealPoint(0, 7000), RealPoint(1, 7000))).size(), 1u);

    const auto general = Cut(region, PathOutline(RealPoint(-1000, 4400), RealPoint(11000, 5600)));
    ASSERT_EQ(general.size(), 2u);
    EXPECT_NEAR(general[0].first.x, 0, 1e-6);
    EXPECT_NEAR(general[0].second.x, 4000, 1e-6);
    EXPECT_NEAR(general[1].first.x, 6000, 1e-6);
    EXPECT_NEAR(general[1].second.x, 10000, 1e-6);
}

} // namespace

namespace {

std::vector<double> Coordinates(const SegmentEntryVector& edges) {
    std::vector<double> out;
    for (const SegmentEntry& edge : edges) {
        out.push_back(edge.coordinate);
    }
    return out;
}

TEST(ItemRegionTest, EdgeListsGrowResizeAndLetGo) {
    SegmentItemVector edges;
    EXPECT_EQ(edges.Capacity(), 64u);
    std::vector<double> expected;
    for (int i = 65; i > 0; --i) {
        edges.InsertSorted({SegmentEntry::StartEdge, double(i), 0.0, 1.0});
        expected.insert(expected.begin(), double(i));
    }
    EXPECT_EQ(edges.Capacity(), 128u); // full at 64: count + 64
    EXPECT_EQ(Coordinates(edges), expected);

    edges.Resize(3);
    EXPECT_EQ(Coordinates(edges), (std::vector<double>{1, 2, 3}));
    edges.Resize(5);
    EXPECT_EQ(edges.Capacity(), 5u);
    EXPECT_EQ(Coordinates(edges), (std::vector<double>{1, 2, 3}));

    edges.Reset();
    EXPECT_EQ(edges.Count(), 0u);
    EXPECT_EQ(edges.Capacity(), 0u);
    edges.InsertSorted({SegmentEntry::EndEdge, 7.0, 0.0, 1.0});
    EXPECT_EQ(Coordinates(edges), (std::vector<double>{7}));
}

TEST(ItemRegionTest, AClearedRegionIsAsNew) {
    ItemRegion region;
    // More edges than a list first has room for.
    for (int i = 0; i < 40; ++i) {
        region.AddShape(RectangleShape(RealRect(i * 1000.0, 0, i * 1000.0 + 500, 800)));
    }
    EXPECT_EQ(region.Edges(ItemRegion::ByX).Count(), 80u);
    EXPECT_EQ(Cut(region, PathOutline(RealPoint(0, 100), RealPoint(1, 100))).size(), 40u);

    region.Clear();
    EXPECT_TRUE(region.Bounds().IsEmpty());
    EXPECT_TRUE(Cut(region, PathOutline(RealPoint(0, 100), RealPoint(1, 100))).empty());
    region.AddShape(RectangleShape(RealRect(1000, 0, 5000, 800)));
    const auto pieces = Cut(region, PathOutline(RealPoint(0, 100), RealPoint(1, 100)));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].second, RealPoint(5000, 100));
}

} // namespace
