/*
 * Ties a page to its frame set through a cursor, an index that is checked when used rather than
 * kept valid. The set points back to the reference that last reset its cursor on it, so taking
 * another set starts with LeaveSet and ends with ResetCursor. SelectFrame, NextFrame and
 * RemoveCurrentFrame clear the item contents of the frame the cursor names, move the cursor, then
 * call Notify, in that order. Notify reaches the section through the list holding the reference
 * and does nothing without one.
 */
#include "Book/Sets/SetRef.h"

#include "Book/BookError.h"
#include "Book/BookStreamStatus.h"
#include "Book/Sets/ListSetRefs.h"
#include "Book/Sets/PageBundleLayout.h"
#include "PersistentStorage/InlineRefVector.h"

#include <memory>

namespace {

// The current frame is stored by identity only. It is one of the frames the set has just read
// and registered, or none: a frame that is not registered is never loaded from elsewhere.
class ShownFrameRef final : public PersistentRef<PageFrame> {
public:
    using PersistentRef<PageFrame>::PersistentRef;

protected:
    // Answering Ok with no object lets the read go on: the reference stays empty and SetRef::Read
    // keeps the first frame.
    std::unique_ptr<PageFrame> CreateTarget(coll::BinaryInStream&, UT_TypedError& status) override {
        status = UT_TypedError::Ok();
        return nullptr;
    }
};

} // namespace

SetRef::SetRef() = default;

SetRef::SetRef(PageFrameSet& set, PagePlacement placement) : placement_(placement) {
    frameSet_.AssignPointer(&set);
    ResetCursor();
}

SetRef::SetRef(const SetRef& source, UT_ReferenceResolver& context)
    : PersistentObject(source), placement_(source.placement_) {
    TakeCopyOf(frameSet_, source.frameSet_, context);
    ResetCursor();
    RecordCopyOf(source, context);
}

SetRef::~SetRef() {
    LeaveSet();
}

// Several references may count one set. If another has reset its cursor on the set since, the back
// pointer is that one's and stays.
void SetRef::LeaveSet() {
    if (frameSet_ && frameSet_->GetShownBy() == this) {
        frameSet_->SetShownBy(nullptr);
    }
}

UT_TypedError SetRef::Read(coll::BinaryInStream& in) {
    UT_TypedError status = placement_.Read(in);
    ShownFrameRef shown;
    if (status.IsOk()) {
        // Must come before the set is replaced: the old set may live on elsewhere and would keep
        // pointing here.
        LeaveSet();
        status = frameSet_.ReadVersioned(in);
    }
    if (status.IsOk()) {
        status = shown.ReadVersioned(in);
    }
    // Runs after a failure too, so whatever set is held is linked again and shown from index 0.
    // After a good read of frames A, B, C with C stored as shown, the cursor goes to 0 here and to
    // 2 in SeekTo.
    ResetCursor();
    if (status.IsOk() && shown) {
        SeekTo(*shown);
    }
    return status;
}

UT_TypedError SetRef::Write(coll::BinaryOutStream& out, bool inPlace) {
    placement_.Write(out);
    UT_TypedError status = frameSet_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    // A frame of a set this reference does not own may have no identity yet: it is stored as
    // none, and the reference read back shows the first frame.
    status = ShownFrameRef(GetCurrentFrame()).WriteVersioned(out, inPlace);
    if (status == PersistentStorageError(PersistentStorageError::UnregisteredTarget)) {
        status = UT_TypedError::Ok();
    }
    return status.IsOk() ? BookStreamStatus(out) : status;
}

void SetRef::SetFrameSet(PageFrameSet* set) {
    LeaveSet();
    // Assigning a reference counts the set, where AssignPointer would take the inline hold. With a
    // null set, ResetCursor leaves an existing cursor as it was, so a cursor does not imply a set.
    frameSet_.Assign(PersistentRef<PageFrameSet>(set));
    ResetCursor();
}

void SetRef::TakeFrameSetHold() {
    if (frameSet_ && !frameSet_.HoldsInline()) {
        frameSet_.AssignPointer(frameSet_.Get());
    }
}

void SetRef::ResetCursor() {
    if (!frameSet_) {
        return;
    }
    frameSet_->SetShownBy(this);
    cursor_ = 0;
}

uint32_t SetRef::FrameCount() const {
    return frameSet_ ? frameSet_->GetCount() : 0;
}

PageFrame* SetRef::GetCurrentFrame() const {
    // The sign is tested before the cast to size_t; an index past the end is left to FrameAt,
    // which answers null.
    if (!cursor_ || !frameSet_ || *cursor_ < 0) {
        return nullptr;
    }
    return frameSet_->FrameAt(static_cast<size_t>(*cursor_));
}

// Moves the cursor silently. A frame held by several elements is found at its first one.
void SetRef::SeekTo(const PageFrame& frame) {
    if (cursor_) {
        cursor_ = frameSet_ ? frameSet_->IndexOfFrame(&frame) : -1;
    }
}

void SetRef::ClearShownContents() {
    if (PageFrame* shown = GetCurrentFrame()) {
        shown->ClearItemContents();
    }
}

void SetRef::SelectFrame(const PageFrame& frame) {
    if (!cursor_) {
        return;
    }
    // Has to run before SeekTo, since it finds its frame through the cursor.
    ClearShownContents();
    SeekTo(frame);
    (void)Notify();
}

bool SetRef::NextFrame() {
    if (!cursor_ || FrameCount() < 2) {
        return false;
    }
    ClearShownContents();
    const int32_t next = *cursor_ + 1;
    // With 3 frames the cursor goes 0, 1, 2, 0. From -1 it goes to 0, and so does an index left
    // past the end.
    cursor_ = next < 0 || static_cast<uint32_t>(next) >= FrameCount() ? 0 : next;
    (void)Notify();
    return true;
}

bool SetRef::RemoveCurrentFrame() {
    PageFrame* shown = GetCurrentFrame();
    if (shown == nullptr || FrameCount() < 2) {
        return false;
    }
    // The contents go first because RemoveFrame may delete the frame; shown must not be used after
    // that call.
    shown->ClearItemContents();
    (void)frameSet_->RemoveFrame(*shown);
    ResetCursor();
    (void)Notify();
    return true;
}

UT_TypedError SetRef::AddFrame(PageFrame& frame, int32_t position) {
    if (!frameSet_) {
        return BookError(BookError::NoSuchPageFrame);
    }
    frameSet_->AddFrame(frame, position);
    // The frame is already in the set here; selected earlier, it would not be found and the cursor
    // would become -1.
    SelectFrame(frame);
    return UT_TypedError::Ok();
}

UT_TypedError SetRef::AddFrameReference(PageFrame& frame, int32_t position) {
    if (!frameSet_) {
        return BookError(BookError::NoSuchPageFrame);
    }
    // The page goes on showing the frame it showed, wherever the new one goes.
    PageFrame* shown = GetCurrentFrame();
    frameSet_->AddFrameReference(frame, position);
    // An insertion can shift the shown frame: with A, B and the cursor at 1, a frame put at
    // position 1 moves B to index 2, and the old cursor would show A.
    if (shown != nullptr) {
        SeekTo(*shown);
    }
    return UT_TypedError::Ok();
}

UT_TypedError SetRef::AddSharedFrame(PageFrame& frame, int32_t position) {
    const UT_TypedError status = AddFrameReference(frame, position);
    if (status.IsOk()) {
        // The cursor has already been moved back to the frame shown before, so that frame is the
        // one whose contents are cleared.
        SelectFrame(frame);
    }
    return status;
}

UT_TypedError SetRef::Notify() {
    PageBundleLayout* bundle = GetBundle();
    if (!cursor_ || bundle == nullptr) {
        return UT_TypedError::Ok();
    }
    // Relinking looks at the frames now shown, so the cursor must be in place before Notify, and
    // the links before the layout that flows through them.
    bundle->RelinkArticleFlows();
    return bundle->RelayoutArticles();
}

PageBundleLayout* SetRef::GetBundle() const {
    return list_ != nullptr ? list_->GetOwner() : nullptr;
}

UT_TypedError SetRef::PurgeEmptyFlows() {
    UT_TypedError status = UT_TypedError::Ok();
    // FrameCount is 0 without a set, so the body never reaches a null frameSet_. Frames handled
    // before a failure stay purged.
    for (uint32_t i = 0; i < FrameCount() && status.IsOk(); ++i) {
        PageFlow purged;
        status = frameSet_->FrameAt(i)->PurgeEmptyFlows(purged);
    }
    return status;
}

bool SetRef::HasFilledFlowNamed(std::string_view name) const {
    for (uint32_t i = 0; i < FrameCount(); ++i) {
        if (frameSet_->FrameAt(i)->HasFilledFlow(name)) {
            return true;
        }
    }
    return false;
}

// Only the sets count: placement, cursor, page and list may differ between equal references.
bool SetRef::Equals(const SetRef& other) const {
    if (!frameSet_ || !other.frameSet_) {
        return !frameSet_ && !other.frameSet_;
    }
    return frameSet_->Equals(*other.frameSet_);
}
