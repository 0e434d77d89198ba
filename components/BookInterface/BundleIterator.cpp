/*
 * Points the cursor at a section list of the book; the base's Start is named in full because this
 * class's own Start hides it.
 */
#include "BookInterface/BundleIterator.h"

#include "Book/BookWorkspace/BookWorkspace.h"

void BundleIterator::Start(BookWorkspace& book) {
    ListCursor::Start(book.GetSections());
}

void BundleIterator::StartPublished(BookWorkspace& book) {
    ListCursor::Start(&book.GetPublishedBundles());
}
