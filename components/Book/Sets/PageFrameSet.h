#pragma once

#include "Book/Frames/PageFrame.h"
#include "Book/Frames/PageFrameOwner.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/InlineRefVector.h"
#include "PersistentStorage/PersistentList.h"
#include "PersistentStorage/PersistentRef.h"
#include "PersistentStorage/SharedCount.h"
#include "Utility/UT_TypedError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class SetRef;

// The alternative layouts of one page of a section, in order: element 0 is the first
// alternative. A page shows one of them, chosen by the cursor of its set reference (SetRef), which
// owns the set.
//
// A frame added as owned is held inline by its element (stored inside the set's record and
// deleted with its last reference); one added as a reference is only counted. Every frame added,
// copied or read into the set points back to it (PageFrame::GetOwnerSet) while the set holds it.
//
// Positions of AddFrame and AddFrameReference are 1-based: position p puts the frame before the
// p-th element; -1, 0 and any position past the end append. Lookups answer 0-based indices.
// A new set has room for 5 frames and grows by the InlineRefVector rule.
//
// Stored form ("PageFrameSet", version 0.0): the count (uint32), then each frame as a versioned
// InlineRef<PageFrame> (an owned frame inline, any other by file name and id). A frame stored by
// reference in a storage of its own, which nothing else holds, becomes owned when read: it is
// stored inline from the next save, so it lives and dies with the set.
class PageFrameSet final : public PageFrameOwner,
                           public Registration<PageFrameSet>,
                           public SharedCount,
                           public PersistentStreamList<InlineRef<PageFrame>> {
public:
    using FrameRef = InlineRef<PageFrame>;
    static constexpr uint32_t kNewCapacity = 5;

    PageFrameSet();
    // Copies of the frames the source owns, made through the context; frames it only counts are
    // counted again, or take their copy when the same copy makes one. Registers as the source's
    // copy once complete.
    PageFrameSet(const PageFrameSet& source, UT_ReferenceResolver& context);
    PageFrameSet(const PageFrameSet&) = delete;
    PageFrameSet& operator=(const PageFrameSet&) = delete;
    ~PageFrameSet() override;

    std::string_view TypeName() const override { return "PageFrameSet"; }

    void AddFrame(PageFrame& frame, int32_t position);
    void AddFrameReference(PageFrame& frame, int32_t position);
    // Lets go of the frame's first element (an owned frame nothing else counts is deleted);
    // BookError NoSuchPageFrame, changing nothing, when the set does not hold it.
    [[nodiscard]] UT_TypedError RemoveFrame(const PageFrame& frame);
    // Takes the element out and hands it back; coll::BoundsError for an index not below the
    // count.
    FrameRef RemoveAt(size_t index);

    int32_t IndexOfFrame(const PageFrame* frame) const;
    // Null for an index not below the count.
    PageFrame* FrameAt(size_t index) const { return frames_.TargetAt(index); }
    uint32_t GetCount() const { return frames_.Count(); }
    uint32_t Capacity() const { return frames_.Capacity(); }
    // The same number of frames, equal index by index (PageFrame::Equals).
    bool Equals(const PageFrameSet& other) const;

    // The set reference whose cursor walks this set; not owned, not stored.
    SetRef* GetShownBy() const override { return shownBy_; }
    void SetShownBy(SetRef* ref) { shownBy_ = ref; }
    // PageFrameOwner
    StyleTable* BookStyleTable() const override;

    // PersistentListOf: a frame read whole is appended and linked; a stored empty element is
    // dropped; a failed one ends the read with its status. A frame the read makes by reference
    // (from a storage of its own) is held by its element, as an owned frame.
    size_t Count() const override { return frames_.Count(); }
    UT_TypedError ReadElement(coll::BinaryInStream& in, FrameRef*& element) override;
    void Rewind() override { frames_.Rewind(); }
    FrameRef* Next() override { return frames_.Next(); }

private:
    void Insert(PageFrame& frame, int32_t position, RefHold hold);
    // A frame the set let go of and that lives on no longer points to the set.
    void Unlink(FrameRef& released);

    InlineRefVector<FrameRef> frames_;
    SetRef* shownBy_ = nullptr;
};
