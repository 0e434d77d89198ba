#pragma once

#include "Typesetter/TypesetRegion.h"

#include <cstdint>
#include <memory>

class ArticleFlowFrameIterator;
class FlowSegment;

// The frames of a story as the typesetting engines walk them: every segment of every page flow
// its pairs resolve to, in pair order.
class FlowFrameSource : public TypesetRegionSource {
public:
    virtual int32_t SegmentCount() const = 0;
    // The segment at a 0-based index of the chain; null at or past SegmentCount.
    virtual FlowSegment* SegmentAt(int32_t index) const = 0;
    // A walk over the chain (or over one frame when laying out frame by frame).
    virtual std::unique_ptr<ArticleFlowFrameIterator> NewFrameIterator() = 0;

    std::unique_ptr<TypesetRegionIterator> NewRegionIterator() override;
};
