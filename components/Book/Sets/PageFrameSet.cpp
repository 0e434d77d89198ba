/*
 * Keeps one page's alternative frames in order, together with the pointer a frame has back to the
 * set holding it. Adding, copying and reading set that pointer without asking who had it, so a
 * frame counted by two sets points to the one that took it last. Letting go therefore clears it
 * only where it still names this set. Requests for styles go out through the set reference
 * recorded as showing the set.
 */
#include "Book/Sets/PageFrameSet.h"

#include "Book/BookError.h"
#include "Book/Sets/PageBundleLayout.h"
#include "Book/Sets/SetRef.h"

PageFrameSet::PageFrameSet() : frames_(kNewCapacity) {}

// The copy starts with no showing reference: shownBy_ stays null until a SetRef resets its cursor
// on it.
PageFrameSet::PageFrameSet(const PageFrameSet& source, UT_ReferenceResolver& context)
    : PersistentStreamList<FrameRef>(source), frames_(kNewCapacity) {
    for (const FrameRef& element : source.frames_) {
        if (PageFrame* frame = frames_.AppendCopy(element, context).Get()) {
            frame->SetOwnerSet(this);
        }
    }
    RecordCopyOf(source, context);
}

PageFrameSet::~PageFrameSet() {
    // Frames counted elsewhere outlive the set; they must not point to it afterwards.
    for (const FrameRef& element : frames_) {
        if (element && element->GetOwnerSet() == this) {
            element->SetOwnerSet(nullptr);
        }
    }
}

void PageFrameSet::AddFrame(PageFrame& frame, int32_t position) {
    Insert(frame, position, RefHold::Inline);
}

void PageFrameSet::AddFrameReference(PageFrame& frame, int32_t position) {
    Insert(frame, position, RefHold::Counted);
}

void PageFrameSet::Insert(PageFrame& frame, int32_t position, RefHold hold) {
    // With 3 frames, position 3 becomes index 2 and position 4 appends. Testing for zero and below
    // first keeps a negative position out of the unsigned cast.
    const bool append = position <= 0 || static_cast<uint32_t>(position) > frames_.Count();
    frames_.InsertTarget(append ? frames_.Count() : static_cast<size_t>(position) - 1, &frame,
                         hold);
    frame.SetOwnerSet(this);
}

UT_TypedError PageFrameSet::RemoveFrame(const PageFrame& frame) {
    const int32_t index = IndexOfFrame(&frame);
    if (index < 0) {
        return BookError(BookError::NoSuchPageFrame);
    }
    // The local keeps the frame alive for Unlink. A frame held nowhere else dies when it goes out
    // of scope, so the argument may not be used after the call.
    FrameRef removed = frames_.RemoveAt(static_cast<size_t>(index));
    Unlink(removed);
    return UT_TypedError::Ok();
}

PageFrameSet::FrameRef PageFrameSet::RemoveAt(size_t index) {
    FrameRef removed = frames_.RemoveAt(index);
    Unlink(removed);
    return removed;
}

void PageFrameSet::Unlink(FrameRef& released) {
    // A frame may sit in several elements: held at indices 0 and 2, it keeps its link when index 0
    // is removed, because it is still found at 1.
    if (released && released->GetOwnerSet() == this && frames_.IndexOf(released.Get()) < 0) {
        released->SetOwnerSet(nullptr);
    }
}

int32_t PageFrameSet::IndexOfFrame(const PageFrame* frame) const {
    return frame != nullptr ? frames_.IndexOf(frame) : -1;
}

bool PageFrameSet::Equals(const PageFrameSet& other) const {
    if (GetCount() != other.GetCount()) {
        return false;
    }
    for (uint32_t i = 0; i < GetCount(); ++i) {
        if (!FrameAt(i)->Equals(*other.FrameAt(i))) {
            return false;
        }
    }
    return true;
}

StyleTable* PageFrameSet::BookStyleTable() const {
    PageBundleLayout* section = shownBy_ != nullptr ? shownBy_->GetBundle() : nullptr;
    return section != nullptr ? section->BookStyleTable() : nullptr;
}

UT_TypedError PageFrameSet::ReadElement(coll::BinaryInStream& in, FrameRef*& element) {
    bool made = false;
    const UT_TypedError status = frames_.ReadAppend(in, element, &made);
    // No element means a failed read or a dropped empty one; the status tells which.
    if (element == nullptr) {
        return status;
    }
    if (made && (*element)->InlineHolder() == nullptr) {
        // A frame read by reference from a storage of its own belongs to nothing else: the set
        // holds it, so it dies with the book, and stores it in its own record from now on (its
        // storage, left behind in the old file, is let go).
        element->AssignPointer(element->Get());
        (*element)->ReleaseStorage();
    }
    (*element)->SetOwnerSet(this);
    return status;
}
