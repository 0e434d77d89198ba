#pragma once

#include "Book/Flows/FlowSegment.h"
#include "PersistentStorage/PersistentList.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <vector>

class FrameItem;
class PageFlowEntry;

// The chain of frames of a page flow: one owned segment per frame, in reading order. Every
// frame that enters the chain is told the page flow that owns it; when the chain goes, frames
// that still name that page flow are told they belong to none.
//
// Insert positions are 1-based: p puts the segment before the p-th; -1 or past the end
// appends; 0 is no position (BookError NoSuchEntry, nothing changes).
//
// Stored form ("PageFlowItem", version 0.0): the count (uint32), then each segment versioned.
class PageFlowItem : public PersistentStreamList<FlowSegment> {
public:
    explicit PageFlowItem(PageFlowEntry* owner);
    // A copy of every segment, made through the context, each telling its copied frame the new
    // owner.
    PageFlowItem(PageFlowEntry* owner, const PageFlowItem& source, UT_ReferenceResolver& context);
    PageFlowItem(const PageFlowItem&) = delete;
    PageFlowItem& operator=(const PageFlowItem&) = delete;
    ~PageFlowItem() override;

    std::string_view TypeName() const override { return "PageFlowItem"; }

    // Links the segment at the end and tells its frame the owner.
    void Append(std::unique_ptr<FlowSegment> segment);
    [[nodiscard]] UT_TypedError InsertAt(FrameItem& frame, int32_t position);
    // Directly after the anchor's segment; BookError NoSegmentInFlow, nothing added, when the
    // anchor has none.
    [[nodiscard]] UT_TypedError InsertAfter(FrameItem& frame, const FrameItem& anchor);
    // Deletes the frame's first segment; BookError NoSegmentInFlow when it has none. The frame's
    // link is left to the caller.
    [[nodiscard]] UT_TypedError Remove(const FrameItem& frame);
    FlowSegment* Find(const FrameItem& frame) const;
    int32_t IndexOf(const FrameItem& frame) const;
    uint32_t GetCount() const { return static_cast<uint32_t>(segments_.size()); }
    size_t Count() const override { return segments_.size(); }
    // The segment at a 0-based index; null past the end.
    FlowSegment* At(size_t index) const;
    // The same count, and the frames' items equal position by position (PageItem::IsEqual).
    bool Equals(const PageFlowItem& other) const;
    PageFlowEntry* GetOwner() const { return owner_; }

    // PersistentListOf: a segment read whole is appended; a failed one is deleted.
    UT_TypedError ReadElement(coll::BinaryInStream& in, FlowSegment*& element) override;
    void Rewind() override { cursor_ = 0; }
    FlowSegment* Next() override;

private:
    void InsertSegment(size_t index, FrameItem& frame);
    void TellFrame(const FlowSegment& segment) const;

    std::vector<std::unique_ptr<FlowSegment>> segments_;
    size_t cursor_ = 0;
    PageFlowEntry* owner_;
};
