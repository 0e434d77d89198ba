#pragma once

#include "Utility/UT_LengthChoice.h"

#include <cstdint>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// Where a picture or frame content is placed along each axis, and how it is fitted: the value of
// the placement attributes. The book model places items with it; it lives here because styles
// store it.
struct PlacementGeometry {
    static constexpr int32_t kDefaultFitMode = 3;

    UT_LengthChoice horizontal;
    UT_LengthChoice vertical;
    int32_t fitMode = kDefaultFitMode;

    // Equal modes, lengths within 0.1 micrometre and equal fit modes.
    static bool Equal(const PlacementGeometry& a, const PlacementGeometry& b);
};

// The two length choices (mode, then length, each), then the fit mode (32-bit).
void WritePlacementRecord(coll::BinaryOutStream& stream, const PlacementGeometry& value);
// Changes each part only when it was read whole.
void ReadPlacementRecord(coll::BinaryInStream& stream, PlacementGeometry& value);
