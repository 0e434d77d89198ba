#pragma once

// The fixture of the book workspace tests: a new book, sections placed in it, and its page list
// spelt as "A1 A2 B1" (each page's section name and the 1-based index of its page set there).

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/Page.h"
#include "SectionsTesting.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace booktest {

inline constexpr PagePlacement kEnd{PagePlacement::kNoPage, PagePlacement::AtEnd};

inline PagePlacement AtPage(int32_t number) {
    return {number, PagePlacement::AtPageNumber};
}

using sectiontest::Spelt;

class BookFixture : public sectiontest::SectionsFixture {
protected:
    void TearDown() override {
        book.reset();
        sectiontest::SectionsFixture::TearDown();
    }

    // Places a new section of the given page sets at the end of the book.
    PageBundle& Place(std::string_view name, std::initializer_list<std::string_view> pages) {
        return sectiontest::Place(*book, name, pages);
    }

    std::unique_ptr<BookWorkspace> book = CreateBookWorkspace();
};

} // namespace booktest
