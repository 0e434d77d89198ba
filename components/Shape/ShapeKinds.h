/*
 * Gives the four concrete geometries behind the Shape interface. A rectangle is nothing but its
 * RealRect, which doubles as its bounds, while circles, lines and ellipses store their defining
 * values beside a cached bounds_ that Bounds() hands back as it is. Of the four, the rectangle
 * alone overrides IntersectPath and Draw; the others keep what Shape does there.
 */
#pragma once

#include "Shape/Shape.h"
#include "Utility/UT_IntRect.h"

// The four kinds of shape. Lengths are micrometres; circles, lines and ellipses keep their
// bounds up to date after every change and after reading.

class RectangleShape : public Shape {
public:
    // The empty rectangle.
    RectangleShape() : Shape(Rectangle) {}
    // The bounding rectangle of two points.
    RectangleShape(const RealPoint& p, const RealPoint& q) : Shape(Rectangle), rect_(p, q) {}
    // Takes an origin and a size, whereas the four numbers of RealRect are two corners: (1000, 0,
    // 4000, 800) here holds the rectangle from (1000, 0) to (5000, 800).
    RectangleShape(double x, double y, double width, double height)
        : Shape(Rectangle), rect_(x, y, x + width, y + height) {}
    explicit RectangleShape(const RealRect& rect) : Shape(Rectangle), rect_(rect) {}
    // ShapeList stores rectangles by value and relies on this copy. Declaring the copy operations
    // also means that no move operations are generated, so moving a rectangle copies it.
    RectangleShape(const RectangleShape&) = default;
    RectangleShape& operator=(const RectangleShape&) = default;

    const RealRect& Rect() const { return rect_; }
    void SetRect(const RealRect& rect) { rect_ = rect; }

    bool Equals(const Shape& other) const override;
    bool NotEquals(const Shape& other) const override { return !Equals(other); }
    int32_t IntersectPath(const ShapeOutline& path, CrossingList& crossings) const override;
    // Shifting the one rectangle is enough, as there are no separate bounds to refresh.
    void Move(const RealVector& v) override { rect_ += v; }
    void Move(double dx, double dy) override { rect_.Offset(dx, dy); }
    void ScaleAbout(const RealPoint& q, double fx, double fy) override;
    RealRect Bounds() const override { return rect_; }
    std::unique_ptr<Shape> Clone() const override;
    void GiveGeometry(ShapeGeometryReceiver& receiver, int32_t n) const override;
    void Draw(WU_DeviceContext& context) const override;
    void GiveValues(ShapeValueReceiver& receiver) const override;
    bool ReadGeometry(coll::BinaryInStream& in) override;
    bool WriteGeometry(coll::BinaryOutStream& out) const override;

    UT_IntRect ToDeviceRect(const WU_DeviceContext& context) const;
    // The device corners may come in any order: the same two corners swapped give an equal shape.
    // The conversion can fail, so the result has to be looked at.
    [[nodiscard]] UT_TypedError FromDeviceRect(const WU_DeviceContext& context, UT_IntRect rect);

private:
    RealRect rect_;
};

class CircleShape : public Shape {
public:
    // In micrometres, so the default circle is 2 mm across.
    static constexpr double kDefaultRadius = 1000.0;

    CircleShape() : CircleShape(RealPoint(), kDefaultRadius) {}
    CircleShape(const RealPoint& centre, double radius);

    const RealPoint& Centre() const { return centre_; }
    double Radius() const { return radius_; }

    bool Equals(const Shape& other) const override;
    bool NotEquals(const Shape& other) const override { return !Equals(other); }
    void Move(const RealVector& v) override;
    // Forwards to the vector form, so the shift and the matching bounds update live in one place.
    void Move(double dx, double dy) override { Move(RealVector(dx, dy)); }
    void ScaleAbout(const RealPoint& q, double fx, double fy) override;
    RealRect Bounds() const override { return bounds_; }
    std::unique_ptr<Shape> Clone() const override;
    void GiveGeometry(ShapeGeometryReceiver& receiver, int32_t n) const override;
    void GiveValues(ShapeValueReceiver& receiver) const override;
    bool ReadGeometry(coll::BinaryInStream& in) override;
    bool WriteGeometry(coll::BinaryOutStream& out) const override;

private:
    // Has to run after each change to centre_ or radius_, because Bounds() returns the cached
    // rectangle without recomputing it. For centre (5000, 5000) and radius 1000 the bounds are
    // (4000, 4000) to (6000, 6000).
    void UpdateBounds();

    RealPoint centre_;
    double radius_;
    RealRect bounds_;
};

class LineShape : public Shape {
public:
    LineShape() : LineShape(RealPoint(), RealPoint(1000.0, 1000.0)) {}
    LineShape(const RealPoint& first, const RealPoint& second);

    const RealPoint& First() const { return first_; }
    const RealPoint& Second() const { return second_; }
    // Both end points, in order; the bounds follow. The shape stays the same object (its
    // identity and its handles' counts are kept).
    void SetPoints(const RealPoint& first, const RealPoint& second);

    bool Equals(const Shape& other) const override;
    bool NotEquals(const Shape& other) const override { return !Equals(other); }
    void Move(const RealVector& v) override;
    void Move(double dx, double dy) override { Move(RealVector(dx, dy)); }
    void ScaleAbout(const RealPoint& q, double fx, double fy) override;
    RealRect Bounds() const override { return bounds_; }
    std::unique_ptr<Shape> Clone() const override;
    void GiveGeometry(ShapeGeometryReceiver& receiver, int32_t n) const override;
    void GiveValues(ShapeValueReceiver& receiver) const override;
    bool ReadGeometry(coll::BinaryInStream& in) override;
    bool WriteGeometry(coll::BinaryOutStream& out) const override;

private:
    // Reads both end points, so both have to be assigned before this is called.
    void UpdateBounds() { bounds_.SetBounds(first_, second_); }

    // The order of the end points is kept here; bounds_ cannot tell which end came first.
    RealPoint first_;
    RealPoint second_;
    RealRect bounds_;
};

class EllipseShape : public Shape {
public:
    EllipseShape() : EllipseShape(RealPoint(), 1000.0, 1000.0) {}
    EllipseShape(const RealPoint& centre, double rx, double ry);

    const RealPoint& Centre() const { return centre_; }
    double RadiusX() const { return rx_; }
    double RadiusY() const { return ry_; }

    bool Equals(const Shape& other) const override;
    bool NotEquals(const Shape& other) const override { return !Equals(other); }
    void Move(const RealVector& v) override;
    void Move(double dx, double dy) override { Move(RealVector(dx, dy)); }
    void ScaleAbout(const RealPoint& q, double fx, double fy) override;
    RealRect Bounds() const override { return bounds_; }
    std::unique_ptr<Shape> Clone() const override;
    void GiveGeometry(ShapeGeometryReceiver& receiver, int32_t n) const override;
    void GiveValues(ShapeValueReceiver& receiver) const override;
    bool ReadGeometry(coll::BinaryInStream& in) override;
    bool WriteGeometry(coll::BinaryOutStream& out) const override;

private:
    // As in CircleShape, whatever alters the centre or either radius must call this before
    // Bounds() is used again.
    void UpdateBounds();

    RealPoint centre_;
    double rx_;
    double ry_;
    RealRect bounds_;
};
