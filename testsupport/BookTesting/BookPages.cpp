/*
 * Spells a book's page order as one line of text, so that a test can check it with a single string
 * comparison.
 */
#include "BookTesting/BookPages.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"

namespace book_testing {

std::string SpeltPages(const BookWorkspace& book) {
    std::string out;
    for (uint32_t n = 1; n <= book.GetPageCount(); ++n) {
        const Page* page = book.GetPage(n);
        const PageBundle* section = page != nullptr ? page->GetBundle() : nullptr;
        // The index counts from 0, so the first page set of section A gives A1.
        out += (n == 1 ? "" : " ") +
               (section == nullptr
                    ? std::string("_")
                    : section->GetName() +
                          std::to_string(section->IndexOfSetRef(page->GetSetRef()) + 1));
    }
    return out;
}

} // namespace book_testing
