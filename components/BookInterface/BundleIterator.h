#pragma once

#include "Book/Sections/Bundle.h"
#include "Book/Sections/ListCursor.h"

class BookWorkspace;

// A position in one of a book's section lists (its placed sections, or its published ones), from
// before the first section. It does not own the list, which must not change while it is walked.
class BundleIterator : public ListCursor<Bundle, PageBundle, &Bundle::At> {
public:
    BundleIterator() = default;

    // Before the book's first placed section.
    void Start(BookWorkspace& book);
    // Before the book's first published section.
    void StartPublished(BookWorkspace& book);
    // Next, then Current: null at the end.
    PageBundle* NextBundle() { return NextElement(); }
};
