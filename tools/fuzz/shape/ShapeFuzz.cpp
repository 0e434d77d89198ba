// Reads arbitrary bytes as the stored forms of the shape library: a shape of a stored kind, a
// versioned shape of every kind, a straight path in both of its forms. Whatever reads must
// write and read back equal. The rest of the input becomes curves (as damaged
// typesetter state might) that are measured, intersected and cut by a region: every one of
// those must end, whatever the coordinates.

#include "Collections/BinaryStream.h"
#include "Collections/MemoryStreamBuf.h"
#include "Shape/Crossing.h"
#include "Shape/ItemRegion.h"
#include "Shape/ShapeKinds.h"
#include "Shape/ShapeOutline.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void CheckShapeRoundTrip(Shape& shape) {
    coll::MemoryBinaryStream out;
    if (!shape.WriteWithKind(out).IsOk()) {
        std::abort();
    }
    coll::MemoryBinaryStream in(out.Data());
    std::unique_ptr<Shape> back;
    if (!Shape::ReadWithKind(in, back).IsOk()) {
        std::abort();
    }
    // Equal within the tolerance: reading orders a rectangle's corners only where they differ
    // by more than the tolerance, so the bytes of nearly degenerate rectangles may move.
    if (!back->Equals(shape)) {
        std::abort();
    }
}

void ReadShapes(std::string_view bytes, ItemRegion& region) {
    coll::MemoryBinaryStream in(bytes);
    std::unique_ptr<Shape> shape;
    if (Shape::ReadWithKind(in, shape).IsOk()) {
        CheckShapeRoundTrip(*shape);
        region.AddShape(*shape);
    }
    RegisterShapeKinds();
    for (const int32_t kind : {Shape::Rectangle, Shape::Circle, Shape::Line, Shape::Ellipse}) {
        coll::MemoryBinaryStream versioned(bytes);
        auto made = ShapeFactory::Shared().Create(kind);
        if (made->ReadVersioned(versioned).IsOk()) {
            CheckShapeRoundTrip(*made);
            region.AddShape(*made);
        }
    }
}

void ReadPaths(std::string_view bytes, const ItemRegion& region) {
    for (const bool scaled : {false, true}) {
        coll::MemoryBinaryStream in(bytes);
        PathOutline path;
        if ((scaled ? path.ReadScaled(in) : ReadOutline(in, path)) == 0) {
            continue;
        }
        coll::MemoryBinaryStream out;
        if (WriteOutline(out, path) == 0) {
            std::abort();
        }
        OutlineVector pieces;
        region.ClipPath(path, pieces);
    }
}

// Curves from the raw doubles of the input, eight to a curve, at most a few.
void CutCurves(std::string_view bytes, const ItemRegion& region) {
    coll::MemoryBinaryStream in(bytes);
    CurvePath path;
    for (int curve = 0; curve < 4; ++curve) {
        double v[8] = {};
        in.Get(v, 8);
        if (!in) {
            break;
        }
        path.Append(BezierCurve(RealPoint(v[0], v[1]), RealPoint(v[2], v[3]), RealPoint(v[4], v[5]),
                                RealPoint(v[6], v[7])));
    }
    if (path.Count() == 0) {
        return;
    }
    (void)path.PointAt(0.5);
    const CurveOutline outline(path);
    OutlineVector pieces;
    region.ClipPath(outline, pieces);
    CrossingList crossings;
    (void)RectangleShape(0, 0, 100000, 200000).IntersectPath(outline, crossings);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ItemRegion region;
    region.AddShape(RectangleShape(0, 0, 100000, 200000));
    ReadShapes(bytes, region);
    ReadPaths(bytes, region);
    CutCurves(bytes, region);
    return 0;
}
