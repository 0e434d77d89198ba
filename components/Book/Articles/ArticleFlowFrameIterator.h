#pragma once

#include "Book/Flows/PageFlowCursors.h"
#include "Typesetter/TypesetRegion.h"

#include <unordered_set>

class ArticleFlowLayout;
class FlowSegment;
class FrameItem;
class PageFlowEntry;

// Walks the frames of a story in reading order: the segments of the page flow of each resolving
// pair, pair after pair. When the chain runs out the story may add a page for the text left
// over; the walk then goes on in the page flow of the pair that names the new page.
//
// The walk enters each page flow at most once, so a chain never leads back into frames it has
// laid out, whatever order the section put the new pair in; and once the story refuses to add
// a page the walk stays at its end.
//
// With a fixed segment the walk yields that segment alone: a story laid out frame by frame
// lays out one frame per engine call.
class ArticleFlowFrameIterator final : public TypesetRegionIterator {
public:
    ArticleFlowFrameIterator(ArticleFlowLayout& flow, FlowSegment* fixedSegment);

    // Back before the first frame.
    void Restart();
    bool Advance() override;
    TypesetRegion* Current() const override;
    // Null before the first Advance and past the end.
    FlowSegment* CurrentSegment() const;
    FlowSegment* AdvanceAndCurrent() { return Advance() ? CurrentSegment() : nullptr; }
    // The current segment's frame; null at either end.
    FrameItem* CurrentFrame() const;

private:
    // The page flow of the next resolving pair not entered yet; null when none is left.
    PageFlowEntry* EnterNextPair();

    ArticleFlowLayout& flow_;
    FlowSegment* fixed_;
    FlowSegment* fixedCurrent_ = nullptr;
    bool yielded_ = false;
    size_t nextPair_ = 0;
    // The segment cursor stands in a page flow.
    bool inFlow_ = false;
    // Only pages added by this walk follow.
    bool extended_ = false;
    // The story refused a page: the walk is over.
    bool ended_ = false;
    PageFlowSegmentCursor segments_;
    std::unordered_set<const PageFlowEntry*> entered_;
};
