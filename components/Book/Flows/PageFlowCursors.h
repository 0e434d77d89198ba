#pragma once

#include <cstddef>

class FlowSegment;
class FrameItem;
class PageFlowEntry;

// Walks the segments of one page flow in chain order: made before the first, Next moves on and
// answers false past the last. The flow must not change while it is walked.
class PageFlowSegmentCursor {
public:
    explicit PageFlowSegmentCursor(const PageFlowEntry* flow = nullptr) : flow_(flow) {}

    bool Next();
    // Null before the first Next and past the last.
    FlowSegment* CurrentSegment() const;
    // Before the first segment of another flow.
    void Restart(const PageFlowEntry* flow);

private:
    const PageFlowEntry* flow_;
    size_t next_ = 0; // 1-based index of the current segment, 0 before the first
};

// Walks the frames of one page flow, segment by segment.
class PageFlowFrameCursor {
public:
    explicit PageFlowFrameCursor(const PageFlowEntry& flow) : segments_(&flow) {}

    bool Next() { return segments_.Next(); }
    // The current segment's frame; null at either end or for a segment without a frame.
    FrameItem* CurrentFrame() const;
    FrameItem* NextFrame() { return Next() ? CurrentFrame() : nullptr; }

private:
    PageFlowSegmentCursor segments_;
};
