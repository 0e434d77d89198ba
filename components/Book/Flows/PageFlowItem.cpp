/*
 * Holds the segments in reading order and links each frame back to the owning flow. New segments
 * enter through Append or InsertSegment, which both call TellFrame once the segment is in the
 * vector; copying and reading use Append, so their frames are linked too. Remove leaves the link
 * to its caller, while the destructor clears the links that still name the owner. Lookups by frame
 * go through IndexOf.
 */
#include "Book/Flows/PageFlowItem.h"

#include "Book/BookError.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/FrameItem.h"

PageFlowItem::PageFlowItem(PageFlowEntry* owner) : owner_(owner) {}

PageFlowItem::PageFlowItem(PageFlowEntry* owner, const PageFlowItem& source,
                           UT_ReferenceResolver& context)
    : owner_(owner) {
    for (const auto& segment : source.segments_) {
        Append(std::make_unique<FlowSegment>(*segment, context));
    }
}

PageFlowItem::~PageFlowItem() {
    // Frames outlive their segments (the page frame's item list holds them): none may keep
    // naming a page flow that is going.
    for (const auto& segment : segments_) {
        FrameItem* frame = segment->GetFrameInterface();
        if (frame != nullptr && owner_ != nullptr && frame->GetPageFlow() == owner_) {
            (void)frame->SetPageFlow(nullptr);
        }
    }
}

// A segment that leads to no frame is passed over, as may happen in a copy whose frame reference
// is resolved later.
void PageFlowItem::TellFrame(const FlowSegment& segment) const {
    if (FrameItem* frame = segment.GetFrameInterface()) {
        (void)frame->SetPageFlow(owner_);
    }
}

void PageFlowItem::Append(std::unique_ptr<FlowSegment> segment) {
    segments_.push_back(std::move(segment));
    TellFrame(*segments_.back());
}

void PageFlowItem::InsertSegment(size_t index, FrameItem& frame) {
    // The index may equal the size, which appends. Inserting can move the vector's storage, so the
    // iterator it returns is the one to use afterwards.
    const auto at = segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index),
                                     std::make_unique<FlowSegment>(frame));
    TellFrame(**at);
}

UT_TypedError PageFlowItem::InsertAt(FrameItem& frame, int32_t position) {
    if (position == 0) {
        return BookError(BookError::NoSuchEntry);
    }
    // With 3 segments, position 2 becomes index 1, before the second segment, while 4 and -1 both
    // become index 3, the end.
    const bool append = position < 0 || static_cast<size_t>(position) > segments_.size();
    InsertSegment(append ? segments_.size() : static_cast<size_t>(position - 1), frame);
    return UT_TypedError::Ok();
}

UT_TypedError PageFlowItem::InsertAfter(FrameItem& frame, const FrameItem& anchor) {
    const int32_t index = IndexOf(anchor);
    if (index < 0) {
        return BookError(BookError::NoSegmentInFlow);
    }
    InsertSegment(static_cast<size_t>(index) + 1, frame);
    return UT_TypedError::Ok();
}

UT_TypedError PageFlowItem::Remove(const FrameItem& frame) {
    const int32_t index = IndexOf(frame);
    if (index < 0) {
        return BookError(BookError::NoSegmentInFlow);
    }
    // Out of the chain first, so the segment's going never sees the chain half changed.
    std::unique_ptr<FlowSegment> gone = std::move(segments_[static_cast<size_t>(index)]);
    // The moved-from slot holds null, which IndexOf would dereference, so it is erased before the
    // segment is destroyed on return.
    segments_.erase(segments_.begin() + index);
    return UT_TypedError::Ok();
}

// Searches from the front by the frame's address, not by equality, and gives -1 when no segment
// leads to it.
int32_t PageFlowItem::IndexOf(const FrameItem& frame) const {
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i]->GetFrameInterface() == &frame) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

FlowSegment* PageFlowItem::Find(const FrameItem& frame) const {
    const int32_t index = IndexOf(frame);
    return index < 0 ? nullptr : segments_[static_cast<size_t>(index)].get();
}

FlowSegment* PageFlowItem::At(size_t index) const {
    return index < segments_.size() ? segments_[index].get() : nullptr;
}

bool PageFlowItem::Equals(const PageFlowItem& other) const {
    if (segments_.size() != other.segments_.size()) {
        return false;
    }
    for (size_t i = 0; i < segments_.size(); ++i) {
        const PageItem* mine = segments_[i]->GetItem();
        const PageItem* theirs = other.segments_[i]->GetItem();
        // Two segments without an item count as equal; one with and one without do not. IsEqual is
        // reached only when both items exist.
        if (mine == nullptr || theirs == nullptr ? mine != theirs : !mine->IsEqual(*theirs)) {
            return false;
        }
    }
    return true;
}

UT_TypedError PageFlowItem::ReadElement(coll::BinaryInStream& in, FlowSegment*& element) {
    auto segment = std::make_unique<FlowSegment>();
    const UT_TypedError status = segment->ReadVersioned(in);
    if (!status.IsOk()) {
        element = nullptr;
        return status;
    }
    // The caller gets a plain pointer, taken before the move because the chain then owns the
    // segment.
    element = segment.get();
    Append(std::move(segment));
    return status;
}

// Past the end this keeps giving null until Rewind sets the cursor back.
FlowSegment* PageFlowItem::Next() {
    return cursor_ < segments_.size() ? segments_[cursor_++].get() : nullptr;
}
