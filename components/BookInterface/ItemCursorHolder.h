#pragma once

#include "Book/Items/ListPageItemsCursor.h"

#include <memory>

class ListPageItems;
class PageItemInterface;

// Holds a cursor over an item list (a frame's items, a group's members) for the user interface,
// from before the first item. It does not own the list.
class ItemCursorHolder {
public:
    explicit ItemCursorHolder(const ListPageItems& items)
        : cursor_(std::make_unique<ListPageItemsCursor>(items)) {}

    // The next item; null at the end and once the cursor is freed.
    PageItemInterface* GetItemInterface();
    void FreeCursor() { cursor_.reset(); }

private:
    std::unique_ptr<ListPageItemsCursor> cursor_;
};
