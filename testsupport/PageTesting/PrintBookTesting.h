#pragma once

// A book made the way the program makes one: a section of pages, each page's frame holding a
// text frame of one story that runs through all of them, a picture on every third page and a
// group of shapes on every page.

#include "Book/BookWorkspace/BookWorkspace.h"

#include "Utility/UT_Matrix.h"
#include "WindowsUtility/WU_Dib.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

class ArticleFlowEntry;

namespace print_testing {

// The book's pages hold what they draw inside (0, 0)-(148, 210) millimetres, so that they fit
// half an A4 sheet.
struct StoryBook {
    std::unique_ptr<BookWorkspace> book;
    ArticleFlowEntry* story = nullptr;
};
StoryBook MakeStoryBook(int32_t pages, const std::filesystem::path& picture);

// Where a page lands when printed: its sheet and the matrix that places it there.
struct Placed {
    int32_t sheet = 0;
    UT_Matrix matrix;
};

// Every page of the book drawn on its own by the page renderer, each on an A4 page of a PDF
// where its placement puts it, so that letters turned with the page are rasterised alike.
// False, with the engine's reason, when rendering failed.
bool RenderPagesDirectly(BookWorkspace& book, const std::map<int32_t, Placed>& placements,
                         const std::filesystem::path& pdf, double pixelsPerMm, std::string& error);

// A page of that many columns and rows cut out of a grey A4 sheet at the resolution: each pixel
// taken from where the placement (page to sheet millimetres) puts it on the sheet, white outside.
WU_Dib CutOutPage(const WU_Dib& sheet, const UT_Matrix& placement, int columns, int rows,
                  double pixelsPerMm);

} // namespace print_testing
