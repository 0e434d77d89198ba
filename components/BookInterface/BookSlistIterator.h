#pragma once

#include "Book/Sections/ListCursor.h"
#include "Book/Tables/OrderedList.h"

// Walks an ordered list (the book's or a section's guides) in list order; the book document
// makes the guide lines on screen with it. It does not own the list.
class BookSlistIterator {
public:
    explicit BookSlistIterator(const OrderedList& list) : cursor_(&list) {}

    // The next guide; null at the end.
    GuideLine* Next() { return cursor_.NextElement(); }

private:
    ListCursor<OrderedList, GuideLine, &OrderedList::ElementAt> cursor_;
};
