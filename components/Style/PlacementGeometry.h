#pragma once

#include "Utility/UT_LengthChoice.h"

#include <cstdint>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

class RectangleShape;

// Where a picture or frame content is placed along each axis, and how it is fitted: the value of
// the placement attributes. The book model places items with it; it lives here because styles
// store it.
struct PlacementGeometry {
    static constexpr int32_t kDefaultFitMode = 3;

    UT_LengthChoice horizontal;
    UT_LengthChoice vertical;
    int32_t fitMode = kDefaultFitMode;

    // Fit modes: inside the frame keeping proportions; the frame as given; natural size,
    // clipped to the frame; filling the frame keeping proportions. Other values place nothing.
    static constexpr int32_t kFitInside = 0;
    static constexpr int32_t kKeepPlacement = 1;
    static constexpr int32_t kNaturalSize = 3;
    static constexpr int32_t kFill = 4;

    // False only at natural size: the picture is shown unscaled.
    bool IsFitted() const { return fitMode != kNaturalSize; }

    // Places content of natural size `width` x `height` (micrometres) in the frame's box.
    // `content` receives the part of the content that shows, in the content's own coordinates;
    // `result` receives the rectangle it occupies on the page. Content of no width or height is
    // given the whole frame. `fillAsInside` makes filling fit inside instead.
    void Fit(double width, double height, const RectangleShape& frame, RectangleShape& content,
             RectangleShape& result, bool fillAsInside) const;

    // Equal modes, lengths within 0.1 micrometre and equal fit modes.
    static bool Equal(const PlacementGeometry& a, const PlacementGeometry& b);
};

// The two length choices (mode, then length, each), then the fit mode (32-bit).
void WritePlacementRecord(coll::BinaryOutStream& stream, const PlacementGeometry& value);
// Changes each part only when it was read whole.
void ReadPlacementRecord(coll::BinaryInStream& stream, PlacementGeometry& value);
