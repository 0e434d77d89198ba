#pragma once

class SetRef;

// What a story asks of its section when its text runs over the last frame of its chain. The
// section (the owner of the list that holds the story's pages) implements it beside
// PageBundleLayout.
class SectionPages {
public:
    // Puts a new page right after `page` and, in every story of every article of the section, a
    // pair naming the new page with the same page-flow name right after the first pair that
    // names `page`. Answers the new page; null, changing nothing, when no page was added.
    virtual SetRef* AddPageAfter(SetRef& page) = 0;

protected:
    ~SectionPages() = default;
};
