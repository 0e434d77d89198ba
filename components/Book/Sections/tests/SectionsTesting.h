#pragma once

// A small book for the section tests: a page list, the book's two master links and its placed
// sections behind the workspace seam, with sections made of pages of stories, and the page list
// spelt as "A1 A2 B1" (each page's section name and the 1-based index of its page set there).

#include "ArticleTesting.h"
#include "Book/BookError.h"
#include "Book/Sections/BookHost.h"
#include "Book/Sections/BundleInst.h"
#include "Book/Sections/BundleLink.h"
#include "Book/Sections/ListPage.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace sectiontest {

// Page sets registered one after another, so that every page set of a test has its own id.
inline int32_t NextPageId() {
    static int32_t id = 100;
    return ++id;
}

// A section of the given name with one page set per description (booktest::MakePage), in a
// book's workspace or none; its pages are not published.
inline std::unique_ptr<PageBundle> NewSection(std::string_view name,
                                              std::initializer_list<std::string_view> pages) {
    auto section = std::make_unique<PageBundle>(name);
    for (std::string_view description : pages) {
        SetRef& ref = *booktest::MakePage(description, NextPageId()).release();
        EXPECT_TRUE(section->AddSetRef(ref, -1).IsOk());
    }
    return section;
}

class TestBook final : public BookHost {
public:
    ListPage* GetPageList() override { return &pages; }
    BundleLink* GetLeadingLink() override { return &leading; }
    BundleLink* GetTrailingLink() override { return &trailing; }
    StyleTable* GetStyleTable() override { return nullptr; }
    BundleInst* GetSections() override { return &sections; }

    UT_TypedError RemoveSection(PageBundle& section) override { return sections.Remove(section); }
    UT_TypedError InsertSection(PageBundle& section, PagePlacement placement) override {
        return failInsert ? BookError(BookError::SectionState) : sections.AddAt(section, placement);
    }
    UT_TypedError MovePage(PagePlacement from, PagePlacement to) override {
        ++moves;
        std::unique_ptr<ListedPage> page =
            failMoves ? nullptr : pages.RemoveAt({from.page, from.code});
        if (page == nullptr) {
            return BookError(BookError::NoSuchEntry);
        }
        return pages.InsertPage(std::move(page), {to.page, to.code}, ListPage::PastEnd::LandAtEnd);
    }

    // Places a new section at the end of the book.
    PageBundle& Place(std::string_view name, std::initializer_list<std::string_view> pageSets) {
        PageBundle& section = *NewSection(name, pageSets).release();
        EXPECT_TRUE(sections.AddAt(section, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
        return section;
    }

    std::string Spelt() const {
        std::string out;
        for (uint32_t n = 1; n <= pages.GetCount(); ++n) {
            const auto* page = dynamic_cast<const Page*>(pages.PageAt(n));
            const PageBundle* section = page != nullptr ? page->GetBundle() : nullptr;
            out += (out.empty() ? "" : " ") +
                   (section == nullptr
                        ? std::string("_")
                        : section->GetName() +
                              std::to_string(section->IndexOfSetRef(page->GetSetRef()) + 1));
        }
        return out;
    }

    // Sections first: the pages, which count their set references, go before them.
    BundleInst sections{&pages, this};
    ListPage pages{this, [] { return std::make_unique<Page>(); }};
    BundleLink leading{this};
    BundleLink trailing{this};
    bool failInsert = false;
    bool failMoves = false;
    int moves = 0;
};

class SectionsFixture : public booktest::StoryFixture {};

} // namespace sectiontest
