// Shape items: bounds widened to the minimum extent, fitting, the lock, the stored form and its
// damaged variants, drawing, equality and copies.

#include "Book/Items/ShapeItem.h"
#include "Book/Items/ItemFactory.h"
#include "Book/Items/PageItemVisitor.h"
#include "Graphic/RecordingPageRenderer.h"
#include "PageItemTesting.h"
#include "Shape/ShapeError.h"
#include "Style/Style.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using booktest::BoxItem;
using booktest::RecordBytes;
using booktest::StoredBytes;

// Follows a shape item from its geometry through the lock, storage, drawing and copying. The item
// owns one shape or none, and most tests look at that shape through GetShape after calling the
// item, to see whether it was replaced, changed in place or left alone. Widened bounds are worked
// out for answers and hits alone and do not alter the shape. The fixture registers the kinds
// first, which the factory and the stored form depend on.
class ShapeItemTest : public booktest::PageItemFixture {};

TEST_F(ShapeItemTest, BoundsAreAtLeastTheMinimumExtent) {
    // The minimum extent is 1000 with a tolerance of 0.1, and a thin side grows from its minimum
    // edge, not about its middle. The flat line at 500 becomes 500 to 1500, and the circle's -100
    // to 100 becomes -100 to 900. A width of 999.95 is near enough and stays, while 999.8 from 10
    // grows to 1010.
    const struct {
        const char* name;
        std::shared_ptr<Shape> shape;
        RealRect bounds;
    } cases[] = {
        {"horizontal line", std::make_shared<LineShape>(RealPoint(0, 500), RealPoint(4000, 500)),
         RealRect(0, 500, 4000, 1500)},
        {"line drawn up and left",
         std::make_shared<LineShape>(RealPoint(4000, 3000), RealPoint(0, 500)),
         RealRect(0, 500, 4000, 3000)},
        {"within the tolerance of the extent", std::make_shared<RectangleShape>(0, 0, 999.95, 2000),
         RealRect(0, 0, 999.95, 2000)},
        {"just thinner", std::make_shared<RectangleShape>(10, 0, 999.8, 2000),
         RealRect(10, 0, 1010, 2000)},
        {"small circle", std::make_shared<CircleShape>(RealPoint(0, 0), 100),
         RealRect(-100, -100, 900, 900)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The item gets a clone, so the row's shape remains as the reference for the last check.
        const ShapeItem item(row.shape->Clone());
        RectangleShape bounds;
        item.GetBounds(bounds);
        EXPECT_EQ(bounds.Rect(), row.bounds);
        double x = 0, y = 0, w = 0, h = 0;
        item.GetBoundsXYWH(x, y, w, h);
        // The second form gives corner and size, so it has to be turned back into corners to be
        // compared.
        EXPECT_EQ(RealRect(x, y, x + w, y + h), row.bounds);
        EXPECT_EQ(item.GetShape()->Bounds(), row.shape->Bounds()); // the shape stays as it was
    }
}

TEST_F(ShapeItemTest, PointsAreHitInTheWidenedBounds) {
    const ShapeItem line(std::make_unique<LineShape>(RealPoint(0, 500), RealPoint(4000, 500)));
    // The point lies 700 away from the line itself but inside the widened bounds, 500 to 1500. The
    // next check takes the far corner, so the edges count as inside.
    EXPECT_TRUE(line.ContainsPoint(RealPoint(2000, 1200)));
    EXPECT_TRUE(line.HitTest(4000, 1500));
    EXPECT_FALSE(line.ContainsPoint(RealPoint(2000, 1600)));

    // Without a shape there is no geometry: nothing is hit, bounds are left as given.
    const ShapeItem empty;
    EXPECT_FALSE(empty.ContainsPoint(RealPoint(0, 0)));
    RectangleShape bounds(1, 2, 3, 4);
    empty.GetBounds(bounds);
    // The shape was given as corner and size, so (1, 2)-(4, 6) is just what was passed in.
    EXPECT_EQ(bounds.Rect(), RealRect(1, 2, 4, 6));
}

TEST_F(ShapeItemTest, FitToShapeLaysALineAcrossTheTarget) {
    const RectangleShape target(RealPoint(100, 100), RealPoint(300, 200));
    // The line runs against the target's diagonal, its first point right of the second. Fitting
    // drops that direction: the first point goes to the target's minimum corner and the second to
    // its maximum.
    ShapeItem line(std::make_unique<LineShape>(RealPoint(900, 50), RealPoint(10, 700)));
    const Shape* before = line.GetShape();
    ASSERT_TRUE(line.FitToShape(target));
    const auto* fitted = dynamic_cast<const LineShape*>(line.GetShape());
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted, before); // the item's own line, its points set in place
    EXPECT_EQ(fitted->Bounds(), target.Rect());
    EXPECT_EQ(fitted->First(), RealPoint(100, 100));
    EXPECT_EQ(fitted->Second(), RealPoint(300, 200));

    // Other shapes are moved and scaled onto the target.
    ShapeItem box(std::make_unique<RectangleShape>(0, 0, 2000, 4000));
    // The box of 2000 by 4000 goes onto 4000 by 2000, so it is moved by 1000 both ways and scaled
    // by 2 and 0.5.
    const RectangleShape large(RealPoint(1000, 1000), RealPoint(5000, 3000));
    ASSERT_TRUE(box.FitToShape(large));
    EXPECT_EQ(box.GetShape()->Bounds(), large.Rect());
}

TEST_F(ShapeItemTest, ALockedItemKeepsItsShape) {
    ShapeItem item(std::make_unique<RectangleShape>(0, 0, 2000, 2000));
    (void)item.SetLocked(true);
    const RectangleShape other(5000, 5000, 3000, 3000);
    EXPECT_FALSE(item.Move(RealVector(10, 10)));
    EXPECT_FALSE(item.Scale(RealPoint(0, 0), 2, 2));
    EXPECT_FALSE(item.FitToShape(other));
    EXPECT_FALSE(item.SetShape(other));
    EXPECT_FALSE(item.AdoptShape(std::make_unique<CircleShape>())); // deleted, not leaked
    EXPECT_EQ(item.GetShape()->Bounds(), RealRect(0, 0, 2000, 2000));

    ShapeItem line(std::make_unique<LineShape>());
    (void)line.SetLocked(true);
    // A line is fitted by setting its points, a separate path from moving and scaling, so the lock
    // has to hold there as well.
    EXPECT_FALSE(line.FitToShape(other));

    (void)item.SetLocked(false);
    EXPECT_TRUE(item.Move(RealVector(10, 20)));
    EXPECT_TRUE(item.Scale(RealPoint(10, 20), 2, 0.5));
    // The move gives (10, 20)-(2010, 2020). Scaling about its own corner keeps that corner and
    // makes the size 4000 by 1000.
    EXPECT_EQ(item.GetShape()->Bounds(), RealRect(10, 20, 4010, 1020));
    EXPECT_TRUE(item.SetShape(other));
    // SetShape stores a copy and leaves the caller's shape alone, while AdoptShape takes over the
    // object it is given.
    EXPECT_NE(item.GetShape(), &other);
    EXPECT_EQ(item.GetShape()->Bounds(), other.Rect());
    EXPECT_FALSE(item.SetShape(Shape())); // a bare shape makes no copy
    EXPECT_TRUE(item.AdoptShape(std::make_unique<EllipseShape>()));
    EXPECT_EQ(item.GetShape()->Kind(), Shape::Ellipse);

    ShapeItem empty;
    EXPECT_FALSE(empty.Move(RealVector(1, 1)));
    EXPECT_FALSE(empty.Scale(RealPoint(0, 0), 2, 2));
}

TEST_F(ShapeItemTest, AStoredEllipseComesBackThroughTheFactory) {
    PageItemInlineRef holder(
        new ShapeItem(std::make_unique<EllipseShape>(RealPoint(100, 200), 300, 400)));
    // The stored shape is its kind, 5 for an ellipse, followed by the centre and the two radii as
    // doubles.
    const std::string contents =
        RecordBytes().Put(int32_t{5}).Put(100.0).Put(200.0).Put(300.0).Put(400.0).Data();
    const std::string record = StoredBytes(*holder);
    EXPECT_NE(record.find(contents), std::string::npos);

    // The item's own record was searched above; here the reference is stored, so that an empty one
    // can create the right kind of item on reading.
    const std::string bytes = StoredBytes(holder);
    coll::MemoryBinaryStream in(bytes);
    PageItemInlineRef back;
    ASSERT_TRUE(back.ReadVersioned(in).IsOk());
    EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
    auto* item = dynamic_cast<ShapeItem*>(back.Get());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetShape(), nullptr);
    EXPECT_EQ(item->GetShape()->Kind(), Shape::Ellipse);
    EXPECT_TRUE(item->IsEqual(*holder));
    // Equal bytes after a second write also cover the fields of the base item.
    EXPECT_EQ(StoredBytes(back), bytes);
}

TEST_F(ShapeItemTest, DamagedShapeRecordsFailToRead) {
    const ShapeItem good(std::make_unique<RectangleShape>(0, 0, 10, 20));
    const std::string rect = RecordBytes().Put(0.0).Put(0.0).Put(10.0).Put(20.0).Data();
    const double inf = std::numeric_limits<double>::infinity();
    // ReadContents is called directly, so these records start at the shape kind with no version
    // before it. The kinds 0, 4, 6 and -1 come with complete geometry and must be refused for the
    // kind alone. The infinite value has the right length, so nothing but a check of the value can
    // stop it.
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"bare kind", RecordBytes().Put(int32_t{0}).Raw(rect).Data()},
        {"no kind 4", RecordBytes().Put(int32_t{4}).Raw(rect).Data()},
        {"kind past the table", RecordBytes().Put(int32_t{6}).Raw(rect).Data()},
        {"negative kind", RecordBytes().Put(int32_t{-1}).Raw(rect).Data()},
        {"geometry cut short", RecordBytes().Put(int32_t{1}).Raw(rect.substr(0, 20)).Data()},
        {"no geometry", RecordBytes().Put(int32_t{2}).Data()},
        {"kind cut short", std::string("\x01\x00", 2)},
        {"geometry not finite",
         RecordBytes().Put(int32_t{1}).Put(0.0).Put(inf).Put(1.0).Put(1.0).Data()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        coll::MemoryBinaryStream in(row.contents);
        ShapeItem item;
        EXPECT_FALSE(item.ReadContents(in).IsOk());
        // The shape must not be set until all of it has been read and accepted. The item then
        // counts as empty, and drawing it succeeds without a call.
        EXPECT_EQ(item.GetShape(), nullptr);
        RecordingPageRenderer renderer;
        EXPECT_TRUE(item.Render(renderer).IsOk());
        EXPECT_TRUE(renderer.calls.empty());
    }

    // An item without a shape refuses to be stored rather than leave an unreadable record.
    ShapeItem empty;
    coll::MemoryBinaryStream out;
    EXPECT_EQ(empty.WriteContents(out, false), ShapeError(ShapeError::GeometryFailed));
    // The missing shape has to be noticed before the first byte goes out.
    EXPECT_TRUE(out.Data().empty());
}

// Records the style a shape is drawn with.
class StyleRecorder : public RecordingPageRenderer {
public:
    void DrawShape(Shape& shape, const Style* style) override {
        // The base still records the call, so the test can check the list as well as the style.
        RecordingPageRenderer::DrawShape(shape, style);
        drawnWith = style;
    }
    const Style* drawnWith = nullptr;
};

TEST_F(ShapeItemTest, TheShapeIsDrawnWithTheItemsStyle) {
    ShapeItem item(std::make_unique<RectangleShape>(0, 0, 2000, 1000));
    // The item's name and the style's name must match, or the item has no own style to draw with.
    item.SetName("Fill");
    ASSERT_TRUE(item.AddStyle(std::make_unique<Style>("Fill", nullptr, "")).IsOk());
    StyleRecorder renderer;
    ASSERT_TRUE(item.Render(renderer).IsOk());
    ASSERT_EQ(renderer.calls.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this tests for a
    // prefix.
    EXPECT_EQ(renderer.calls[0].rfind("DrawShape", 0), 0u) << renderer.calls[0];
    EXPECT_EQ(renderer.drawnWith, item.GetOwnStyle());
    // Without this check two null pointers would pass the comparison above.
    EXPECT_NE(renderer.drawnWith, nullptr);
}

TEST_F(ShapeItemTest, EqualityCopiesAndTheVisitor) {
    const ShapeItem a(std::make_unique<RectangleShape>(0, 0, 10, 20));
    const ShapeItem b(std::make_unique<RectangleShape>(0, 0, 10, 20));
    const ShapeItem c(std::make_unique<RectangleShape>(0, 0, 10, 30));
    // The same rectangle in another kind of item, so equality has to look at the kind and not just
    // at the geometry.
    const BoxItem box(0, 0, 10, 20);
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(c));
    EXPECT_FALSE(a.IsEqual(box));
    EXPECT_FALSE(a.IsEqual(ShapeItem()));
    EXPECT_TRUE(ShapeItem().IsEqual(ShapeItem()));

    const std::unique_ptr<PageItemInterface> copy = a.Clone();
    auto* shapeCopy = dynamic_cast<ShapeItem*>(copy.get());
    ASSERT_NE(shapeCopy, nullptr);
    EXPECT_NE(shapeCopy->GetShape(), a.GetShape());
    EXPECT_TRUE(shapeCopy->IsEqual(a));
    // This is the kind of the item, numbered apart from the shape kinds, where 4 does not exist.
    EXPECT_EQ(shapeCopy->GetKind(), 4);
    EXPECT_FALSE(shapeCopy->IsFrame());

    struct Visitor : PageItemVisitor {
        UT_TypedError VisitTextFrame(TextFrameItemInterface&) override { return Fail(); }
        UT_TypedError VisitImageFrame(ImageFrameItemInterface&) override { return Fail(); }
        UT_TypedError VisitShape(ShapeItemInterface& item) override {
            shape = &item;
            return UT_TypedError::Ok();
        }
        UT_TypedError VisitGroupMember(PageItemInterface&) override { return Fail(); }
        UT_TypedError VisitGroup(GroupItemInterface&) override { return Fail(); }
        // A wrong visit is reported here as a test failure and still returns success, so the
        // result of Accept alone would not show it.
        UT_TypedError Fail() {
            ADD_FAILURE();
            return UT_TypedError::Ok();
        }
        ShapeItemInterface* shape = nullptr;
    } visitor;
    EXPECT_TRUE(shapeCopy->Accept(visitor).IsOk());
    EXPECT_EQ(visitor.shape, shapeCopy);

    const std::unique_ptr<PageItem> made = ItemFactory::Shared().Create(ShapeItem::kKind);
    ASSERT_NE(dynamic_cast<ShapeItem*>(made.get()), nullptr);
    // The factory makes an item without a shape; the shape comes later, from reading its contents
    // or from a setter.
    EXPECT_EQ(dynamic_cast<ShapeItem*>(made.get())->GetShape(), nullptr);
}

} // namespace
