#pragma once

#include "GraphicSupport/RealPoint.h"
#include "GraphicSupport/RealRect.h"
#include "Shape/OutlineVector.h"
#include "Text/TextPosition.h"

#include <cstdint>
#include <memory>

// What a typesetting engine sets text into: one frame of a flow. Coordinates are the page's,
// y upwards. The region keeps a line path that starts on its first edge; every LineOutlines call
// moves that path on by an offset (along the line, and down to the next baseline) and cuts it
// into the pieces that lie inside the region, so offsets add up from line to line until the next
// Prepare.
class TypesetRegion {
public:
    virtual ~TypesetRegion() = default;

    bool Intersects(const RealRect& rect) const { return GetBounds().Intersects(rect); }
    // Whether lines may still follow.
    virtual bool CanContinue() const = 0;
    virtual RealRect GetBounds() const = 0;
    // The pieces of the next line, `along` further on and `down` below the previous one.
    virtual std::unique_ptr<OutlineVector> LineOutlines(double along, double down) = 0;
    // Before the first line: the line path goes back to the first edge.
    virtual void Prepare() = 0;
    // Regions of one group follow each other; the engine starts a group when the number changes.
    virtual int32_t GetGroupNumber() const = 0;
    virtual void SetTextStart(const TextPosition& position) = 0;
    // An invalid position: nothing of the text stands in the region.
    virtual void SetTextEnd(const TextPosition& position) = 0;
    virtual TextPosition GetTextStart() const = 0;
    virtual TextPosition GetTextEnd() const = 0;
    // The turn of the frame, radians in [0, 2π); the vertical alignment moves text by it.
    virtual double GetFrameAngle() const { return 0.0; }
};

// Walks the regions of a flow in reading order.
class TypesetRegionIterator {
public:
    virtual ~TypesetRegionIterator() = default;
    // Moves to the next region; false when there is none.
    virtual bool Advance() = 0;
    virtual TypesetRegion* Current() const = 0;
};

// Where the regions of a layout come from (a flow's frames).
class TypesetRegionSource {
public:
    virtual ~TypesetRegionSource() = default;
    virtual std::unique_ptr<TypesetRegionIterator> NewRegionIterator() = 0;
};
