#pragma once

#include "Book/Items/PageItem.h"
#include "Book/Items/ShapeItemInterface.h"
#include "GraphicSupport/RealRect.h"
#include "Shape/Shape.h"

#include <cstdint>
#include <memory>

// A page item that is only a drawn shape (rectangle, circle, line or ellipse), drawn with the
// item's own style; it owns its shape and takes part in no flow. Made without a shape by the
// item factory (the shape is then read) or by the views (which then give it one).
//
// Its bounds are the shape's, widened to at least kMinimumExtent right and down from the
// minimum corner, so that a straight or hairline shape can still be hit and framed.
//
// Stored contents: the shape's kind (int32), then its geometry. An item without a shape has
// nothing to store and fails to write; a stored kind the shape factory cannot make, or geometry
// that does not read whole, fails the read.
class ShapeItem : public PageItem, public ShapeItemInterface {
public:
    static constexpr int32_t kKind = 4;
    static constexpr double kMinimumExtent = 1000.0;

    ShapeItem() = default;
    explicit ShapeItem(std::unique_ptr<Shape> shape) : shape_(std::move(shape)) {}
    ShapeItem(const ShapeItem& source, UT_ReferenceResolver& context);

    // The item factory's creator of kind 4.
    static std::unique_ptr<PageItem> Create(int32_t kind);

    // ShapeItemInterface
    Shape* GetShape() override { return shape_.get(); }
    const Shape* GetShape() const override { return shape_.get(); }

    // PageItemInterface: without a shape the item has no geometry, and leaves the bounds given.
    int32_t GetKind() const override { return kKind; }
    void GetBounds(RectangleShape& bounds) const override;
    void GetBoundsXYWH(double& x, double& y, double& width, double& height) const override;
    bool ContainsPoint(const RealPoint& point) const override;
    // A line is laid from the target's minimum corner to its maximum; other shapes are moved and
    // scaled onto it.
    bool FitToShape(const RectangleShape& target) override;
    // Both refused while locked (AdoptShape then deletes the shape given). SetShape takes a copy
    // and refuses a shape that makes none (a bare shape).
    bool SetShape(const Shape& shape) override;
    bool AdoptShape(std::unique_ptr<Shape> shape) override;
    // Refused while locked or without a shape.
    bool Move(const RealVector& offset) override;
    bool Scale(const RealPoint& origin, double xFactor, double yFactor) override;
    UT_TypedError Accept(PageItemVisitor& visitor) override;

    // PageItem
    std::unique_ptr<PageItem> NewItemCopy(UT_ReferenceResolver& context) const override;
    // Another shape item with an equal shape (or, like this one, none).
    bool IsEqual(const PageItem& other) const override;
    UT_TypedError ReadContents(coll::BinaryInStream& in) override;
    UT_TypedError WriteContents(coll::BinaryOutStream& out, bool inPlace) override;
    // Nothing to draw without a shape.
    UT_TypedError RenderContents(PageRenderer& renderer) override;

private:
    // The shape's bounds with the minimum extent; callers check for a shape first.
    RealRect ItemBounds() const;

    std::unique_ptr<Shape> shape_;
};
