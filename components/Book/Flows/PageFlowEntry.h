#pragma once

class ArticleFlowEntry;

// A page flow: the chain of frames of one page frame that a story runs through. A frame keeps
// a non-owning link to the page flow that holds it and reaches its story through it. Only what
// the frames ask of a page flow is declared here.
class PageFlowEntry {
public:
    // The article flow whose content runs through this page flow; null when it has none.
    virtual ArticleFlowEntry* GetArticleFlow() const = 0;

protected:
    ~PageFlowEntry() = default;
};
