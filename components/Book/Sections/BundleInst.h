#pragma once

#include "Book/Sections/Bundle.h"

class ListPage;

// The sections placed in the book. Every section here knows the book's page list, and its pages
// stay in that list while it is here: placing a section with AddAt publishes one page per page
// set, and removing, detaching or deleting it takes its pages out. Add links a section without
// touching pages (sections read back with the book, whose pages are read on their own).
class BundleInst final : public Bundle {
public:
    BundleInst(ListPage* pageList, BookHost* owner);

    std::string_view TypeName() const override { return "BundleInst"; }

    [[nodiscard]] UT_TypedError Add(PageBundle& section) override;
    // The section's pages go into the page list from the placement on; when that fails the
    // section stays out (pages published before the failure stay) and the status is returned.
    [[nodiscard]] UT_TypedError AddAt(PageBundle& section, PagePlacement placement);
    // Out of the collection with its pages, and no longer tied to the page list; not deleted.
    // BookError SectionState when it is not here.
    [[nodiscard]] UT_TypedError Remove(PageBundle& section);
    // Out with its pages (DeleteByName goes through it too).
    PageBundle* DetachByName(std::string_view name) override;
    [[nodiscard]] UT_TypedError Delete(PageBundle& section);
    int32_t Accept(BundleVisitor& visitor) override;

    ListPage* GetPageList() const { return pageList_; }

private:
    ListPage* pageList_;
};
