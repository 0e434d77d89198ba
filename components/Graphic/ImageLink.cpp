/*
 * Copies, compares, stores and restores the way an image shows its picture, and converts its clip
 * between scaled and unscaled units. The clip is kept unscaled: AttachShape divides by the scale
 * factors and ScaledBounds multiplies by them. The factors therefore have to be set before
 * AttachShape, since changing them later leaves the clip as it was. ReadFields and WriteFields
 * depend on one shared field order.
 */
#include "Graphic/ImageLink.h"

#include "Collections/BinaryStream.h"
#include "Graphic/GraphicError.h"
#include "GraphicSupport/GeometryStream.h"
#include "Unit/Angle.h"
#include "Utility/UT_TextHelpers.h"

#include <cmath>

namespace {

constexpr double kRotationTolerance = 1e-05;

bool IsFinite(const RealPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

void ImageLink::Assign(const ImageLink& other) {
    if (&other == this) {
        return;
    }
    // Cloned before any field changes, so a clone that throws leaves this link as it was.
    std::unique_ptr<Shape> shape = other.shape_ ? other.shape_->Clone() : nullptr;
    shape_.AssignPointer(shape.release());
    clip_ = other.clip_;
    referencePoint = other.referencePoint;
    xScale = other.xScale;
    yScale = other.yScale;
    rotation = other.rotation;
    offset = other.offset;
    firstOption = other.firstOption;
    secondOption = other.secondOption;
    fitFlag = other.fitFlag;
    quality_ = other.quality_;
}

bool ImageLink::Equal(const ImageLink& other) const {
    // Comparing the pointers first settles two absent shapes and one shared shape, so Equals is
    // reached only with two real objects.
    const Shape* mine = shape_.Get();
    const Shape* theirs = other.shape_.Get();
    const bool shapesEqual =
        mine == theirs || (mine != nullptr && theirs != nullptr && mine->Equals(*theirs));
    return shapesEqual && clip_.Equals(other.clip_) && referencePoint == other.referencePoint &&
           xScale == other.xScale && yScale == other.yScale &&
           WithinTolerance(rotation, other.rotation, kRotationTolerance) &&
           offset == other.offset && firstOption == other.firstOption &&
           secondOption == other.secondOption && fitFlag == other.fitFlag &&
           quality_ == other.quality_;
}

UT_TypedError ImageLink::AttachShape(const RectangleShape& scaled) {
    const auto invertible = [](float scale) { return scale != 0.0f && std::isfinite(scale); };
    if (!invertible(xScale) || !invertible(yScale)) {
        return GraphicError(GraphicError::BadScale);
    }
    // Works on a copy, so a refusal leaves the clip alone. With a scale of 0.5 the factor is 2,
    // and a scaled edge at 1000 becomes 2000 in the picture's units.
    RectangleShape unscaled(scaled.Rect());
    unscaled.ScaleAbout(RealPoint(0.0, 0.0), 1.0 / xScale, 1.0 / yScale);
    const RealRect& rect = unscaled.Rect();
    // A tiny scale passes the first test, yet its inverse can still push a large coordinate past
    // the range of a double.
    if (!IsFinite(rect.min) || !IsFinite(rect.max)) {
        return GraphicError(GraphicError::BadScale);
    }
    clip_.SetRect(rect);
    return UT_TypedError::Ok();
}

void ImageLink::SetBounds(const RealPoint& corner) {
    const RealRect& rect = clip_.Rect();
    // Moves by the difference between the corners: from 200 to a wanted 500 is a shift of 300,
    // applied to both corners, which keeps the size.
    clip_.Move(corner.x - rect.min.x, corner.y - rect.min.y);
}

RealPoint ImageLink::ScaledBounds() const {
    const RealPoint corner = Bounds();
    return RealPoint(corner.x * xScale, corner.y * yScale);
}

UT_TypedError ImageLink::ReadFields(coll::BinaryInStream& in) {
    // Everything is read into locals first, so an early return on a failed or refused record
    // leaves the link untouched.
    VirtualInlineRef<Shape> shape;
    if (const UT_TypedError status = shape.ReadVersioned(in); !status.IsOk()) {
        return status;
    }
    RectangleShape clip;
    if (const UT_TypedError status = clip.ReadVersioned(in); !status.IsOk()) {
        return status;
    }
    RealPoint reference;
    ReadRealPoint(in, reference);
    float sx = 1.0f, sy = 1.0f;
    in.Get(sx);
    in.Get(sy);
    double angle = 0.0;
    ReadAngle(in, angle);
    RealPoint shift;
    ReadRealPoint(in, shift);
    int32_t options[3] = {};
    in.Get(options, 3);
    int32_t storedQuality = 0;
    // An older record ends before this number; reading it anyway would consume bytes that belong
    // to whatever follows. The quality then stays 0.
    if (VersionAtLeast(1, 0)) {
        in.Get(storedQuality);
    }
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    if (!IsFinite(reference) || !IsFinite(shift) || !std::isfinite(sx) || !std::isfinite(sy) ||
        !std::isfinite(angle)) {
        return GraphicError(GraphicError::NotFinite);
    }
    // From here on nothing can be refused, and the fields are taken over together.
    if (shape.HoldsInline()) {
        shape_.AssignPointer(shape.Get());
    } else {
        shape_ = shape;
    }
    clip_ = clip;
    referencePoint = reference;
    xScale = sx;
    yScale = sy;
    rotation = angle;
    offset = shift;
    firstOption = options[0];
    secondOption = options[1];
    fitFlag = options[2];
    quality_ = storedQuality;
    return UT_TypedError::Ok();
}

// The order must match ReadFields exactly. The quality is written unconditionally because the
// current version, 1.1, is past the 1.0 check made on reading.
UT_TypedError ImageLink::WriteFields(coll::BinaryOutStream& out, bool inPlace) {
    if (const UT_TypedError status = shape_.WriteVersioned(out, inPlace); !status.IsOk()) {
        return status;
    }
    if (const UT_TypedError status = clip_.WriteVersioned(out, inPlace); !status.IsOk()) {
        return status;
    }
    WriteRealPoint(out, referencePoint);
    out.Put(xScale);
    out.Put(yScale);
    WriteAngle(out, rotation);
    WriteRealPoint(out, offset);
    out.Put(firstOption);
    out.Put(secondOption);
    out.Put(fitFlag);
    out.Put(quality_);
    return UT_TypedError::Ok();
}
