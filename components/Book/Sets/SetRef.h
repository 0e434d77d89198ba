#pragma once

#include "Book/Items/PagePlacement.h"
#include "Book/Sets/PageFrameSet.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/PersistentRef.h"
#include "PersistentStorage/SharedCount.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <optional>
#include <string_view>

class ListSetRefs;
class Page;
class PageBundleLayout;

// What a section keeps for one of its pages: the page's frame set (its alternative layouts), a
// cursor choosing the alternative the page shows, and the placement at which the page goes into
// the book. A reference made from a set owns it (holds it inline); one pointed at a set with
// SetFrameSet only counts it.
//
// The cursor is made by the first ResetCursor that finds a set. Its index is -1 before the first
// frame; an index that names no frame of the set (-1, or past a set that lost frames) shows no
// frame: GetCurrentFrame answers null, NextFrame moves to the first frame, RemoveCurrentFrame
// refuses. Whenever the page shows another frame, the section holding the reference (the owner
// of its list) is told through PageBundleLayout.
//
// Stored form ("SetRef", version 0.0): the placement (code int32, page uint32), the frame set
// as a versioned InlineRef<PageFrameSet>, then the current frame as a versioned
// PersistentRef<PageFrame> (file name and id only; the empty reference when none is shown).
// Reading looks the current frame up among registered frames (those the set has just read),
// never loads it, and shows the set's first frame when none was stored; a stored frame that is
// not in the set leaves the reference showing no frame.
class SetRef final : public Registration<SetRef>, public SharedCount, public PersistentObject {
public:
    // No set, no cursor, placement {-1, AtEndMarker}.
    SetRef();
    // Owns the set and shows its first frame.
    explicit SetRef(PageFrameSet& set, PagePlacement placement = kDefaultPlacement);
    // The placement, and a copy of the set when the source owns it (else the source's set, or
    // its copy when the same copy makes one). Shows the first frame, whatever the source showed;
    // no page and no list. Registers as the source's copy once complete.
    SetRef(const SetRef& source, UT_ReferenceResolver& context);
    SetRef(const SetRef&) = delete;
    SetRef& operator=(const SetRef&) = delete;
    ~SetRef() override;

    static constexpr PagePlacement kDefaultPlacement{PagePlacement::kNoPage,
                                                     PagePlacement::AtEndMarker};

    std::string_view TypeName() const override { return "SetRef"; }
    // The first failure of the three stored items ends the read with its status.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in) override;
    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    PageFrameSet* GetFrameSet() const { return frameSet_.Get(); }
    // Counts the set (without owning it) and shows its first frame.
    void SetFrameSet(PageFrameSet* set);
    bool OwnsFrameSet() const { return frameSet_.HoldsInline(); }
    // This reference becomes the one that holds its set inline (and so stores it), taking the
    // hold from whichever reference had it.
    void TakeFrameSetHold();
    // With a set: this reference shows it, from its first frame (the cursor is made if need be).
    void ResetCursor();
    bool HasCursor() const { return cursor_.has_value(); }
    // Null when no frame is shown.
    PageFrame* GetCurrentFrame() const;
    // The frame's index in the set, or -1 (no frame shown) when it is not there.
    void SeekTo(const PageFrame& frame);
    // With a cursor: the frame shown clears its items' contents, the cursor goes to the frame
    // (no frame when it is not in the set), and the section is told.
    void SelectFrame(const PageFrame& frame);
    // The next frame, the first after the last; false, changing nothing, with fewer than two.
    bool NextFrame();
    // Removes the frame shown (deleted when owned and counted nowhere else) and shows the first;
    // false, changing nothing, with fewer than two frames or none shown.
    bool RemoveCurrentFrame();

    // Into the set at a 1-based position (PageFrameSet::AddFrame) and shown. BookError
    // NoSuchPageFrame when the reference has no set to add to.
    [[nodiscard]] UT_TypedError AddFrame(PageFrame& frame, int32_t position);
    // Counted by the set, not owned; the page goes on showing the same frame.
    [[nodiscard]] UT_TypedError AddFrameReference(PageFrame& frame, int32_t position);
    // Counted by the set, not owned, and shown.
    [[nodiscard]] UT_TypedError AddSharedFrame(PageFrame& frame, int32_t position);

    // With a cursor and a section: relinks the section's article flows and lays them out
    // again; answers the layout's status.
    [[nodiscard]] UT_TypedError Notify();

    const PagePlacement& GetPlacement() const { return placement_; }
    void SetPlacement(const PagePlacement& placement) { placement_ = placement; }
    // The page showing this reference and the list holding it; neither owned nor stored.
    Page* GetPage() const { return page_; }
    void SetPage(Page* page) { page_ = page; }
    ListSetRefs* GetList() const { return list_; }
    void SetList(ListSetRefs* list) { list_ = list; }
    // The owner of the list; null without one.
    PageBundleLayout* GetBundle() const;
    bool HasBundle() const { return GetBundle() != nullptr; }

    // Every frame's flows without segments are deleted, frame by frame until one fails.
    [[nodiscard]] UT_TypedError PurgeEmptyFlows();
    // Whether a frame of the set has a page flow of the name with segments.
    bool HasFilledFlowNamed(std::string_view name) const;
    // Both without a set, or both with equal sets.
    bool Equals(const SetRef& other) const;

private:
    uint32_t FrameCount() const;
    void ClearShownContents();
    // This reference no longer shows its set.
    void LeaveSet();

    PagePlacement placement_ = kDefaultPlacement;
    std::optional<int32_t> cursor_;
    InlineRef<PageFrameSet> frameSet_;
    Page* page_ = nullptr;
    ListSetRefs* list_ = nullptr;
};
