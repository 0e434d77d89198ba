/*
 * Tests how a region of included and excluded rectangles cuts a text path into pieces. Level and
 * upright paths are treated as endless lines, while slanted and curved ones are cut along their
 * own course. Expected pieces come from hand-worked tables or, for random regions, from a slow
 * reference cut that is compared bit for bit. Further tests cover the sorted edge lists and the
 * state of a region after Clear.
 */
#include "Shape/ItemRegion.h"

#include "Shape/Crossing.h"

#include <gtest/gtest.h>

#include <random>

#include <utility>
#include <vector>

namespace {

using Piece = std::pair<RealPoint, RealPoint>;

// Reduces each resulting outline to its points at parameters 0 and 1, so the order within a pair
// shows the direction of the piece.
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
    // The ten-micrometre path from x 0 to 10 still yields 1000 to 5000, as only its line and
    // direction count; turning the path round swaps the ends of the piece. Touching rectangles
    // join or stay apart depending on which was added first. The last two rows bracket the edge
    // tolerance: 0.05 outside still counts, 0.2 does not.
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
        // Puts the row's name into any failure message, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        ItemRegion region;
        for (const RealRect& r : c.rects) {
            region.AddShape(RectangleShape(r));
        }
        const auto pieces = Cut(region, PathOutline(c.from, c.to));
        // Stops here on a mismatch, because the loop below indexes both vectors with one counter.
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
    // The path runs 9000 in x, so the edges at 1000 and 5000 are met at 1/9 and 5/9. Its y is
    // about 2222 and 3111 there, well within the rectangle, so only the upright edges are crossed.
    EXPECT_EQ(pieces[0].first, slanted.PointAt(1.0 / 9.0));
    EXPECT_EQ(pieces[0].second, slanted.PointAt(5.0 / 9.0));

    // Two disjoint rectangles: two pieces in order along the path.
    const ItemRegion two = RegionOf({RealRect(6000, 0, 8000, 9000), RealRect(1000, 0, 3000, 9000)});
    const auto both = Cut(two, slanted);
    ASSERT_EQ(both.size(), 2u);
    // The rectangle at 6000 was added first, yet the piece starting at 1000 comes first: order
    // follows the path.
    EXPECT_NEAR(both[0].first.x, 1000, 1e-6);
    EXPECT_NEAR(both[1].second.x, 8000, 1e-6);

    // A curved baseline yields curve pieces that start and end on the rectangle's edges.
    CurvePath arc;
    // The control points are evenly spaced in x, so x is 9000t, and y stays between about 2130 and
    // 3870. The curve therefore crosses the rectangle's left and right edges once each and gives a
    // single piece.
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
    // Both paths run through the circle's centre, one level and one slanted, so neither way of
    // cutting treats the circle as an area.
    EXPECT_TRUE(Cut(region, PathOutline(RealPoint(0, 5000), RealPoint(9000, 5000))).empty());
    EXPECT_TRUE(Cut(region, PathOutline(RealPoint(0, 0), RealPoint(9000, 9000))).empty());
}

} // namespace

namespace {

TEST(ItemRegionTest, ExcludedAreasSplitBothCuts) {
    ItemRegion region;
    // The hole is excluded before the area around it is added, which shows that the order of the
    // two calls does not matter.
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

    // The path climbs 1 in 10, so it is at y 4900 where the hole begins at x 4000 and at 5100
    // where it ends at x 6000. It enters and leaves through the hole's upright sides.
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
    EXPECT_EQ(edges.Capacity(), 0u);
    std::vector<double> expected;
    // Counting down makes each new record the smallest, so every insertion has to shift the
    // records already there.
    for (int i = 65; i > 0; --i) {
        edges.InsertSorted({SegmentEntry::StartEdge, double(i), 0.0, 1.0});
        expected.insert(expected.begin(), double(i));
        if (i == 65) {
            EXPECT_EQ(edges.Capacity(), 8u); // the first record makes room for a few
        }
    }
    EXPECT_EQ(edges.Capacity(), 72u); // full at 8: count + 64
    EXPECT_EQ(Coordinates(edges), expected);

    edges.Resize(3);
    EXPECT_EQ(Coordinates(edges), (std::vector<double>{1, 2, 3}));
    // Sets room, not count: no records are added, and the three that remain survive the change.
    edges.Resize(5);
    EXPECT_EQ(edges.Capacity(), 5u);
    EXPECT_EQ(Coordinates(edges), (std::vector<double>{1, 2, 3}));

    edges.Reset();
    EXPECT_EQ(edges.Count(), 0u);
    EXPECT_EQ(edges.Capacity(), 0u);
    // A list that has given up its room must still accept a new record.
    edges.InsertSorted({SegmentEntry::EndEdge, 7.0, 0.0, 1.0});
    EXPECT_EQ(Coordinates(edges), (std::vector<double>{7}));
}

TEST(ItemRegionTest, AClearedRegionIsAsNew) {
    ItemRegion region;
    // More edges than a list first has room for.
    for (int i = 0; i < 40; ++i) {
        // Each rectangle is 500 wide and starts 1000 after the last, so none touch. Forty of them
        // give 80 edges by x and 40 separate pieces on a level line.
        region.AddShape(RectangleShape(RealRect(i * 1000.0, 0, i * 1000.0 + 500, 800)));
    }
    EXPECT_EQ(region.Edges(ItemRegion::ByX).Count(), 80u);
    EXPECT_EQ(Cut(region, PathOutline(RealPoint(0, 100), RealPoint(1, 100))).size(), 40u);

    // Puts something in the exclude list too, so that Clear has both lists to empty.
    region.ExcludeShape(RectangleShape(RealRect(0, 0, 100, 100)));
    region.Clear();
    EXPECT_TRUE(region.Bounds().IsEmpty());
    // Nothing is kept: neither the shapes nor the room they took.
    for (const ShapeList* shapes : {&region.IncludeShapes(), &region.ExcludeShapes()}) {
        EXPECT_EQ(shapes->Count(), 0u);
        EXPECT_EQ(shapes->Capacity(), 0u);
    }
    EXPECT_EQ(region.Edges(ItemRegion::ByX).Capacity(), 0u);
    EXPECT_TRUE(Cut(region, PathOutline(RealPoint(0, 100), RealPoint(1, 100))).empty());
    // Adding to the cleared region shows that it is still usable, and a leftover edge would show
    // up as extra or different pieces.
    region.AddShape(RectangleShape(RealRect(1000, 0, 5000, 800)));
    const auto pieces = Cut(region, PathOutline(RealPoint(0, 100), RealPoint(1, 100)));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].second, RealPoint(5000, 100));
}

} // namespace

namespace {

// Plain references for the general cut, built from the public pieces the way the cut was first
// written: each shape intersected on its own, crossings merged, then walked.
CrossingList ReferenceCrossings(const ShapeList& list, const ShapeOutline& path) {
    CrossingList all;
    CrossingList one;
    for (size_t i = 0; i < list.Count(); ++i) {
        if (list.At(i)->IntersectPath(path, one) > 0) {
            all.Merge(one);
        }
    }
    return all;
}

// The pieces of the general cut as (start, end) parameter crossings along the path.
std::vector<std::pair<Crossing, Crossing>> ReferenceCut(const ItemRegion& region,
                                                        const ShapeOutline& path) {
    const CrossingList in = ReferenceCrossings(region.IncludeShapes(), path);
    const CrossingList out = ReferenceCrossings(region.ExcludeShapes(), path);
    std::vector<std::pair<Crossing, Crossing>> pieces;
    int inDepth = 0;
    int outDepth = 0;
    Crossing start;
    for (size_t i = 0, j = 0; i < in.Count() || j < out.Count();) {
        // When neither crossing comes before the other, the excluded one goes first, so a hole
        // that begins exactly where an area begins opens no empty piece. The count tests keep both
        // indexes in range once one list is used up.
        const bool takeOut = j < out.Count() && (i == in.Count() || !in[i].ComesBefore(out[j]));
        const Crossing& at = takeOut ? out[j++] : in[i++];
        int& depth = takeOut ? outDepth : inDepth;
        // Taken before the depth changes; comparing it with nowOpen shows whether this crossing
        // starts or ends a piece.
        const bool open = inDepth > 0 && outDepth == 0;
        if (at.entering != 0) {
            ++depth;
        } else if (depth > 0) {
            --depth;
        }
        const bool nowOpen = inDepth > 0 && outDepth == 0;
        if (!open && nowOpen) {
            start = at;
        } else if (open && !nowOpen) {
            pieces.emplace_back(start, at);
        }
    }
    return pieces;
}

// The old arithmetic of curve flatness and length, through the point and segment operators.
bool ReferenceFlat(const BezierCurve& c) {
    const auto near = [](const RealPoint& a, const RealPoint& b) {
        const RealVector d = a - b;
        // The factor 1e-6 turns square micrometres into square millimetres: an offset of 1000
        // contributes 1.
        return d.dx * d.dx * 1e-6 + d.dy * d.dy * 1e-6 <= BezierCurve::kFlatnessSquared;
    };
    if (c.P0() == c.P1() && c.P2() == c.P3()) {
        return true;
    }
    // A curve that ends where it starts has no chord to project onto, so the control points are
    // measured from the shared end instead.
    if (c.P0() == c.P3()) {
        return near(c.P1(), c.P0()) && near(c.P2(), c.P0());
    }
    const RealSegment chord(c.P0(), c.P3());
    return near(c.P1(), chord.Project(c.P1())) && near(c.P2(), chord.Project(c.P2()));
}

// Halves the curve until each part is flat or the depth limit is reached, then adds up the chords.
double ReferenceLength(const BezierCurve& c, int depth = 0) {
    if (depth >= BezierCurve::kMaxSplitDepth || ReferenceFlat(c)) {
        return (c.P3() - c.P0()).Length();
    }
    const auto lerp = [](const RealPoint& a, const RealPoint& b) { return a + (b - a) * 0.5; };
    // For x values 0, 0, 8, 8 the midpoints are 0, 4 and 8, the next ones 2 and 6, and m is 4. The
    // halves become 0, 0, 2, 4 and 4, 6, 8, 8, which share m and so leave no gap.
    const RealPoint a = lerp(c.P0(), c.P1());
    const RealPoint b = lerp(c.P1(), c.P2());
    const RealPoint m = lerp(lerp(a, b), lerp(b, lerp(c.P2(), c.P3())));
    return ReferenceLength(BezierCurve(c.P0(), a, lerp(a, b), m), depth + 1) +
           ReferenceLength(
               BezierCurve(m, lerp(b, lerp(c.P2(), c.P3())), lerp(c.P2(), c.P3()), c.P3()),
               depth + 1);
}

void ExpectSameCurves(const CurvePath& a, const CurvePath& b) {
    // A failed assertion leaves only this helper, not the calling test, but it does keep the loop
    // from indexing past the shorter path.
    ASSERT_EQ(a.Count(), b.Count());
    for (size_t i = 0; i < a.Count(); ++i) {
        for (const auto point :
             {&BezierCurve::P0, &BezierCurve::P1, &BezierCurve::P2, &BezierCurve::P3}) {
            EXPECT_EQ((a[i].*point)().x, (b[i].*point)().x);
            EXPECT_EQ((a[i].*point)().y, (b[i].*point)().y);
        }
    }
    EXPECT_EQ(a.Length(), b.Length());
}

// Regions of run-arounds and random slanted and curved baselines: the cut gives exactly the
// reference's pieces, to the last bit.
TEST(ItemRegionTest, GeneralCutMatchesThePlainReference) {
    // The fixed seed repeats the same regions and paths from run to run with the same standard
    // library, so a failure can be reproduced.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-2000.0, 42000.0);
    std::uniform_real_distribution<double> size(0.0, 15000.0);
    size_t pieces = 0;
    for (int round = 0; round < 20; ++round) {
        ItemRegion region;
        region.AddShape(RectangleShape(RealRect(0, 0, 40000, 40000)));
        for (int i = 0; i < 12; ++i) {
            const RealPoint at(coordinate(random), coordinate(random));
            // Sizes are never negative, so the second corner is never left of or below the first
            // in value, though a side may have length 0.
            const RealRect r(at.x, at.y, at.x + size(random), at.y + size(random));
            // True for i 0, 4 and 8, so each region gains three more areas and nine holes.
            if (i % 4 == 0) {
                region.AddShape(RectangleShape(r));
            } else {
                region.ExcludeShape(RectangleShape(r));
            }
        }
        // Gives no area in either cut, so it must leave the pieces unchanged.
        region.AddShape(CircleShape(RealPoint(20000, 20000), 5000));
        for (int line = 0; line < 100; ++line) {
            // Start points are shifted 4000 left and end points 4000 right, so most paths run
            // towards larger x, but the ranges overlap and some run back.
            const RealPoint p(coordinate(random) - 4000, coordinate(random));
            const RealPoint q(coordinate(random) + 4000, coordinate(random));
            CurvePath arc;
            arc.Append(BezierCurve(p, RealPoint(coordinate(random), coordinate(random)),
                                   RealPoint(coordinate(random), coordinate(random)), q));
            // Starts at q, where the first curve ends, so the chain is unbroken and a piece may
            // span the joint.
            arc.Append(BezierCurve(q, q + RealVector(3000, 500), q + RealVector(6000, -500),
                                   q + RealVector(9000, 0)));
            const PathOutline slanted(p, q);
            const CurveOutline curved(arc);
            for (const ShapeOutline* path : {static_cast<const ShapeOutline*>(&slanted),
                                             static_cast<const ShapeOutline*>(&curved)}) {
                const auto expected = ReferenceCut(region, *path);
                OutlineVector result;
                region.ClipPath(*path, result);
                ASSERT_EQ(result.Count(), expected.size());
                pieces += expected.size();
                for (size_t i = 0; i < expected.size(); ++i) {
                    // Refers to the outline shared by all pieces of this class. ClipPath has
                    // already finished, and nothing below asks for another piece before the
                    // comparison is done.
                    const ShapeOutline& want = path->Piece(expected[i].first, expected[i].second);
                    // The address tells which of the two paths is in hand, and with it the class
                    // the casts below rely on.
                    if (path == &slanted) {
                        const auto& got = static_cast<const PathOutline&>(*result.At(i));
                        const auto& seg = static_cast<const PathOutline&>(want).Segment();
                        EXPECT_EQ(got.Segment().Start().x, seg.Start().x);
                        EXPECT_EQ(got.Segment().Start().y, seg.Start().y);
                        EXPECT_EQ(got.Segment().End().x, seg.End().x);
                        EXPECT_EQ(got.Segment().End().y, seg.End().y);
                    } else {
                        ExpectSameCurves(static_cast<const CurveOutline&>(*result.At(i)).Path(),
                                         static_cast<const CurveOutline&>(want).Path());
                    }
                }
            }
            // Checks flatness and length on the whole curves as well, whether or not the region
            // cut them.
            for (size_t i = 0; i < arc.Count(); ++i) {
                EXPECT_EQ(arc[i].IsFlat(), ReferenceFlat(arc[i]));
                EXPECT_EQ(arc[i].Length(), ReferenceLength(arc[i]));
            }
        }
    }
    // Guards against a run that passes because nothing was cut: 20 rounds of 100 lines, each
    // straight and curved, make 4000 paths.
    EXPECT_GT(pieces, 1000u); // the baselines do meet the region
}

} // namespace
