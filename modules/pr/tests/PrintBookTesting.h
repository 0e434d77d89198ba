#pragma once

// A book made the way the program makes one: a section of pages, each page's frame holding a
// text frame of one story that runs through all of them, a picture on every third page and a
// group of shapes on every page.

#include "Book/BookWorkspace/BookWorkspace.h"

#include <cstdint>
#include <filesystem>
#include <memory>

class ArticleFlowEntry;

namespace print_testing {

// The book's pages hold what they draw inside (0, 0)-(148, 210) millimetres, so that they fit
// half an A4 sheet.
struct StoryBook {
    std::unique_ptr<BookWorkspace> book;
    ArticleFlowEntry* story = nullptr;
};
StoryBook MakeStoryBook(int32_t pages, const std::filesystem::path& picture);

} // namespace print_testing
