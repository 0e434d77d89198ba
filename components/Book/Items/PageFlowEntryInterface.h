#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <string>

class ArticleFlowEntryInterface;
class PageItem;
class TypesetRegion;

// What a frame and the page frame ask of a page flow (PageFlowEntry, with the page flows): its
// name, its chain of frames by item, and the story it belongs to now. It stands with the items
// because the frames are built below the page flows and reach the flow that holds them through
// it alone.
class PageFlowEntryInterface {
public:
    virtual ~PageFlowEntryInterface() = default;

    virtual const std::string& GetName() const = 0;
    // The item's frame joins the chain at the 1-based position; BookError NoFrame for an item
    // that is not framed.
    [[nodiscard]] virtual UT_TypedError AddItem(PageItem& item, int32_t position) = 0;
    [[nodiscard]] virtual UT_TypedError AddItemAfter(PageItem& item, PageItem& anchor) = 0;
    // The typesetting region of the item's frame in the chain; null when it has none here.
    virtual TypesetRegion* SegmentOfItem(PageItem& item) const = 0;
    // The story whose content runs through this page flow; null when it has none. The story
    // links it, the flow never stores it.
    virtual ArticleFlowEntryInterface* GetArticleFlow() const = 0;
};
