/*
 * Checks curves, paths, their crossings with rectangles and the stored form of straight paths.
 * Curves are appended to a CurvePath, wrapped in a CurveOutline and handed to IntersectPath, which
 * fills a CrossingList; a pair of crossings can also mark the ends of a piece to cut out. The
 * storage test writes a path to one memory stream and reads it back through a second one over the
 * same bytes. RegisterOutlineKinds runs there before the shared factory is asked for a kind.
 */
#include "Shape/ShapeOutline.h"

#include "Collections/BinaryStream.h"
#include "Collections/MemoryStreamBuf.h"
#include "Shape/Crossing.h"
#include "Shape/OutlineVector.h"
#include "Shape/ShapeKinds.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(OutlineTest, StraightCurveIsFlatAndMeasuresItsSegment) {
    const RealSegment segment(RealPoint(0, 0), RealPoint(3000, 4000));
    const BezierCurve curve = BezierCurve::FromSegment(segment);
    EXPECT_TRUE(curve.IsFlat());
    EXPECT_DOUBLE_EQ(curve.Length(), segment.Length());

    // A bulging arc is not flat; its length lies between chord and control polygon.
    const BezierCurve arc(RealPoint(0, 0), RealPoint(0, 5000), RealPoint(10000, 5000),
                          RealPoint(10000, 0));
    // The chord is 10000 long and the control polygon 5000 + 10000 + 5000 = 20000, which frames
    // the two limits below.
    EXPECT_FALSE(arc.IsFlat());
    EXPECT_GT(arc.Length(), 10000.0 + 1000.0);
    EXPECT_LT(arc.Length(), 20000.0);
    // At 0.5 the four points weigh 1, 3, 3 and 1 eighths: x = (3 * 10000 + 10000) / 8 = 5000 and y
    // = (3 * 5000 + 3 * 5000) / 8 = 3750.
    EXPECT_EQ(arc.PointAt(0.5), RealPoint(5000, 3750));
    const auto [left, right] = arc.Halves();
    EXPECT_EQ(left.P3(), right.P0());
    EXPECT_EQ(arc.Sub(0.25, 0.75).P0(), arc.PointAt(0.25));
    EXPECT_EQ(arc.Sub(0.25, 0.75).P3(), arc.PointAt(0.75));
}

TEST(OutlineTest, CurvesThatNeverFlattenStopAtTheDepthLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300;
    // NaN makes ordered comparisons false and squaring 1e300 overflows to infinity, so a flatness
    // test on such points may never succeed and the depth limit has to end the splitting.
    const BezierCurve hostile[] = {
        {RealPoint(0, 0), RealPoint(nan, 1), RealPoint(2, nan), RealPoint(3, 3)},
        {RealPoint(-huge, 0), RealPoint(0, huge), RealPoint(huge, -huge), RealPoint(huge, 0)},
    };
    for (const BezierCurve& curve : hostile) {
        (void)curve.Length(); // must return
        CurvePath path;
        path.Append(curve);
        CurvePath edges;
        edges.FromRect(RealRect(-1e6, -1e6, 1e6, 1e6));
        CrossingList list;
        (void)path.Intersect(edges, list);
        EXPECT_LE(list.Count(), size_t{1} << BezierCurve::kMaxSplitDepth);
    }
}

TEST(OutlineTest, RectangleCrossingsAlongAStraightPath) {
    const RectangleShape rect(RealPoint(1000, 0), RealPoint(2000, 1000));
    CrossingList list;
    ASSERT_EQ(rect.IntersectPath(PathOutline(RealPoint(0, 500), RealPoint(3000, 500)), list), 2);
    EXPECT_EQ(list[0].point, RealPoint(1000, 500));
    EXPECT_NEAR(list[0].t, 1.0 / 3.0, 1e-12);
    EXPECT_EQ(list[0].entering, 1);
    EXPECT_EQ(list[1].point, RealPoint(2000, 500));
    EXPECT_NEAR(list[1].t, 2.0 / 3.0, 1e-12);
    EXPECT_EQ(list[1].entering, 0);

    // Through the corner (1000, 0): two edges meet there with the same side, one hit kept.
    ASSERT_EQ(rect.IntersectPath(PathOutline(RealPoint(0, -1000), RealPoint(3000, 2000)), list), 2);
    EXPECT_EQ(list[0].point, RealPoint(1000, 0));
    EXPECT_EQ(list[1].point, RealPoint(2000, 1000));
}

TEST(OutlineTest, CrossingsAlongACurveComeInOrder) {
    // An arch over the rectangle's top edge crosses it going up, then coming down.
    CurvePath arch;
    // The height is 12000 * t * (1 - t) with a peak of 3000, so y = 1000 is passed near t = 0.09
    // and t = 0.91, on either side of x = 2000.
    arch.Append(BezierCurve(RealPoint(0, 0), RealPoint(0, 4000), RealPoint(4000, 4000),
                            RealPoint(4000, 0)));
    // This second curve runs inside the rectangle and adds no crossing, so both hits must carry
    // curve index 0.
    arch.Append(BezierCurve::FromSegment(RealSegment(RealPoint(4000, 0), RealPoint(8000, 0))));
    const RectangleShape rect(RealPoint(-1000, -1000), RealPoint(9000, 1000));
    CrossingList list;
    ASSERT_EQ(rect.IntersectPath(CurveOutline(arch), list), 2);
    EXPECT_EQ(list[0].curveIndex, 0);
    EXPECT_EQ(list[1].curveIndex, 0);
    EXPECT_LT(list[0].t, list[1].t);
    EXPECT_NEAR(list[0].point.y, 1000, 1.0);
    EXPECT_LT(list[0].point.x, 2000);
    EXPECT_GT(list[1].point.x, 2000);
    EXPECT_NE(list[0].side, list[1].side);
}

TEST(OutlineTest, CrossingListLooksBackTwo) {
    CrossingList list;
    list.SetCurrentIndex(0);
    // AddCrossing answers 1 for a crossing it keeps and 0 for a repeat. The list ends as 0.1, 0.2,
    // 0.2, 0.3; the two at 0.2 both stay because their sides differ.
    EXPECT_EQ(list.AddCrossing(RealPoint(30, 0), 0.3, 0), 1);
    EXPECT_EQ(list.AddCrossing(RealPoint(10, 0), 0.1, 0), 1); // before the last
    EXPECT_EQ(list.AddCrossing(RealPoint(20, 0), 0.2, 0), 1); // between
    EXPECT_EQ(list.AddCrossing(RealPoint(20, 0), 0.2, 0), 0); // repeat
    EXPECT_EQ(list.AddCrossing(RealPoint(20, 0), 0.2, 1), 1); // other side
    ASSERT_EQ(list.Count(), 4u);
    for (size_t i = 1; i < list.Count(); ++i) {
        EXPECT_FALSE(list[i].ComesBefore(list[i - 1]));
    }

    CrossingList other;
    other.AddCrossing(RealPoint(10, 0), 0.1, 0);
    other.AddCrossing(RealPoint(50, 0), 0.5, 0);
    list.Merge(other);
    ASSERT_EQ(list.Count(), 6u);
    EXPECT_EQ(list[5].t, 0.5);
}

TEST(OutlineTest, CurvePathParametersAndPieces) {
    CurvePath path;
    for (int i = 0; i < 3; ++i) {
        path.Append(BezierCurve::FromSegment(
            RealSegment(RealPoint(i * 1000.0, 0), RealPoint((i + 1) * 1000.0, 0))));
    }
    EXPECT_EQ(path.PointAt(1.0), RealPoint(3000, 0));
    EXPECT_EQ(path.PointAt(0.5), RealPoint(1500, 0));
    EXPECT_DOUBLE_EQ(path.Length(), 3000.0);
    const CurveOutline outline(path);
    // The answer is the parameter within the curve reached, not a share of the whole: 500 along
    // the first curve of 1000 gives 0.5, though the outline is 3000 long.
    EXPECT_DOUBLE_EQ(OutlineParameterAt(500, outline), 0.5);
    EXPECT_DOUBLE_EQ(OutlineParameterAt(500, PathOutline(RealPoint(0, 0), RealPoint(0, 2000))),
                     0.25);

    const Crossing a{RealPoint(), 0, 0.5, 0, 1};
    const Crossing b{RealPoint(), 2, 0.5, 0, 0};
    // Half of curve 0, all of curve 1 and half of curve 2 make three curves, from x = 500 to x =
    // 2500.
    const auto& piece = static_cast<const CurveOutline&>(outline.Piece(a, b));
    ASSERT_EQ(piece.Path().Count(), 3u);
    EXPECT_EQ(piece.PointAt(0.0), RealPoint(500, 0));
    EXPECT_EQ(piece.PointAt(1.0), RealPoint(2500, 0));

    OutlineVector pieces;
    pieces.Append(outline);
    // This outline is a temporary that dies with the statement, so the vector must hold its own
    // copy for the later look at its kind.
    pieces.Append(PathOutline(RealPoint(1, 1), RealPoint(2, 2)));
    EXPECT_TRUE(pieces.At(0)->Equals(outline));
    EXPECT_EQ(pieces.At(1)->Kind(), ShapeOutline::Path);
    EXPECT_EQ(pieces.At(2), nullptr);
}

TEST(OutlineTest, PathStoredFormsAndRefusals) {
    const PathOutline path(RealPoint(10, 20), RealPoint(110, 20));
    coll::MemoryBinaryStream out;
    ASSERT_EQ(WriteOutline(out, path), 1);
    EXPECT_EQ(out.Data().size(), 9 * sizeof(double));
    PathOutline back;
    coll::MemoryBinaryStream in(out.Data());
    ASSERT_EQ(ReadOutline(in, back), 1);
    EXPECT_TRUE(back.Equals(path));
    EXPECT_DOUBLE_EQ(back.Length(), 100.0);

    // The oldest form: every value in tens of micrometres.
    coll::MemoryBinaryStream old;
    // Times ten, the pairs 1, 2 and 11, 2 become the end points (10, 20) and (110, 20), and the
    // length 10 becomes 100.
    for (const double v : {1.0, 2.0, 10.0, 0.0, 1.0, 2.0, 11.0, 2.0, 10.0}) {
        old.Put(v);
    }
    coll::MemoryBinaryStream oldIn(old.Data());
    ASSERT_EQ(back.ReadScaled(oldIn), 1);
    EXPECT_TRUE(back.Equals(PathOutline(RealPoint(10, 20), RealPoint(110, 20))));
    EXPECT_DOUBLE_EQ(back.Length(), 100.0);

    RegisterOutlineKinds();
    EXPECT_EQ(OutlineFactory::Shared().Create(ShapeOutline::Path)->Kind(), ShapeOutline::Path);
    EXPECT_EQ(OutlineFactory::Shared().Create(ShapeOutline::Curve), nullptr);

    // Curve outlines are never stored; non-finite and short input is refused unchanged.
    CurveOutline curve;
    EXPECT_EQ(WriteOutline(out, curve), 0);
    EXPECT_EQ(ReadOutline(in, curve), 0);
    coll::MemoryBinaryStream bad;
    for (int i = 0; i < 9; ++i) {
        bad.Put(i == 3 ? std::numeric_limits<double>::infinity() : 1.0);
    }
    // The second input is cut to 40 bytes, five of the nine doubles. `back` already equals `path`
    // here, so a refused read that altered it would show.
    for (const std::string& bytes : {bad.Data(), out.Data().substr(0, 40)}) {
        coll::MemoryBinaryStream badIn(bytes);
        EXPECT_EQ(ReadOutline(badIn, back), 0);
        EXPECT_TRUE(back.Equals(path));
    }
}

} // namespace
