#include "GraphicSupport/GeometryStream.h"

#include "Collections/BinaryStream.h"
#include "Unit/Length.h"

#include <algorithm>

namespace {

// Reads `count` doubles; true when all were read.
template <size_t N>
bool ReadDoubles(coll::BinaryInStream& stream, double (&values)[N], double scale = 1.0) {
    for (double& value : values) {
        ReadLength(stream, value);
        value *= scale;
    }
    return !stream.Fail();
}

} // namespace

void WriteRealPoint(coll::BinaryOutStream& stream, const RealPoint& p) {
    WriteLength(stream, p.x);
    WriteLength(stream, p.y);
}

void ReadRealPoint(coll::BinaryInStream& stream, RealPoint& p) {
    double v[2] = {};
    if (ReadDoubles(stream, v)) {
        p.Set(v[0], v[1]);
    }
}

void WriteRealVector(coll::BinaryOutStream& stream, const RealVector& v) {
    WriteLength(stream, v.dx);
    WriteLength(stream, v.dy);
}

void ReadRealVector(coll::BinaryInStream& stream, RealVector& v) {
    double d[2] = {};
    if (ReadDoubles(stream, d)) {
        v.Set(d[0], d[1]);
    }
}

namespace {

// Corners put in order exactly. The tolerant SetBounds and Include leave corners within the
// tolerance of each other out of order, and the readers order them: the writers order them too,
// so that what is written reads back as it was and is written again to the same bytes.
RealRect InOrder(const RealRect& r) {
    RealRect ordered;
    ordered.Set(std::min(r.min.x, r.max.x), std::min(r.min.y, r.max.y), std::max(r.min.x, r.max.x),
                std::max(r.min.y, r.max.y));
    return ordered;
}

void WriteCorners(coll::BinaryOutStream& stream, const RealRect& r) {
    WriteRealPoint(stream, r.min);
    WriteRealPoint(stream, r.max);
}

} // namespace

void WriteRealRect(coll::BinaryOutStream& stream, const RealRect& r) {
    WriteCorners(stream, r.IsEmpty() ? r : InOrder(r));
}

void ReadRealRect(coll::BinaryInStream& stream, RealRect& r) {
    double v[4] = {};
    if (!ReadDoubles(stream, v)) {
        return;
    }
    const RealRect stored(v[0], v[1], v[2], v[3]);
    if (stored.IsEmpty()) {
        r = stored;
        return;
    }
    // Corners out of order by less than the tolerance are put in order, exactly: the tolerant
    // SetBounds would swap corners that were in order within the tolerance, so a book saved
    // after loading would change on every load.
    r = InOrder(stored);
}

void WriteRealSegment(coll::BinaryOutStream& stream, const RealSegment& s) {
    WriteRealPoint(stream, s.Start());
    WriteRealVector(stream, s.Direction());
    WriteCorners(stream, InOrder(s.Bounds()));
}

namespace {

// The bounds' corners are put in order exactly, as a rectangle's are: the tolerant ordering
// would swap corners within the tolerance of each other on every read, so a segment saved after
// loading would change with every load.
void SetSegmentFromStored(RealSegment& s, const double (&v)[8]) {
    RealRect bounds;
    bounds.Set(v[4], v[5], v[6], v[7]);
    s.SetStoredFields(RealPoint(v[0], v[1]), RealVector(v[2], v[3]), InOrder(bounds));
}

} // namespace

void ReadRealSegment(coll::BinaryInStream& stream, RealSegment& s) {
    double v[8] = {};
    if (ReadDoubles(stream, v)) {
        SetSegmentFromStored(s, v);
    }
}

void ReadRealSegmentScaled(coll::BinaryInStream& stream, RealSegment& s) {
    double v[8] = {};
    if (ReadDoubles(stream, v, 10.0)) {
        SetSegmentFromStored(s, v);
    }
}
