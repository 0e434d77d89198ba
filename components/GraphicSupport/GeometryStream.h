#pragma once

#include "GraphicSupport/RealPoint.h"
#include "GraphicSupport/RealRect.h"
#include "GraphicSupport/RealSegment.h"

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// The stored forms of the geometry values: every coordinate as a length (a 64-bit double, in
// micrometres), in the order the value declares them. A reader changes its value only when the
// whole value was read; after a failed read the value is as it was.

void WriteRealPoint(coll::BinaryOutStream& stream, const RealPoint& p);
void ReadRealPoint(coll::BinaryInStream& stream, RealPoint& p);

void WriteRealVector(coll::BinaryOutStream& stream, const RealVector& v);
void ReadRealVector(coll::BinaryInStream& stream, RealVector& v);

// Minimum, then maximum. Reading orders the two corners into a bounding box, except that a
// stored empty rectangle stays exactly as stored (ordering it would make it a real one).
void WriteRealRect(coll::BinaryOutStream& stream, const RealRect& r);
void ReadRealRect(coll::BinaryInStream& stream, RealRect& r);

// Start, direction, bounds.
void WriteRealSegment(coll::BinaryOutStream& stream, const RealSegment& s);
void ReadRealSegment(coll::BinaryInStream& stream, RealSegment& s);
// The oldest stored form: eight doubles in units of 10 micrometres (start, direction, then two
// corners of the bounds).
void ReadRealSegmentScaled(coll::BinaryInStream& stream, RealSegment& s);
