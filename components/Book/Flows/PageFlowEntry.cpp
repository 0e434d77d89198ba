/*
 * Manages a named chain of frames and keeps the frames' links to their flow in step with it. The
 * insert methods check their arguments, detach the frame from the flow it names, and only then let
 * segments_ add it, which links the frame to this entry. RemoveSegment undoes both the segment and
 * the link. The page-item forms look up the frame and take the same paths.
 */
#include "Book/Flows/PageFlowEntry.h"

#include "Book/BookError.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Utility/UT_StreamHelpers.h"

namespace {

// A position read with its frame holds only the serial of its marker until it meets its text,
// which is read after the frame; a position of another text moves to the same offset.
void MovePosition(TextPosition& position, Text& text) {
    if (position.GetText() == nullptr) {
        position.SetText(text);
    } else {
        position = text.PositionAt(position.Offset());
    }
}

} // namespace

PageFlowEntry::PageFlowEntry(std::string name) : name_(std::move(name)), segments_(this) {}

PageFlowEntry::PageFlowEntry(const PageFlowEntry& source, UT_ReferenceResolver& context)
    : PersistentObject(source), name_(source.name_), segments_(this, source.segments_, context) {
    RecordCopyOf(source, context);
}

PageFlowEntry::~PageFlowEntry() = default;

UT_TypedError PageFlowEntry::Read(coll::BinaryInStream& in) {
    ReadString(in, name_);
    return segments_.ReadVersioned(in);
}

UT_TypedError PageFlowEntry::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, name_);
    return segments_.WriteVersioned(out, inPlace);
}

void PageFlowEntry::DetachFrame(FrameItem& frame) {
    if (PageFlowEntry* flow = Holding(frame)) {
        (void)flow->RemoveSegment(frame);
    }
}

PageFlowEntry* PageFlowEntry::Holding(const FrameItem& frame) {
    return static_cast<PageFlowEntry*>(frame.GetPageFlow());
}

UT_TypedError PageFlowEntry::InsertSegment(FrameItem& frame, int32_t position) {
    // InsertAt refuses 0 as well, but by then the frame would already have left its old flow.
    if (position == 0) {
        return BookError(BookError::NoSuchEntry);
    }
    // The position counts in the chain as it is after this step. Moving A to position 2 in A, B, C
    // first leaves B, C and then gives B, A, C.
    DetachFrame(frame);
    return segments_.InsertAt(frame, position);
}

UT_TypedError PageFlowEntry::InsertSegmentAfter(FrameItem& frame, const FrameItem& anchor) {
    // A frame cannot be its own anchor, since detaching it would take the anchor out of the chain.
    // Any other anchor found here is still there after the detach.
    if (&anchor == &frame || segments_.Find(anchor) == nullptr) {
        return BookError(BookError::NoSegmentInFlow);
    }
    DetachFrame(frame);
    return segments_.InsertAfter(frame, anchor);
}

UT_TypedError PageFlowEntry::RemoveSegment(FrameItem& frame) {
    const UT_TypedError status = segments_.Remove(frame);
    // The link is cleared only if it names this flow; one that names another flow is left alone.
    if (status.IsOk() && frame.GetPageFlow() == this) {
        (void)frame.SetPageFlow(nullptr);
    }
    return status;
}

UT_TypedError PageFlowEntry::AddItem(PageItem& item, int32_t position) {
    FrameItem* frame = item.GetFrameItem();
    return frame != nullptr ? InsertSegment(*frame, position) : BookError(BookError::NoFrame);
}

UT_TypedError PageFlowEntry::AddItemAfter(PageItem& item, PageItem& anchor) {
    FrameItem* frame = item.GetFrameItem();
    FrameItem* anchorFrame = anchor.GetFrameItem();
    if (frame == nullptr || anchorFrame == nullptr) {
        return BookError(BookError::NoFrame);
    }
    return InsertSegmentAfter(*frame, *anchorFrame);
}

TypesetRegion* PageFlowEntry::SegmentOfItem(PageItem& item) const {
    FrameItem* frame = item.GetFrameItem();
    return frame != nullptr ? FindSegment(*frame) : nullptr;
}

TypesetRegion* PageFlowEntry::FindSegment(const FrameItem& frame) const {
    return segments_.Find(frame);
}

// An empty chain or a first segment without a frame gives 0, which matches neither kind that the
// StartsWith methods test for.
int32_t PageFlowEntry::FirstFrameKind() const {
    const FlowSegment* first = segments_.At(0);
    const FrameItem* frame = first != nullptr ? first->GetFrameInterface() : nullptr;
    return frame != nullptr ? frame->GetKind() : 0;
}

void PageFlowEntry::MoveTextTo(Text& text) {
    for (size_t i = 0; i < segments_.Count(); ++i) {
        FrameItem* frame = segments_.At(i)->GetFrameInterface();
        auto* textFrame = frame != nullptr && frame->IsTextFrame()
                              ? dynamic_cast<TextFrameItemInterface*>(frame)
                              : nullptr;
        // A frame whose start is not valid shows no text and is passed over. The end is tested
        // separately below, as a start can be set before its end is.
        if (textFrame != nullptr && textFrame->GetTextRange().Start().IsValid()) {
            TextRange& range = textFrame->GetTextRange();
            MovePosition(range.Start(), text);
            if (range.End().IsValid()) {
                MovePosition(range.End(), text);
            }
        }
    }
}
