#pragma once

#include "Book/Items/PagePlacement.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ArticleEntry;
class ArticleFlow;
class BundleLink;
class BundleInst;
class ListPage;
class Page;
class PageBundle;
class StyleTable;

// The book workspace as its pages, sections, section-removal records and story browsers reach
// it: its title, the page list, the two master links of the book, its style table, its
// sections, the moves of sections and pages that keep the page list in step with them, and the
// replacement of a page's section. The book workspace implements it.
class BookHost {
public:
    using ArticleList = std::vector<std::unique_ptr<ArticleEntry>>;

    virtual void GetTitle(std::string& title) const = 0;
    virtual ListPage* GetPageList() = 0;
    // The page's 1-based number in the page list; 1 when the list does not hold it.
    virtual int32_t GetPageNumber(const Page& page) const = 0;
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
    // The replacement takes the old section's place and its articles' content; the old
    // section's articles that matched none go to `leftovers`, the stories named in `drop` leave
    // those that matched, and the old section is deleted with its pages. An old section that is
    // not in the book changes nothing. The book owns the replacement once it is placed.
    [[nodiscard]] virtual UT_TypedError ReplaceSection(PageBundle& replacement, PageBundle& old,
                                                       ArticleList& leftovers,
                                                       const ArticleFlow& drop) = 0;
    // The same with a copy of the section published under the name (BookError SectionState
    // when there is none); a copy that does not get in is deleted.
    [[nodiscard]] virtual UT_TypedError ReplaceSectionWithPublished(std::string_view name,
                                                                    PageBundle& old,
                                                                    ArticleList& leftovers,
                                                                    const ArticleFlow& drop) = 0;

protected:
    ~BookHost() = default;
};
