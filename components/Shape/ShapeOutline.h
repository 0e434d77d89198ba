#pragma once

#include "GraphicSupport/RealSegment.h"
#include "Shape/CurvePath.h"
#include "Utility/UT_FactoryTable.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll
struct Crossing;
class WU_DeviceContext;

// A path along which a line of text is set: a straight path (kind 1) or a chain of curves
// (kind 2). Parameters t run from 0 at the start to 1 at the end.
class ShapeOutline {
public:
    enum Kind : int32_t { Path = 1, Curve = 2 };

    explicit ShapeOutline(int32_t kind) : kind_(kind) {}
    virtual ~ShapeOutline() = default;

    int32_t Kind() const { return kind_; }

    virtual bool Equals(const ShapeOutline& other) const = 0;
    virtual bool NotEquals(const ShapeOutline& other) const = 0;
    virtual RealPoint PointAt(double t) const = 0;
    virtual RealVector DirectionAt(double t) const = 0;
    virtual RealPoint PointAtDistance(double d) const = 0;
    virtual RealVector DirectionAtDistance(double d) const = 0;
    virtual void Move(double dx, double dy) = 0;
    virtual RealRect Bounds() const = 0;
    // The part between two crossings, in an outline of the same class that each class shares
    // between calls: valid until the next piece of that class is asked for, so copy it at once.
    virtual const ShapeOutline& Piece(const Crossing& a, const Crossing& b) const = 0;
    virtual std::unique_ptr<ShapeOutline> Clone() const = 0;
    virtual void Draw(WU_DeviceContext& context) const = 0;
    // 1 for success, 0 when the outline is not stored or the stream failed.
    virtual int32_t Read(coll::BinaryInStream&) { return 0; }
    virtual int32_t Write(coll::BinaryOutStream&) const { return 0; }

protected:
    ShapeOutline(const ShapeOutline&) = default;
    ShapeOutline& operator=(const ShapeOutline&) = default;

private:
    int32_t kind_;
};

// A straight path: a segment and its length. Stored as the segment's eight values and the
// length.
class PathOutline final : public ShapeOutline {
public:
    PathOutline() : ShapeOutline(Path) {}
    PathOutline(const RealPoint& p, const RealPoint& q) : ShapeOutline(Path) { SetPath(p, q); }
    PathOutline(const PathOutline&) = default;
    PathOutline& operator=(const PathOutline&) = default;

    void SetPath(const RealPoint& p, const RealPoint& q);
    const RealSegment& Segment() const { return segment_; }
    const RealVector& GetDirection() const { return segment_.Direction(); }
    double Length() const { return length_; }
    // The oldest stored form, in units of 10 micrometres.
    int32_t ReadScaled(coll::BinaryInStream& in);
    // Takes the path as a stored form gives it: the segment's fields and the length as written.
    // False, and the path as it was, for values that are not finite.
    bool SetStored(const RealSegment& segment, double length);

    bool Equals(const ShapeOutline& other) const override;
    bool NotEquals(const ShapeOutline& other) const override { return !Equals(other); }
    RealPoint PointAt(double t) const override { return segment_.PointAt(t); }
    RealVector DirectionAt(double) const override { return segment_.Direction(); }
    RealPoint PointAtDistance(double d) const override { return segment_.PointAt(d / length_); }
    RealVector DirectionAtDistance(double) const override { return segment_.Direction(); }
    void Move(double dx, double dy) override { segment_.Offset(dx, dy); }
    RealRect Bounds() const override { return segment_.Bounds(); }
    const ShapeOutline& Piece(const Crossing& a, const Crossing& b) const override;
    std::unique_ptr<ShapeOutline> Clone() const override;
    void Draw(WU_DeviceContext& context) const override;
    int32_t Read(coll::BinaryInStream& in) override;
    int32_t Write(coll::BinaryOutStream& out) const override;

private:
    RealSegment segment_;
    double length_ = 0.0;
};

// A chain of curves. Only made while setting text; never stored.
class CurveOutline final : public ShapeOutline {
public:
    // Curve outlines are measured by parameter, as if this long.
    static constexpr double kNominalLength = 1000.0;

    CurveOutline() : ShapeOutline(Curve) {}
    explicit CurveOutline(const CurvePath& path) : ShapeOutline(Curve), path_(path) {}
    CurveOutline(const CurveOutline&) = default;
    CurveOutline& operator=(const CurveOutline&) = default;

    const CurvePath& Path() const { return path_; }
    CurvePath& Path() { return path_; }

    bool Equals(const ShapeOutline& other) const override;
    bool NotEquals(const ShapeOutline& other) const override { return !Equals(other); }
    RealPoint PointAt(double t) const override { return path_.PointAt(t); }
    RealVector DirectionAt(double t) const override { return path_.DirectionAt(t); }
    RealPoint PointAtDistance(double) const override { return RealPoint(); }
    RealVector DirectionAtDistance(double) const override { return RealVector(); }
    void Move(double dx, double dy) override { path_.Move(dx, dy); }
    RealRect Bounds() const override { return path_.Bounds(); }
    const ShapeOutline& Piece(const Crossing& a, const Crossing& b) const override;
    std::unique_ptr<ShapeOutline> Clone() const override;
    void Draw(WU_DeviceContext& context) const override { path_.Draw(context); }

private:
    CurvePath path_;
};

// The parameter at distance d along the outline (kinds 1 and 2 only).
double OutlineParameterAt(double d, const ShapeOutline& outline);
int32_t WriteOutline(coll::BinaryOutStream& out, const ShapeOutline& outline);
int32_t ReadOutline(coll::BinaryInStream& in, ShapeOutline& outline);
std::ostream& operator<<(std::ostream& os, const ShapeOutline& outline);

using OutlineFactory = UT_FactoryTable<ShapeOutline>;
// Fills the outline factory (kind 1, a default path); idempotent, and cheap once done: the
// readers of typeset lines call it before each baseline they make by kind.
void RegisterOutlineKinds();
