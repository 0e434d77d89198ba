#include "Style/PlacementGeometry.h"

#include "Collections/BinaryStream.h"
#include "GraphicSupport/GeometryTolerance.h"

#include <cmath>

namespace {

bool SameChoice(const UT_LengthChoice& a, const UT_LengthChoice& b) {
    return a.GetMode() == b.GetMode() &&
           std::fabs(a.GetLength() - b.GetLength()) <= kGeometryTolerance;
}

} // namespace

bool PlacementGeometry::Equal(const PlacementGeometry& a, const PlacementGeometry& b) {
    return SameChoice(a.horizontal, b.horizontal) && SameChoice(a.vertical, b.vertical) &&
           a.fitMode == b.fitMode;
}

void WritePlacementRecord(coll::BinaryOutStream& stream, const PlacementGeometry& value) {
    WriteLengthChoicePair(stream, value.horizontal, value.vertical);
    stream.Put(value.fitMode);
}

void ReadPlacementRecord(coll::BinaryInStream& stream, PlacementGeometry& value) {
    ReadLengthChoicePair(stream, value.horizontal, value.vertical);
    int32_t fitMode = 0;
    stream.Get(fitMode);
    if (!stream.Fail()) {
        value.fitMode = fitMode;
    }
}
