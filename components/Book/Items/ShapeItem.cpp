/*
 * Gives a page item a single owned shape and passes geometry, drawing and storage on to it. Bounds
 * and point tests share one widened rectangle, while moving, scaling, drawing and storing use the
 * shape itself. The shape may be missing, so methods that use it check for null first, and the
 * lock is checked before the shape is changed by an edit.
 */
#include "Book/Items/ShapeItem.h"

#include "Book/Items/PageItemVisitor.h"
#include "Graphic/PageRenderer.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Shape/ShapeError.h"
#include "Shape/ShapeKinds.h"

// The shape is cloned, so the copy and its source can be edited apart.
ShapeItem::ShapeItem(const ShapeItem& source, UT_ReferenceResolver& context)
    : PageItem(source, context),
      shape_(source.shape_ != nullptr ? source.shape_->Clone() : nullptr) {}

std::unique_ptr<PageItem> ShapeItem::Create(int32_t) {
    return std::make_unique<ShapeItem>();
}

RealRect ShapeItem::ItemBounds() const {
    RealRect bounds = shape_->Bounds();
    RealPoint min = bounds.min;
    RealPoint max = bounds.max;
    bool widened = false;
    // A level line from (0, 0) to (5000, 0) gets the bounds (0, 0) to (5000, 1000). The tolerance
    // leaves alone an extent that misses the minimum only by rounding. The shape itself is not
    // altered.
    if (max.x - min.x < kMinimumExtent - kGeometryTolerance) {
        max.x = min.x + kMinimumExtent;
        widened = true;
    }
    if (max.y - min.y < kMinimumExtent - kGeometryTolerance) {
        max.y = min.y + kMinimumExtent;
        widened = true;
    }
    if (widened) {
        bounds.SetBounds(min, max);
    }
    return bounds;
}

void ShapeItem::GetBounds(RectangleShape& bounds) const {
    if (shape_ != nullptr) {
        bounds.SetRect(ItemBounds());
    }
}

void ShapeItem::GetBoundsXYWH(double& x, double& y, double& width, double& height) const {
    if (shape_ == nullptr) {
        return;
    }
    const RealRect bounds = ItemBounds();
    x = bounds.min.x;
    y = bounds.min.y;
    width = bounds.max.x - bounds.min.x;
    height = bounds.max.y - bounds.min.y;
}

bool ShapeItem::ContainsPoint(const RealPoint& point) const {
    return shape_ != nullptr && ItemBounds().Contains(point);
}

bool ShapeItem::FitToShape(const RectangleShape& target) {
    // A level or upright line has no extent in one direction, and no scale factor could stretch it
    // to a rectangle's corners, so lines have their end points set instead. This path does not go
    // through the base method and so checks the lock itself.
    if (shape_ == nullptr || shape_->Kind() != Shape::Line) {
        return PageItem::FitToShape(target);
    }
    if (IsLocked()) {
        return false;
    }
    // The line runs from corner to corner of the rectangle, as the same shape.
    static_cast<LineShape&>(*shape_).SetPoints(target.Rect().min, target.Rect().max);
    return true;
}

bool ShapeItem::SetShape(const Shape& shape) {
    if (IsLocked()) {
        return false;
    }
    // The clone is made before the old shape is let go, so a refused shape leaves the item as it
    // was.
    std::unique_ptr<Shape> copy = shape.Clone();
    if (copy == nullptr) {
        return false;
    }
    shape_ = std::move(copy);
    return true;
}

bool ShapeItem::AdoptShape(std::unique_ptr<Shape> shape) {
    if (IsLocked()) {
        return false;
    }
    // A null pointer is accepted too and leaves the item without a shape.
    shape_ = std::move(shape);
    return true;
}

bool ShapeItem::Move(const RealVector& offset) {
    if (shape_ == nullptr || IsLocked()) {
        return false;
    }
    shape_->Move(offset);
    // Runs after the shape has moved, so that connections are updated against the new geometry.
    UpdateConnections();
    return true;
}

bool ShapeItem::Scale(const RealPoint& origin, double xFactor, double yFactor) {
    if (shape_ == nullptr || IsLocked()) {
        return false;
    }
    shape_->ScaleAbout(origin, xFactor, yFactor);
    UpdateConnections();
    return true;
}

UT_TypedError ShapeItem::Accept(PageItemVisitor& visitor) {
    (void)visitor.VisitShape(*this);
    return UT_TypedError::Ok();
}

std::unique_ptr<PageItem> ShapeItem::NewItemCopy(UT_ReferenceResolver& context) const {
    return std::make_unique<ShapeItem>(*this, context);
}

bool ShapeItem::IsEqual(const PageItem& other) const {
    const auto* item = dynamic_cast<const ShapeItem*>(&other);
    // The kind test also turns away a derived class that reports another kind. Only the shapes are
    // compared here, not names or styles.
    if (item == nullptr || other.GetKind() != kKind) {
        return false;
    }
    const Shape* theirs = item->shape_.get();
    if (shape_ == nullptr || theirs == nullptr) {
        return shape_ == nullptr && theirs == nullptr;
    }
    return shape_->Equals(*theirs);
}

UT_TypedError ShapeItem::ReadContents(coll::BinaryInStream& in) {
    // Reading into a local keeps the present shape when the stored one fails to read.
    std::unique_ptr<Shape> shape;
    const UT_TypedError status = Shape::ReadWithKind(in, shape);
    if (status.IsOk()) {
        shape_ = std::move(shape);
    }
    return status;
}

UT_TypedError ShapeItem::WriteContents(coll::BinaryOutStream& out, bool) {
    // Nothing is written: a kind with no geometry behind it would make a book that cannot be
    // read back.
    if (shape_ == nullptr) {
        return ShapeError(ShapeError::GeometryFailed);
    }
    return shape_->WriteWithKind(out);
}

UT_TypedError ShapeItem::RenderContents(PageRenderer& renderer) {
    if (shape_ != nullptr) {
        // The own style is null for an unnamed item and is handed on as it is.
        renderer.DrawShape(*shape_, GetOwnStyle());
    }
    return UT_TypedError::Ok();
}
