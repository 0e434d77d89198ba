#pragma once

#include "GraphicSupport/RealPoint.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentRef.h"
#include "Shape/ShapeKinds.h"

#include <cstdint>

// How an image shows its picture: the part shown (the clip rectangle, in the picture's own
// unscaled micrometres), scale, rotation, offset, two options, the fit flag and the quality. An
// optional shared shape rides along for the image editor. Every image owns exactly one link.
class ImageLink : public PersistentObject {
public:
    ImageLink() = default;
    ImageLink(const ImageLink& other) : PersistentObject() { Assign(other); }
    ImageLink& operator=(const ImageLink& other) {
        Assign(other);
        return *this;
    }
    ~ImageLink() override = default;

    // Every field; the shape becomes a clone of the other's (none when it has none).
    void Assign(const ImageLink& other);
    // Equal within the tolerances of their kinds: points and the clip within the geometry
    // tolerance, the rotation within a relative 1e-5, scales and numbers exactly. The shapes
    // must both be absent, the same object or equal.
    bool Equal(const ImageLink& other) const;

    const RectangleShape& Target() const { return clip_; }
    // The clip rectangle becomes the shape's rectangle.
    void SetTarget(const RectangleShape& shape) { clip_.SetRect(shape.Rect()); }
    // The clip from a rectangle in scaled units: the rectangle is brought back into the
    // picture's units by the inverse of the scale factors, about the origin. A scale factor of
    // zero or not finite, or a clip that would not be finite, is refused with GraphicError
    // BadScale and the clip stays.
    UT_TypedError AttachShape(const RectangleShape& scaled);
    // The lower corner of the clip.
    RealPoint Bounds() const { return clip_.Rect().min; }
    // Moves the clip so that its lower corner is the point; its size stays.
    void SetBounds(const RealPoint& corner);
    // The lower corner in scaled units.
    RealPoint ScaledBounds() const;

    void SetQuality(int32_t quality) { quality_ = quality; }
    int32_t Quality() const { return quality_; }

    Shape* GetShape() const { return shape_.Get(); }
    // The link holds the shape from now on.
    void SetShape(std::unique_ptr<Shape> shape) { shape_.AssignPointer(shape.release()); }

    std::string_view TypeName() const override { return "ImageLink"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 1;
    }
    // A link stored before 1.0 has no quality. The link changes only when the whole record was
    // read; numbers that are not finite are refused.
    UT_TypedError Read(coll::BinaryInStream& in) override { return ReadFields(in); }
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override {
        return WriteFields(out, inPlace);
    }
    UT_TypedError ReadFields(coll::BinaryInStream& in);
    UT_TypedError WriteFields(coll::BinaryOutStream& out, bool inPlace);

    RealPoint referencePoint;
    float xScale = 1.0f;
    float yScale = 1.0f;
    double rotation = 0.0; // radians
    RealPoint offset;
    int32_t firstOption = 0;
    int32_t secondOption = 0;
    // Set: an image whose clip is empty keeps it where it is instead of sizing it from the
    // picture.
    int32_t fitFlag = 0;

private:
    VirtualInlineRef<Shape> shape_;
    RectangleShape clip_{0.0, 0.0, 0.0, 0.0};
    int32_t quality_ = 0;
};
