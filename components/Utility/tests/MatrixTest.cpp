/*
 * Checks the general float matrix and the 3 by 3 transform built on it, mostly by sending points
 * through a transform and comparing where they land. Points are treated as columns with an implied
 * third element of 1, so the translation sits in the last column. Transforms start from an
 * explicit identity, because a new matrix is all zeros and would send every point to the origin.
 */
#include "Utility/UT_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct Point {
    float x;
    float y;
};

Point Apply(const UT_Matrix& m, Point p) {
    // The bottom row is not used, so this is right only for transforms whose bottom row is 0, 0,
    // 1.
    return {m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2),
            m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2)};
}

void ExpectPoint(const UT_Matrix& m, Point in, Point out) {
    const Point p = Apply(m, in);
    EXPECT_NEAR(p.x, out.x, 1e-6) << "x of (" << in.x << ", " << in.y << ")";
    EXPECT_NEAR(p.y, out.y, 1e-6) << "y of (" << in.x << ", " << in.y << ")";
}

UT_Matrix Identity() {
    UT_Matrix m;
    m.SetIdentity();
    return m;
}

TEST(Matrix, NewMatrixIsAllZeros) {
    UT_Matrix m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.Get(r, c), 0.0f);
        }
    }
    m.SetIdentity();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(m.Get(r, c), r == c ? 1.0f : 0.0f);
        }
    }
}

TEST(Matrix, ElementsAreStoredColumnByColumn) {
    UT_FloatMatrix m(2, 3);
    m.At(1, 0) = 5.0f;
    m.At(0, 2) = 7.0f;
    // Has the same 6 elements in another shape, so a copy that kept the old dimensions would be
    // noticed.
    UT_FloatMatrix copy(3, 2);
    copy.CopyFrom(m);
    EXPECT_EQ(copy.Rows(), 2);
    EXPECT_EQ(copy.Columns(), 3);
    EXPECT_EQ(copy.Get(1, 0), 5.0f);
    EXPECT_EQ(copy.Get(0, 2), 7.0f);
}

TEST(Matrix, MultiplyPutsOtherOnTheLeft) {
    UT_FloatMatrix a(2, 2); // this
    UT_FloatMatrix b(1, 2); // other: 1x2 times 2x2 gives 1x2
    a.At(0, 0) = 1;
    a.At(0, 1) = 2;
    a.At(1, 0) = 3;
    a.At(1, 1) = 4;
    b.At(0, 0) = 10;
    b.At(0, 1) = 100;
    // Starts with no elements; the product has to give it its 1 by 2 shape.
    UT_FloatMatrix result(0, 0);
    a.Multiply(b, result);
    ASSERT_EQ(result.Rows(), 1);
    ASSERT_EQ(result.Columns(), 2);
    // 10 * 1 + 100 * 3 = 310, and for the next element 10 * 2 + 100 * 4 = 420.
    EXPECT_EQ(result.Get(0, 0), 310.0f);
    EXPECT_EQ(result.Get(0, 1), 420.0f);
}

TEST(Matrix, AssignCopiesOnlyTheCommonPart) {
    UT_FloatMatrix big(3, 3);
    big.Fill(9.0f);
    UT_FloatMatrix small(2, 1);
    small.At(1, 0) = 4.0f;
    // Only rows 0 and 1 of column 0 exist in both, so the other elements of the larger matrix keep
    // their 9.
    big.Assign(small);
    EXPECT_EQ(big.Get(0, 0), 0.0f);
    EXPECT_EQ(big.Get(1, 0), 4.0f);
    EXPECT_EQ(big.Get(2, 0), 9.0f);
    EXPECT_EQ(big.Get(0, 1), 9.0f);

    small.Assign(big); // a larger source must not be read out of step
    EXPECT_EQ(small.Get(0, 0), 0.0f);
    EXPECT_EQ(small.Get(1, 0), 4.0f);
}

TEST(Matrix, ComposingPutsTheNewStepAfter) {
    UT_Matrix m = Identity();
    m.Translate(1, 2);
    EXPECT_EQ(m.Get(0, 2), 1.0f);
    EXPECT_EQ(m.Get(1, 2), 2.0f);
    m.Scale(2, 2); // scales the translation too
    EXPECT_EQ(m.Get(0, 2), 2.0f);
    EXPECT_EQ(m.Get(1, 2), 4.0f);
    // (1, 1) moves to (2, 3) and is then doubled to (4, 6). In the other order below it is doubled
    // to (2, 2) and then moved to (3, 4).
    ExpectPoint(m, {1, 1}, {4, 6});

    UT_Matrix n = Identity();
    n.Scale(2, 2);
    n.Translate(1, 2);
    ExpectPoint(n, {1, 1}, {3, 4});
}

TEST(Matrix, QuarterTurns) {
    struct Case {
        const char* name;
        void (*build)(UT_Matrix&);
        Point in;
        Point out;
    };
    // Rotate90 takes (x, y) to (y, -x), and RotateMinus90 to (-y, x). The centre variants turn
    // about (0.5, 0.5), so Rotate90AboutCentre gives (y, 1 - x) and keeps the unit square in
    // place. Rotate with a positive quarter turns the same way as RotateMinus90.
    const Case cases[] = {
        {"Rotate90", [](UT_Matrix& m) { m.Rotate90(); }, {1, 2}, {2, -1}},
        {"RotateMinus90", [](UT_Matrix& m) { m.RotateMinus90(); }, {1, 2}, {-2, 1}},
        {"Rotate90AboutCentre (0,0)",
         [](UT_Matrix& m) { m.Rotate90AboutCentre(); },
         {0, 0},
         {0, 1}},
        {"Rotate90AboutCentre (1,0)",
         [](UT_Matrix& m) { m.Rotate90AboutCentre(); },
         {1, 0},
         {0, 0}},
        {"RotateMinus90AboutCentre (0,0)",
         [](UT_Matrix& m) { m.RotateMinus90AboutCentre(); },
         {0, 0},
         {1, 0}},
        {"Rotate90About (10,10)", [](UT_Matrix& m) { m.Rotate90About(10, 10); }, {11, 10}, {10, 9}},
        {"Rotate a quarter",
         [](UT_Matrix& m) { m.Rotate(std::numbers::pi_v<float> / 2); },
         {1, 0},
         {0, 1}},
        {"MirrorX",
         [](UT_Matrix& m) {
             m.Translate(3, 4);
             m.MirrorX();
         },
         {1, 1},
         {-4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UT_Matrix m = Identity();
        c.build(m);
        ExpectPoint(m, c.in, c.out);
    }
}

TEST(Matrix, FourQuarterTurnsGiveTheIdentity) {
    UT_Matrix m = Identity();
    for (int i = 0; i < 4; ++i) {
        m.Rotate90AboutCentre();
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Compared exactly, so quarter turns may not leave rounding errors behind.
            EXPECT_EQ(m.Get(r, c), r == c ? 1.0f : 0.0f) << r << "," << c;
        }
    }
}

TEST(Matrix, SettersReplaceTheMatrix) {
    UT_Matrix m = Identity();
    m.Translate(5, 5);
    m.SetTranslation(1, 2);
    // (1, 2) rather than (6, 7) shows that the earlier translation was dropped, not added to.
    ExpectPoint(m, {0, 0}, {1, 2});
    m.SetScaling(2, 3);
    ExpectPoint(m, {1, 1}, {2, 3});
}

} // namespace
