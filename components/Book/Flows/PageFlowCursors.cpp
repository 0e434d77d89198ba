/*
 * Steps through a flow's chain by index, the frame cursor resting on the segment cursor.
 */
#include "Book/Flows/PageFlowCursors.h"

#include "Book/Flows/PageFlowEntry.h"

bool PageFlowSegmentCursor::Next() {
    const size_t count = flow_ != nullptr ? flow_->Segments().Count() : 0;
    // The index stops at count + 1: with 2 segments it goes 1, 2, 3, 3, and further calls stay
    // false.
    if (next_ <= count) {
        ++next_;
    }
    return next_ <= count;
}

FlowSegment* PageFlowSegmentCursor::CurrentSegment() const {
    return flow_ != nullptr && next_ > 0 ? flow_->SegmentAt(next_ - 1) : nullptr;
}

void PageFlowSegmentCursor::Restart(const PageFlowEntry* flow) {
    flow_ = flow;
    next_ = 0;
}

FrameItem* PageFlowFrameCursor::CurrentFrame() const {
    const FlowSegment* segment = segments_.CurrentSegment();
    return segment != nullptr ? segment->GetFrameInterface() : nullptr;
}
