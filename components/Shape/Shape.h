#pragma once

#include "FileStorage/RegisteredObject.h"
#include "GraphicSupport/RealRect.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/SharedCount.h"
#include "Utility/UT_FactoryTable.h"

#include <cstdint>
#include <memory>

class CrossingList;
class ShapeOutline;
class UT_ReferenceResolver;
class WU_DeviceContext;
class RectangleShape;

// Receives a shape's geometry by kind, with a caller's number passed through (editing and
// hit-testing of items use it).
class ShapeGeometryReceiver {
public:
    virtual ~ShapeGeometryReceiver() = default;
    virtual void Rectangle(const RectangleShape& shape, int32_t n) = 0;
    virtual void Circle(const RealPoint& centre, const double& radius, int32_t n) = 0;
    virtual void Ellipse(const RealPoint& centre, const double& rx, const double& ry,
                         int32_t n) = 0;
    virtual void Line(const RealPoint& first, const RealPoint& second, int32_t n) = 0;
};

// Receives a shape's geometry by kind as plain values (drawing of shape items uses it).
class ShapeValueReceiver {
public:
    virtual ~ShapeValueReceiver() = default;
    virtual void Rectangle(const double& x, const double& y, const double& width,
                           const double& height) = 0;
    virtual void Ellipse(const RealPoint& centre, const double& rx, const double& ry) = 0;
    virtual void Circle(const RealPoint& centre, const double& radius) = 0;
    virtual void Line(const RealPoint& first, const RealPoint& second) = 0;
};

// The geometry of a frame or of a drawn shape, in micrometres. Shapes are registered, shared
// through persistent references and stored as their kind's geometry behind a version header.
// A bare Shape (kind 0) is only the target a reference makes before reading; it has no geometry
// and refuses to be read or written.
class Shape : public PersistentObject, public Registration<Shape>, public SharedCount {
public:
    enum Kind : int32_t { Bare = 0, Rectangle = 1, Circle = 2, Line = 3, Ellipse = 5 };

    explicit Shape(int32_t kind = Bare) : kind_(kind) {}
    // A copy made while copying a graph: references to `source` are redirected to this one.
    Shape(const Shape& source, UT_ReferenceResolver& resolver);
    ~Shape() override = default;

    int32_t Kind() const { return kind_; }

    virtual bool Equals(const Shape&) const { return false; }
    virtual bool NotEquals(const Shape&) const { return false; }
    // Fills `crossings` with where the outline crosses the shape's edge; the count added.
    virtual int32_t IntersectPath(const ShapeOutline&, CrossingList&) const { return 0; }
    virtual void Move(const RealVector&) {}
    virtual void Move(double, double) {}
    virtual void ScaleAbout(const RealPoint&, double, double) {}
    virtual RealRect Bounds() const { return RealRect(); }
    virtual std::unique_ptr<Shape> Clone() const { return nullptr; }
    // A copy of the shape's class made while copying a graph (persistent references copy
    // their targets through this): references to this shape are redirected to the copy.
    std::unique_ptr<Shape> Copy(UT_ReferenceResolver& resolver) const;
    virtual void GiveGeometry(ShapeGeometryReceiver&, int32_t) const {}
    virtual void Draw(WU_DeviceContext&) const {}
    virtual void GiveValues(ShapeValueReceiver&) const {}
    // The geometry alone, without version or kind; false when the shape has none or the
    // stream failed.
    virtual bool ReadGeometry(coll::BinaryInStream&) { return false; }
    virtual bool WriteGeometry(coll::BinaryOutStream&) const { return false; }

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    // Replaces a rectangle's rectangle; other kinds are left alone.
    void CopyRect(const RealRect& rect);

    // The form shape items use: the kind (int32), then the geometry.
    [[nodiscard]] UT_TypedError WriteWithKind(coll::BinaryOutStream& out) const;
    // A new shape of the stored kind, or none with a status.
    [[nodiscard]] static UT_TypedError ReadWithKind(coll::BinaryInStream& in,
                                                    std::unique_ptr<Shape>& shape);

    static int32_t NoOutline(const void*) { return 0; }

protected:
    Shape(const Shape&) = default;

private:
    int32_t kind_;
};

using ShapeFactory = UT_FactoryTable<Shape>;

// Fills the shape factory with the four kinds; idempotent.
void RegisterShapeKinds();
