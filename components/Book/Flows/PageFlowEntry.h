#pragma once

#include "Book/Flows/PageFlowItem.h"
#include "Book/Items/PageFlowEntryInterface.h"
#include "FileStorage/RegisteredObject.h"
#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/SharedCount.h"

#include <cstdint>
#include <string>
#include <string_view>

class FrameItem;
class PageItem;
class TypesetRegion;

// A page flow: the named chain of frames of one page frame that a story runs through. A frame
// belongs to at most one page flow: putting it into one takes it out of the one it was in, and
// the frame always knows the page flow that holds it. The article flow whose content runs
// through the chain is linked by the article, never stored.
//
// Stored form (version 0.0): the name (at most 1999 bytes are kept), then the chain versioned.
class PageFlowEntry : public PageFlowEntryInterface,
                      public PersistentObject,
                      public Registration<PageFlowEntry>,
                      public SharedCount {
public:
    PageFlowEntry() : PageFlowEntry(std::string()) {}
    explicit PageFlowEntry(std::string name);
    // Registers as the copy of the source; the chain is copied (each copied frame joins this
    // entry); no article flow.
    PageFlowEntry(const PageFlowEntry& source, UT_ReferenceResolver& context);
    PageFlowEntry(const PageFlowEntry&) = delete;
    PageFlowEntry& operator=(const PageFlowEntry&) = delete;
    ~PageFlowEntry() override;

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    const std::string& GetName() const override { return name_; }
    ArticleFlowEntryInterface* GetArticleFlow() const override { return articleFlow_; }
    void SetArticleFlow(ArticleFlowEntryInterface* flow) { articleFlow_ = flow; }

    // Takes the frame out of its page flow and puts a segment for it at the 1-based position.
    // Position 0 fails with BookError NoSuchEntry before anything changes.
    [[nodiscard]] UT_TypedError InsertSegment(FrameItem& frame, int32_t position);
    // Likewise directly after the anchor's segment; BookError NoSegmentInFlow, nothing changed,
    // when the anchor is not in this flow (or is the frame itself).
    [[nodiscard]] UT_TypedError InsertSegmentAfter(FrameItem& frame, const FrameItem& anchor);
    // Deletes the frame's segment and clears its link; BookError NoSegmentInFlow when the frame
    // has none here.
    [[nodiscard]] UT_TypedError RemoveSegment(FrameItem& frame);
    // Takes the frame out of the page flow it names, if any.
    static void DetachFrame(FrameItem& frame);
    // The page flow that holds the frame; null when none does. A frame knows its page flow by
    // its interface, and every page flow is an entry.
    static PageFlowEntry* Holding(const FrameItem& frame);

    // The page-item forms: the item's frame; BookError NoFrame for an item that is not framed.
    UT_TypedError AddItem(PageItem& item, int32_t position) override;
    UT_TypedError AddItemAfter(PageItem& item, PageItem& anchor) override;
    TypesetRegion* SegmentOfItem(PageItem& item) const override;

    TypesetRegion* FindSegment(const FrameItem& frame) const;
    // The segment at a 0-based index; null past the end.
    FlowSegment* SegmentAt(size_t index) const { return segments_.At(index); }
    PageFlowItem& Segments() { return segments_; }
    const PageFlowItem& Segments() const { return segments_; }

    bool StartsWithImageFrame() const { return FirstFrameKind() == 3; }
    bool StartsWithTextFrame() const { return FirstFrameKind() == 1; }
    // Moves the ranges of the text frames that show text onto the given text: a range read from
    // a stream finds the markers it was saved with, a range of another text its offsets.
    void MoveTextTo(Text& text);

private:
    int32_t FirstFrameKind() const;

    std::string name_;
    // Set before the chain is made: frames that join a copied chain ask for it at once.
    ArticleFlowEntryInterface* articleFlow_ = nullptr;
    PageFlowItem segments_;
};
