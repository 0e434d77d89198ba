#pragma once

#include "Book/Items/PagePlacement.h"
#include "Utility/UT_TypedError.h"

class BundleLink;
class BundleInst;
class ListPage;
class PageBundle;
class StyleTable;

// The book workspace as its pages, sections and section-removal records reach it: the page
// list, the two master links of the book, its style table, its sections, and the moves of
// sections and pages that keep the page list in step with them. The book workspace implements
// it.
class BookHost {
public:
    virtual ListPage* GetPageList() = 0;
    // The master drawn behind every page (leading) and the one drawn in front (trailing).
    virtual BundleLink* GetLeadingLink() = 0;
    virtual BundleLink* GetTrailingLink() = 0;
    virtual StyleTable* GetStyleTable() = 0;
    // The sections placed in the book; null before the workspace has them.
    virtual BundleInst* GetSections() = 0;

    // Takes the section, with its pages, out of the book; the section is not deleted.
    [[nodiscard]] virtual UT_TypedError RemoveSection(PageBundle& section) = 0;
    // Places the section in the book, its pages from the placement on.
    [[nodiscard]] virtual UT_TypedError InsertSection(PageBundle& section,
                                                      PagePlacement placement) = 0;
    // Moves the page at one placement to the other.
    [[nodiscard]] virtual UT_TypedError MovePage(PagePlacement from, PagePlacement to) = 0;

protected:
    ~BookHost() = default;
};
