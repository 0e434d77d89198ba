#pragma once

#include <cstddef>

class PageFlowEntry;

// The pairs of a story as its layout walks them: each pair names a page and a page flow in the
// frame that page shows, and resolves to that page flow while the frame holds one of that name.
// The story implements it over its pair list; the layout never changes the list itself.
class FlowChain {
public:
    virtual size_t PairCount() const = 0;
    // The page flow the pair at the 0-based index resolves to; null when it does not resolve or
    // the index is past the end.
    virtual PageFlowEntry* ResolvePair(size_t index) const = 0;
    // Asks the section to add a page after the page of the last pair. Answers the page flow the
    // pair naming the new page resolves to; null when no page was added or that pair does not
    // resolve.
    virtual PageFlowEntry* AddPageAfterLastPair() = 0;

protected:
    ~FlowChain() = default;
};
