#pragma once

#include <string>

class BookWorkspace;

namespace book_testing {

// The book's page list as "A1 A2 B1": each page's section name and the 1-based index of its
// page set in that section; "_" for a page of no section.
std::string SpeltPages(const BookWorkspace& book);

} // namespace book_testing
