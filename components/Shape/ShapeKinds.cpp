/*
 * Gives the rectangle, circle, line and ellipse their comparison, copying, scaling and storage,
 * and passes their geometry to receivers. The circle, line and ellipse keep bounds beside their
 * geometry, so code that changes a centre, radius or end point has to refresh them afterwards.
 * Reading fills temporaries and commits them together once they have arrived and are finite, and
 * each read takes its values in the order the matching write puts them. Only the rectangle works
 * out crossings with an outline and converts to and from device units.
 */
#include "Shape/ShapeKinds.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryStream.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Shape/Crossing.h"
#include "Shape/CurvePath.h"
#include "Shape/ShapeOutline.h"
#include "Unit/Length.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_GeometryDrawing.h"

#include <cmath>

namespace {

// Refuses infinities and NaN. A NaN would otherwise slip through later bounds tests, because every
// ordered comparison with it is false.
bool Finite(const RealPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A difference of exactly the tolerance still counts as equal. The relation does not chain: a may
// equal b and b equal c while a and c differ.
bool RadiiEqual(double a, double b) {
    return std::fabs(a - b) <= kGeometryTolerance;
}

// Reads into temporaries so that a failed or non-finite read leaves the shape as it was.
bool ReadPoint(coll::BinaryInStream& in, RealPoint& p) {
    ReadRealPoint(in, p);
    return in && Finite(p);
}

bool ReadRadius(coll::BinaryInStream& in, double& r) {
    ReadLength(in, r);
    return in && std::isfinite(r);
}

} // namespace

// Rectangle

bool RectangleShape::Equals(const Shape& other) const {
    // The kind is tested first because the static_cast is valid only for a real rectangle.
    return other.Kind() == Rectangle && static_cast<const RectangleShape&>(other).rect_ == rect_;
}

// Turns the outline and the rectangle into curve paths and intersects those. A result of 0 can
// mean that the bounds do not meet, that the outline has no curve form, or that the curves do not
// cross; the list has been cleared in each case.
int32_t RectangleShape::IntersectPath(const ShapeOutline& path, CrossingList& crossings) const {
    crossings.Clear();
    // Most run-arounds lie nowhere near a given line: skip building curves for them.
    if (!path.Bounds().Intersects(rect_)) {
        return 0;
    }
    CurvePath curves;
    if (!ToCurvePath(path, curves)) {
        return 0;
    }
    CurvePath edges;
    edges.FromRect(rect_);
    const int32_t added = curves.Intersect(edges, crossings);
    // Marked only after the crossings with all four edges have been gathered, since the marks
    // depend on the whole list.
    crossings.MarkAlternately();
    return added;
}

void RectangleShape::ScaleAbout(const RealPoint& q, double fx, double fy) {
    rect_.min.ScaleAbout(q, fx, fy);
    rect_.max.ScaleAbout(q, fx, fy);
}

std::unique_ptr<Shape> RectangleShape::Clone() const {
    return std::make_unique<RectangleShape>(rect_);
}

// Hands over the shape itself, where the other kinds pass their points and radii.
void RectangleShape::GiveGeometry(ShapeGeometryReceiver& receiver, int32_t n) const {
    receiver.Rectangle(*this, n);
}

void RectangleShape::Draw(WU_DeviceContext& context) const {
    WU_DrawRealRect(context, rect_);
}

// Turns corners into an origin and extents: (10, 20) to (40, 60) is passed on as 10, 20, 30, 40.
void RectangleShape::GiveValues(ShapeValueReceiver& receiver) const {
    const double width = rect_.max.x - rect_.min.x;
    const double height = rect_.max.y - rect_.min.y;
    receiver.Rectangle(rect_.min.x, rect_.min.y, width, height);
}

bool RectangleShape::ReadGeometry(coll::BinaryInStream& in) {
    // Works on a copy, so a read that fails half-way leaves the current rectangle untouched.
    RealRect rect = rect_;
    ReadRealRect(in, rect);
    if (!in || !Finite(rect.min) || !Finite(rect.max)) {
        return false;
    }
    rect_ = rect;
    return true;
}

bool RectangleShape::WriteGeometry(coll::BinaryOutStream& out) const {
    WriteRealRect(out, rect_);
    return static_cast<bool>(out);
}

// Converts each corner as it stands without ordering the result, so top may exceed bottom under a
// mapping with y up. FromDeviceRect normalises its input and so takes either order.
UT_IntRect RectangleShape::ToDeviceRect(const WU_DeviceContext& context) const {
    return {context.ToDeviceX(rect_.min.x), context.ToDeviceY(rect_.min.y),
            context.ToDeviceX(rect_.max.x), context.ToDeviceY(rect_.max.y)};
}

UT_TypedError RectangleShape::FromDeviceRect(const WU_DeviceContext& context, UT_IntRect rect) {
    NormaliseRect(rect);
    RealPoint min;
    double width = 0.0;
    double height = 0.0;
    // All four conversions run before the first status is looked at, and the first failure in this
    // order is returned. They write to locals only, so rect_ is unchanged on failure. The extents
    // are subtracted as doubles because the difference of two far-apart integers may not fit an
    // integer.
    for (const UT_TypedError& status :
         {context.FromDeviceX(rect.left, min.x), context.FromDeviceY(rect.top, min.y),
          context.FromDeviceX(double(rect.right) - rect.left, width),
          context.FromDeviceY(double(rect.bottom) - rect.top, height)}) {
        if (!status.IsOk()) {
            return status;
        }
    }
    // Under a mapping with y up the extent comes out negative; ordering the corners keeps the
    // rectangle real instead of empty.
    rect_.SetBounds(min, RealPoint(min.x + width, min.y + height));
    return UT_TypedError::Ok();
}

// Circle

CircleShape::CircleShape(const RealPoint& centre, double radius)
    : Shape(Circle), centre_(centre), radius_(radius) {
    UpdateBounds();
}

// A centre of (10, 20) with radius 5 gives the bounds 5, 15, 15, 25.
void CircleShape::UpdateBounds() {
    bounds_.Set(centre_.x - radius_, centre_.y - radius_, centre_.x + radius_, centre_.y + radius_);
}

bool CircleShape::Equals(const Shape& other) const {
    if (other.Kind() != Circle) {
        return false;
    }
    const auto& circle = static_cast<const CircleShape&>(other);
    return circle.centre_ == centre_ && RadiiEqual(circle.radius_, radius_);
}

void CircleShape::Move(const RealVector& v) {
    centre_ += v;
    UpdateBounds();
}

void CircleShape::ScaleAbout(const RealPoint& q, double fx, double fy) {
    centre_.ScaleAbout(q, fx, fy);
    // A circle has a single radius, so fx alone scales it: factors 2 and 3 turn a radius of 5 into
    // 10. The factor fy reaches only the centre.
    radius_ *= fx;
    UpdateBounds();
}

// The constructor works out the bounds afresh, so they need no copying. References are redirected
// by Shape::Copy, not here.
std::unique_ptr<Shape> CircleShape::Clone() const {
    return std::make_unique<CircleShape>(centre_, radius_);
}

void CircleShape::GiveGeometry(ShapeGeometryReceiver& receiver, int32_t n) const {
    receiver.Circle(centre_, radius_, n);
}

void CircleShape::GiveValues(ShapeValueReceiver& receiver) const {
    receiver.Circle(centre_, radius_);
}

bool CircleShape::ReadGeometry(coll::BinaryInStream& in) {
    RealPoint centre;
    double radius = 0.0;
    // The centre is stored ahead of the radius, and the radius is not read at all once the centre
    // has failed.
    if (!ReadPoint(in, centre) || !ReadRadius(in, radius)) {
        return false;
    }
    centre_ = centre;
    radius_ = radius;
    UpdateBounds();
    return true;
}

bool CircleShape::WriteGeometry(coll::BinaryOutStream& out) const {
    WriteRealPoint(out, centre_);
    WriteLength(out, radius_);
    // The stream's state after the last value answers for the whole write.
    return static_cast<bool>(out);
}

// Line

LineShape::LineShape(const RealPoint& first, const RealPoint& second)
    : Shape(Line), first_(first), second_(second) {
    UpdateBounds();
}

// Sets both ends before the bounds are refreshed, so they are never worked out from one new and
// one old point. ReadGeometry commits through here too.
void LineShape::SetPoints(const RealPoint& first, const RealPoint& second) {
    first_ = first;
    second_ = second;
    UpdateBounds();
}

bool LineShape::Equals(const Shape& other) const {
    if (other.Kind() != Line) {
        return false;
    }
    const auto& line = static_cast<const LineShape&>(other);
    // Direction matters: a line from A to B does not equal the line from B to A unless the two
    // ends compare equal.
    return line.first_ == first_ && line.second_ == second_;
}

void LineShape::Move(const RealVector& v) {
    first_ += v;
    second_ += v;
    UpdateBounds();
}

void LineShape::ScaleAbout(const RealPoint& q, double fx, double fy) {
    first_.ScaleAbout(q, fx, fy);
    second_.ScaleAbout(q, fx, fy);
    UpdateBounds();
}

std::unique_ptr<Shape> LineShape::Clone() const {
    return std::make_unique<LineShape>(first_, second_);
}

void LineShape::GiveGeometry(ShapeGeometryReceiver& receiver, int32_t n) const {
    receiver.Line(first_, second_, n);
}

void LineShape::GiveValues(ShapeValueReceiver& receiver) const {
    receiver.Line(first_, second_);
}

bool LineShape::ReadGeometry(coll::BinaryInStream& in) {
    RealPoint first;
    RealPoint second;
    if (!ReadPoint(in, first) || !ReadPoint(in, second)) {
        return false;
    }
    // Nothing is stored until both points have been read, so a stream ending after the first
    // leaves the old line whole.
    SetPoints(first, second);
    return true;
}

bool LineShape::WriteGeometry(coll::BinaryOutStream& out) const {
    WriteRealPoint(out, first_);
    WriteRealPoint(out, second_);
    return static_cast<bool>(out);
}

// Ellipse

EllipseShape::EllipseShape(const RealPoint& centre, double rx, double ry)
    : Shape(Ellipse), centre_(centre), rx_(rx), ry_(ry) {
    UpdateBounds();
}

// Each radius sets its own half extent: a centre of (0, 0) with radii 30 and 10 gives -30, -10,
// 30, 10.
void EllipseShape::UpdateBounds() {
    bounds_.Set(centre_.x - rx_, centre_.y - ry_, centre_.x + rx_, centre_.y + ry_);
}

bool EllipseShape::Equals(const Shape& other) const {
    if (other.Kind() != Ellipse) {
        return false;
    }
    // The cast relies on the kind test above; the radii are then compared axis by axis, so
    // swapping unequal rx and ry gives a different ellipse.
    const auto& ellipse = static_cast<const EllipseShape&>(other);
    return ellipse.centre_ == centre_ && RadiiEqual(ellipse.rx_, rx_) &&
           RadiiEqual(ellipse.ry_, ry_);
}

void EllipseShape::Move(const RealVector& v) {
    centre_ += v;
    UpdateBounds();
}

void EllipseShape::ScaleAbout(const RealPoint& q, double fx, double fy) {
    centre_.ScaleAbout(q, fx, fy);
    // Unlike the circle, each radius follows its own factor: radii 4 and 6 scaled by 2 and 0.5
    // become 8 and 3.
    rx_ *= fx;
    ry_ *= fy;
    UpdateBounds();
}

std::unique_ptr<Shape> EllipseShape::Clone() const {
    return std::make_unique<EllipseShape>(centre_, rx_, ry_);
}

void EllipseShape::GiveGeometry(ShapeGeometryReceiver& receiver, int32_t n) const {
    receiver.Ellipse(centre_, rx_, ry_, n);
}

void EllipseShape::GiveValues(ShapeValueReceiver& receiver) const {
    receiver.Ellipse(centre_, rx_, ry_);
}

bool EllipseShape::ReadGeometry(coll::BinaryInStream& in) {
    RealPoint centre;
    double rx = 0.0;
    double ry = 0.0;
    // The tests run left to right, in the stored order of centre, rx, ry, and stop at the first
    // failure.
    if (!ReadPoint(in, centre) || !ReadRadius(in, rx) || !ReadRadius(in, ry)) {
        return false;
    }
    centre_ = centre;
    rx_ = rx;
    ry_ = ry;
    UpdateBounds();
    return true;
}

// Changing this order means changing ReadGeometry with it, since nothing in the stored values
// tells the two radii apart.
bool EllipseShape::WriteGeometry(coll::BinaryOutStream& out) const {
    WriteRealPoint(out, centre_);
    WriteLength(out, rx_);
    WriteLength(out, ry_);
    return static_cast<bool>(out);
}
