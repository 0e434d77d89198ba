#pragma once

class SetRef;
class StyleTable;

// What a page frame asks of the frame set that holds it (PageFrameSet, with the sets): the set
// reference that shows the set, and the style table of the book the set's page is in. The sets
// implement it; a frame knows its set only through it, since the sets are built on the frames.
class PageFrameOwner {
public:
    // The set reference whose cursor walks the set; null when none shows it.
    virtual SetRef* GetShownBy() const = 0;
    // The book's style table, through the page that shows the set and that page's section; null
    // when a link is missing.
    virtual StyleTable* BookStyleTable() const = 0;

protected:
    ~PageFrameOwner() = default;
};
