#pragma once

class PageItemInterface;
class StyleTable;

// What a page item asks of the page frame that holds it (directly or through groups): the ends
// of the frame's item list, and the style table of the book the frame is shown in. The page
// frame implements it; an item never owns its owner.
class PageItemOwner {
public:
    // The front-most and back-most items of the frame's list; null when it is empty.
    virtual const PageItemInterface* FirstItem() const = 0;
    virtual const PageItemInterface* LastItem() const = 0;
    // The book's table, reached through the frame's set, its page reference, the section and
    // the book; null when any of those links is missing.
    virtual StyleTable* BookStyleTable() const = 0;

protected:
    ~PageItemOwner() = default;
};

// The style table of the book that shows the item, through the page frame that holds it; null
// when the item is in no frame or any link on to the book is missing. An item looks a style up
// in its own table first, then in this one.
StyleTable* BookStyleTableOf(const PageItemInterface& item);
