#pragma once

#include "Book/Articles/FlowFrameSource.h"
#include "Typesetter/TypesetterEngines.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>

class ArticleFlowEntry;
class FlowChain;
class FrameItem;
class Image;
class PageFlowEntry;
class Text;
class TypesetterEngine;

// What the last layout of a story came to, for the user interface to show.
struct FlowLayoutReport {
    // Text was left over when the layout ended, or a word had to be cut to fit a frame.
    bool overflow = false;
    // Pages the layout added for text left over.
    int32_t pagesAdded = 0;
    // Adding pages stopped before the text fitted: the cap was reached, or an added page took
    // none of the text.
    bool growthStopped = false;
};

// How a story's text reaches its frames. In the whole-chain mode one engine call lays the text
// through every frame of the chain, adding pages when the story allows it and the text runs
// over; frame by frame, each frame gets a layout of the whole text of its own, kept under its
// frame number. The engine is chosen by the style of the frame a call starts from: a copy-fit
// range of two nonzero percentages (attribute 1283) asks for the copy-fitting engine.
//
// A layout always ends: the walk enters each page flow once, a page added for overflow that
// takes none of the text stops the growth, so does a word cut to fit a frame (it would be cut
// again on every new page), and one layout adds at most kMaxAddedPages pages.
// Text left over is reported (BookError Overset and the report's overflow flag), not hidden.
class ArticleFlowLayout final : public FlowFrameSource {
public:
    static constexpr int32_t kMaxAddedPages = 500;
    using EngineLookup = TypesetterEngine& (*)(EngineKind);

    explicit ArticleFlowLayout(FlowChain& chain) : chain_(chain) {}
    ArticleFlowLayout(const ArticleFlowLayout&) = delete;
    ArticleFlowLayout& operator=(const ArticleFlowLayout&) = delete;

    bool IsFramewise() const { return framewise_; }
    void SetFramewise(bool on) { framewise_ = on; }
    bool AddsPages() const { return autoAddPages_; }
    void SetAddsPages(bool on) { autoAddPages_ = on; }

    // Clears the text frames, then lays the text (null or empty: nothing) through the chain.
    // BookError Overset when text was left over; the report says more.
    [[nodiscard]] UT_TypedError LayOutText(Text* text);
    const FlowLayoutReport& LastReport() const { return report_; }
    // Every text frame of the chain shows nothing.
    void ClearTextFrames();
    // Every image frame of the chain shows the image (null: none). The frames never own it.
    void PlaceImage(Image* image);
    // The ranges of the text frames that show text move onto the text, keeping their offsets.
    void AttachTextToPageFlows(Text& text);
    // Every page flow of the chain names the story as the one running through it.
    void AdoptPageFlows(ArticleFlowEntry* story);
    // Whether some resolving pair's page flow starts with a text (image) frame.
    bool RunsThroughTextFrames() const;
    bool RunsThroughImageFrames() const;
    // The frame's place in the chain when laying out frame by frame (the records it draws);
    // 0 in the whole-chain mode and for a frame not in the chain.
    int32_t FrameNumberOf(const FrameItem& frame) const;
    // The segment the last layout call started from.
    FlowSegment* CurrentSegment() const { return currentSegment_; }

    // FlowFrameSource
    int32_t SegmentCount() const override;
    FlowSegment* SegmentAt(int32_t index) const override;
    std::unique_ptr<ArticleFlowFrameIterator> NewFrameIterator() override;

    const FlowChain& Chain() const { return chain_; }
    // Called by a walk whose chain ran out: during a whole-chain layout of a story that adds
    // pages, a page after the last pair's page; null when none may be added or it has no frames
    // for the story.
    PageFlowEntry* ExtendForOverflow();

    // Tests lay out with engines of their own; null gives back the process engines.
    static void SetEngineLookupForTest(EngineLookup lookup);

private:
    // Calls visit(segment, pageFlow) for every segment of every resolving pair, in chain order,
    // until it answers true; answers whether it did.
    template <class Visit>
    bool ForEachSegment(Visit&& visit) const;
    // Lays out from the current segment with the engine its frame's style asks for.
    void LayOutFrom(Text& text, int32_t frameNumber);
    bool TextLeftAfter(const Text& text, int32_t frameNumber) const;
    bool AnyPageFlowStartsWith(bool (PageFlowEntry::*starts)() const) const;

    FlowChain& chain_;
    bool framewise_ = false;
    bool autoAddPages_ = false;
    FlowSegment* currentSegment_ = nullptr;
    // The engine of the running layout call (pages may be added only then), and the last page
    // flow it added for overflow.
    TypesetterEngine* engine_ = nullptr;
    const PageFlowEntry* lastAdded_ = nullptr;
    FlowLayoutReport report_;
};
