/*
 * Checks the four concrete shapes, the bare Shape, the status type ShapeError and the owning
 * ShapeList. Shapes are compared, scaled and moved with their bounds checked after each change,
 * then written to memory streams and rebuilt, either by asking the factory for the kind or by
 * letting ReadWithKind take the kind from the stream. RegisterShapeKinds fills the shared factory,
 * so the tests that create shapes by kind call it first. Failed reads must report a status and
 * leave the target as it was, and lists must keep and delete their own copies.
 */
#include "Shape/ShapeKinds.h"

#include "Collections/BinaryStream.h"
#include "Collections/BoundsError.h"
#include "Collections/MemoryStreamBuf.h"
#include "Shape/ShapeError.h"
#include "Shape/ShapeList.h"
#include "StoredFormTesting/StoredBytes.h"
#include "Utility/UT_ReferenceResolver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using test_support::StoredBytes;

namespace {

// Copies the bytes out because an offset such as 4 need not be aligned for a double. The caller
// makes sure that eight bytes follow the offset.
double DoubleAt(const std::string& bytes, size_t offset) {
    double value = 0.0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(ShapeTest, EqualityFollowsKindAndTolerance) {
    const CircleShape circle(RealPoint(0, 0), 1000.0);
    const EllipseShape sameSizeEllipse(RealPoint(0, 0), 1000.0, 1000.0);
    const LineShape line(RealPoint(0, 0), RealPoint(5, 7));
    // References keep each shape's real kind, which a copy into a Shape would slice off. The
    // unnamed LineShape in the table lives as long as `cases`, since brace initialisation of an
    // aggregate extends its lifetime.
    struct Case {
        const Shape& a;
        const Shape& b;
        bool equal;
    };
    // The tolerance lies between these two: a radius off by 0.05 still counts as equal, one off by
    // 0.2 does not.
    const CircleShape near(RealPoint(0, 0), 1000.05);
    const CircleShape far(RealPoint(0, 0), 1000.2);
    // A line's direction is part of its value, so swapped end points make it unequal, while the
    // rectangle below may be given its corners in either order.
    const LineShape reversed(RealPoint(5, 7), RealPoint(0, 0));
    const RectangleShape rect(0, 0, 10, 10);
    const RectangleShape sameRect(RealPoint(10, 10), RealPoint(0, 0));
    const Case cases[] = {
        {circle, near, true},
        {circle, far, false},
        {circle, sameSizeEllipse, false},
        {sameSizeEllipse, circle, false},
        {line, reversed, false},
        {line, LineShape(RealPoint(0, 0), RealPoint(5, 7)), true},
        {rect, sameRect, true},
        {rect, circle, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        EXPECT_EQ(c.a.NotEquals(c.b), !c.equal);
    }
    // A bare shape equals nothing, not even itself, and is not "not equal" either.
    const Shape bare;
    EXPECT_FALSE(bare.Equals(bare));
    EXPECT_FALSE(bare.NotEquals(circle));
}

TEST(ShapeTest, ScalingAndMovingKeepBoundsInStep) {
    EllipseShape ellipse;
    EXPECT_EQ(ellipse.Bounds(), RealRect(-1000, -1000, 1000, 1000));
    ellipse.ScaleAbout(RealPoint(0, 0), 2.0, 0.5);
    EXPECT_DOUBLE_EQ(ellipse.RadiusX(), 2000.0);
    EXPECT_DOUBLE_EQ(ellipse.RadiusY(), 500.0);
    EXPECT_EQ(ellipse.Bounds(), RealRect(-2000, -500, 2000, 500));

    CircleShape circle(RealPoint(100, 100), 50);
    circle.ScaleAbout(RealPoint(0, 0), 3.0, 7.0); // a circle scales its radius by fx only
    // The centre moves by both factors, from (100, 100) to (300, 700), but the radius becomes 50 *
    // 3 = 150, so x spans 150 to 450 and y 550 to 850.
    EXPECT_EQ(circle.Bounds(), RealRect(150, 550, 450, 850));
    circle.Move(10, -10);
    EXPECT_EQ(circle.Bounds(), RealRect(160, 540, 460, 840));

    LineShape line(RealPoint(0, 10), RealPoint(20, 0));
    line.Move(RealVector(5, 5));
    EXPECT_EQ(line.Bounds(), RealRect(5, 5, 25, 15));
    // New end points keep their order; the bounds span them whichever way the line runs.
    line.SetPoints(RealPoint(40, -3), RealPoint(-8, 12));
    EXPECT_EQ(line.First(), RealPoint(40, -3));
    EXPECT_EQ(line.Second(), RealPoint(-8, 12));
    EXPECT_EQ(line.Bounds(), RealRect(-8, -3, 40, 12));
    EXPECT_TRUE(line.Equals(LineShape(RealPoint(40, -3), RealPoint(-8, 12))));

    // The last two numbers are width and height: the bounds start as 100 to 200 by 100 to 150, and
    // doubling about the fixed corner gives 300 and 200 as the far edges.
    RectangleShape rect(100, 100, 100, 50);
    rect.ScaleAbout(RealPoint(100, 100), 2.0, 2.0);
    EXPECT_EQ(rect.Bounds(), RealRect(100, 100, 300, 200));
}

TEST(ShapeTest, EveryKindReadsBackEqualThroughBothStoredForms) {
    RectangleShape rect(RealPoint(10, 20), RealPoint(3000, 4000));
    CircleShape circle(RealPoint(-5, 6), 77);
    LineShape line(RealPoint(9, 8), RealPoint(-1, -2));
    EllipseShape ellipse(RealPoint(1, 2), 30, 40);
    RegisterShapeKinds();
    for (Shape* shape : {static_cast<Shape*>(&rect), static_cast<Shape*>(&circle),
                         static_cast<Shape*>(&line), static_cast<Shape*>(&ellipse)}) {
        SCOPED_TRACE(shape->Kind());
        const std::string bytes = StoredBytes(*shape);
        // The versioned form does not name its kind, so the reader must already have a shape of
        // the right kind; the form tried further down carries the kind and lets ReadWithKind make
        // the shape.
        auto back = ShapeFactory::Shared().Create(shape->Kind());
        ASSERT_NE(back, nullptr);
        coll::MemoryBinaryStream in(bytes);
        ASSERT_TRUE(back->ReadVersioned(in).IsOk());
        EXPECT_TRUE(back->Equals(*shape));
        EXPECT_EQ(back->Bounds(), shape->Bounds());

        coll::MemoryBinaryStream withKind;
        ASSERT_TRUE(shape->WriteWithKind(withKind).IsOk());
        coll::MemoryBinaryStream kindIn(withKind.Data());
        std::unique_ptr<Shape> made;
        ASSERT_TRUE(Shape::ReadWithKind(kindIn, made).IsOk());
        EXPECT_TRUE(made->Equals(*shape));
    }
    // The version header, then exactly four doubles: minimum then maximum corner.
    const std::string bytes = StoredBytes(rect);
    ASSERT_EQ(bytes.size(), 4 + 4 * sizeof(double));
    // The header takes 4 bytes, so the minimum x is at offset 4 and the maximum y, the fourth
    // double, at 4 + 3 * 8 = 28.
    EXPECT_EQ(DoubleAt(bytes, 4), 10.0);
    EXPECT_EQ(DoubleAt(bytes, 28), 4000.0);
}

// An empty frame rectangle must stay empty across a save: turning it into a real 1 mm square
// would change the saved book.
TEST(ShapeTest, EmptyRectangleStaysEmptyAfterReading) {
    RectangleShape empty;
    const std::string bytes = StoredBytes(empty);
    // Starting from a real 5 by 5 rectangle proves that the emptiness comes from the stored bytes.
    RectangleShape back(0, 0, 5, 5);
    coll::MemoryBinaryStream in(bytes);
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    EXPECT_TRUE(back.Bounds().IsEmpty());
}

// The shape library's status tells success (1) and invalid (0) by its own number while it keeps
// its type; SetCode stays in the library's domain.
TEST(ShapeTest, ShapeErrorJudgesItsOwnNumbers) {
    struct Case {
        uint32_t number;
        bool ok;
        bool valid;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, false, true}}) {
        SCOPED_TRACE(c.number);
        const ShapeError error(c.number);
        // Judging through the base reference shows that code holding just a UT_Error& gets the
        // shape library's answers.
        const UT_Error& judged = error;
        EXPECT_EQ(judged.IsOk(), c.ok);
        EXPECT_EQ(judged.IsValid(), c.valid);
        EXPECT_EQ(error.GetType(), UT_MakeErrorType(UT_ErrorDomain::Shape, c.number));
    }
    ShapeError error(ShapeError::GeometryFailed);
    error.SetCode(ShapeError::Success);
    EXPECT_TRUE(error.IsOk());
    EXPECT_EQ(error, ShapeError(ShapeError::Success));
    // Returned into a plain status only the type code travels.
    const UT_TypedError plain = error;
    EXPECT_FALSE(plain.IsOk());
}

TEST(ShapeTest, BadStoredGeometryGivesStatusAndKeepsShape) {
    const UT_TypedError failed = ShapeError(ShapeError::GeometryFailed);
    Shape bare;
    coll::MemoryBinaryStream out;
    EXPECT_EQ(bare.WriteVersioned(out), failed);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double bad : {nan, inf}) {
        coll::MemoryBinaryStream stored;
        // Two 16-bit header values come first, then the geometry, whose third number is not
        // finite. The circle must keep its old centre and radius.
        stored.Put<int16_t>(0).Put<int16_t>(0).Put(1.0).Put(2.0).Put(bad);
        CircleShape circle(RealPoint(7, 7), 3);
        coll::MemoryBinaryStream in(stored.Data());
        EXPECT_FALSE(circle.ReadVersioned(in).IsOk());
        EXPECT_TRUE(circle.Equals(CircleShape(RealPoint(7, 7), 3)));
    }
    // Truncated, and kinds without a creator.
    RegisterShapeKinds();
    for (const int32_t kind : {0, 4, 6, -1, 1}) {
        coll::MemoryBinaryStream stored;
        stored.Put<int32_t>(kind).Put(1.0);
        coll::MemoryBinaryStream in(stored.Data());
        std::unique_ptr<Shape> made;
        // Whatever the reason for the refusal, the caller sees the same status and a null pointer,
        // never a half-read shape.
        EXPECT_EQ(Shape::ReadWithKind(in, made), failed) << kind;
        EXPECT_EQ(made, nullptr);
    }
}

TEST(ShapeTest, CloneAndCopyRect) {
    const EllipseShape ellipse(RealPoint(1, 1), 5, 6);
    auto clone = ellipse.Clone();
    EXPECT_TRUE(clone->Equals(ellipse));
    EXPECT_EQ(clone->Bounds(), ellipse.Bounds());
    RectangleShape rect;
    rect.CopyRect(RealRect(1, 2, 3, 4));
    EXPECT_EQ(rect.Bounds(), RealRect(1, 2, 3, 4));
    // A bare shape cannot be cloned and gives null, whereas Copy below still returns a shape of
    // kind Bare.
    EXPECT_EQ(Shape().Clone(), nullptr);

    UT_ReferenceResolver resolver;
    EXPECT_TRUE(ellipse.Copy(resolver)->Equals(ellipse));
    EXPECT_EQ(Shape().Copy(resolver)->Kind(), Shape::Bare);
}

TEST(ShapeTest, ShapeListsOwnTheirShapes) {
    ShapeList list;
    {
        const RectangleShape rect(0, 0, 10, 10);
        const LineShape line(RealPoint(1, 1), RealPoint(2, 2));
        list.Append(rect);
        list.Append(line);
    } // the list keeps copies
    ShapeList copy = list;
    list.RemoveAt(0);
    // Removing the first shape moved the line down to index 0, so index 1 is now past the end.
    // RemoveAt throws there, while At answers null.
    EXPECT_THROW(list.RemoveAt(1), coll::BoundsError);
    EXPECT_EQ(list.Count(), 1u);
    ShapeListIterator shapes(copy);
    std::vector<int32_t> kinds;
    while (const Shape* shape = shapes.Next()) {
        kinds.push_back(shape->Kind());
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{Shape::Rectangle, Shape::Line}));
    EXPECT_TRUE(copy.At(1)->Equals(LineShape(RealPoint(1, 1), RealPoint(2, 2))));
    EXPECT_EQ(copy.At(2), nullptr);
}

// A shape that counts its living copies, to see which ones a list deletes.
class CountedShape : public Shape {
public:
    explicit CountedShape(int& alive) : Shape(Shape::Circle), alive_(alive) { ++alive_; }
    ~CountedShape() override { --alive_; }
    // Builds the new shape through the counting constructor; the implicit copy constructor would
    // skip the increment while the destructor still subtracted one.
    std::unique_ptr<Shape> Clone() const override { return std::make_unique<CountedShape>(alive_); }

private:
    int& alive_;
};

TEST(ShapeTest, ShapeListResetKeepsRoomAndDestroyFreesIt) {
    int alive = 0;
    const CountedShape circle(alive);
    ShapeList list;
    for (int i = 0; i < 70; ++i) {
        list.Append(RectangleShape(0, 0, i, i));
        list.Append(circle);
    }
    // The list holds 70 counted clones, and `circle` itself makes 71. After Reset or Destroy only
    // `circle` may remain.
    EXPECT_EQ(alive, 71);

    list.Reset();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), ShapeList::kGrowth);

    list.Append(circle);
    list.Append(RectangleShape(0, 0, 5, 5));
    list.Destroy();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Capacity(), 0u);
    EXPECT_EQ(list.At(0), nullptr);
    // A destroyed list is still a list: it takes shapes again.
    list.Append(RectangleShape(0, 0, 5, 5));
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list.At(0)->Kind(), Shape::Rectangle);
}

} // namespace
