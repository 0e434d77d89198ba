#pragma once

// Books for the section tests: sections made of pages of stories, placed in a book workspace,
// and the book's page list spelt as "A1 A2 B1" (each page's section name and the 1-based index
// of its page set there).

#include "ArticleTesting.h"
#include "Book/BookError.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "BookTesting/BookPages.h"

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

// Places a new section at the end of the book.
inline PageBundle& Place(BookWorkspace& book, std::string_view name,
                         std::initializer_list<std::string_view> pageSets) {
    PageBundle& section = *NewSection(name, pageSets).release();
    EXPECT_TRUE(book.InsertBundle(section, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
    return section;
}

inline std::string Spelt(const BookWorkspace& book) {
    return book_testing::SpeltPages(book);
}

class SectionsFixture : public booktest::StoryFixture {};

} // namespace sectiontest
