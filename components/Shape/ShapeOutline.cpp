/*
 * Implements the two kinds of text path: a straight segment with its length, and a chain of
 * curves. Straight paths can be stored, and both read forms go through SetStored, which accepts
 * all the values or none. Piece and Clone build new outlines from an existing one, and the free
 * functions work on either kind through the base class.
 */
#include "Shape/ShapeOutline.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryStream.h"
#include "Shape/Crossing.h"
#include "Unit/Length.h"
#include "WindowsUtility/WU_GeometryDrawing.h"

#include <cmath>
#include <ostream>

namespace {

bool Finite(const RealPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Start, direction and the two corners of the bounds are separate stored values, so a finite start
// says nothing about the rest; all eight numbers are tested.
bool Finite(const RealSegment& s) {
    const RealVector& d = s.Direction();
    return Finite(s.Start()) && std::isfinite(d.dx) && std::isfinite(d.dy) &&
           Finite(s.Bounds().min) && Finite(s.Bounds().max);
}

} // namespace

// PathOutline

void PathOutline::SetPath(const RealPoint& p, const RealPoint& q) {
    segment_.SetFromTwoPoints(p, q);
    // Must follow the line above, since the length is taken from the new segment.
    length_ = segment_.Length();
}

bool PathOutline::Equals(const ShapeOutline& other) const {
    // The kind is tested first because the cast is valid only for a straight path. The length
    // takes no part in the comparison.
    return other.Kind() == Path && static_cast<const PathOutline&>(other).segment_ == segment_;
}

const ShapeOutline& PathOutline::Piece(const Crossing& a, const Crossing& b) const {
    static PathOutline piece;
    // Both points are computed before the shared piece is overwritten, so a piece may itself be
    // cut again.
    piece.SetPath(PointAt(a.t), PointAt(b.t));
    return piece;
}

std::unique_ptr<ShapeOutline> PathOutline::Clone() const {
    return std::make_unique<PathOutline>(segment_.Start(), segment_.End());
}

void PathOutline::Draw(WU_DeviceContext& context) const {
    WU_DrawRealSegment(context, segment_);
}

// Stored values that are not finite would poison every later computation on the line; such
// a path is refused and the outline stays as it was.
bool PathOutline::SetStored(const RealSegment& segment, double length) {
    if (!Finite(segment) || !std::isfinite(length)) {
        return false;
    }
    segment_ = segment;
    length_ = length;
    return true;
}

int32_t PathOutline::Read(coll::BinaryInStream& in) {
    // Values are read into locals, so a stream that fails halfway leaves the outline untouched.
    RealSegment segment = segment_;
    double length = 0.0;
    ReadRealSegment(in, segment);
    ReadLength(in, length);
    return in && SetStored(segment, length) ? 1 : 0;
}

int32_t PathOutline::ReadScaled(coll::BinaryInStream& in) {
    RealSegment segment = segment_;
    double length = 0.0;
    ReadRealSegmentScaled(in, segment);
    in.Get(length);
    // A stored length of 250 becomes 2500 micrometres. Scaling comes before the check, so a
    // product that overflows is refused too.
    return in && SetStored(segment, length * 10.0) ? 1 : 0;
}

int32_t PathOutline::Write(coll::BinaryOutStream& out) const {
    // The segment goes before the length because Read takes them in that order.
    WriteRealSegment(out, segment_);
    WriteLength(out, length_);
    return out ? 1 : 0;
}

// CurveOutline

bool CurveOutline::Equals(const ShapeOutline& other) const {
    if (other.Kind() != Curve) {
        return false;
    }
    const CurvePath& theirs = static_cast<const CurveOutline&>(other).path_;
    // Equal counts make the index below valid for both chains.
    if (theirs.Count() != path_.Count()) {
        return false;
    }
    for (size_t i = 0; i < path_.Count(); ++i) {
        if (!(theirs[i] == path_[i])) {
            return false;
        }
    }
    return true;
}

const ShapeOutline& CurveOutline::Piece(const Crossing& a, const Crossing& b) const {
    static CurveOutline piece;
    path_.SubPath(a, b, piece.path_);
    return piece;
}

std::unique_ptr<ShapeOutline> CurveOutline::Clone() const {
    return std::make_unique<CurveOutline>(path_);
}

// Free functions

double OutlineParameterAt(double d, const ShapeOutline& outline) {
    // On a straight path 10000 long, distance 2500 gives 0.25. On a curve, distance 500 gives 0.5
    // however long the curve really is.
    const double length = outline.Kind() == ShapeOutline::Path
                              ? (outline.PointAt(1.0) - outline.PointAt(0.0)).Length()
                              : CurveOutline::kNominalLength;
    return d / length;
}

int32_t WriteOutline(coll::BinaryOutStream& out, const ShapeOutline& outline) {
    return outline.Write(out);
}

int32_t ReadOutline(coll::BinaryInStream& in, ShapeOutline& outline) {
    return outline.Read(in);
}

std::ostream& operator<<(std::ostream& os, const ShapeOutline& outline) {
    // An outline of neither class prints nothing.
    if (const auto* path = dynamic_cast<const PathOutline*>(&outline)) {
        os << path->Segment();
    } else if (const auto* curve = dynamic_cast<const CurveOutline*>(&outline)) {
        os << curve->Path();
    }
    return os;
}

void RegisterOutlineKinds() {
    if (OutlineFactory::Shared().HasCreator(ShapeOutline::Path)) {
        return;
    }
    (void)OutlineFactory::Shared().SetCreator(
        ShapeOutline::Path,
        [](int32_t) -> std::unique_ptr<ShapeOutline> { return std::make_unique<PathOutline>(); });
}
