#pragma once

#include "Unit/MeasureUnit.h"
#include "pr/PrintPageSource.h"
#include "rd/BookCombinationTable.h"

#include <cstdint>

class BookWorkspaceInterface;

// The pages of a book as a print job prints them: page p of the book's page list, with the
// masters of the book and of its section, drawn by the page renderer onto the job's device
// inside the sub-page the job opened for it. The renderer writes no page or document blocks of
// its own, names the book's combination functions, takes the job's resolution as its display
// quality, and in draft draws shapes for images and outlines for rectangles.
class BookPageSource : public PrintPageSource {
public:
    // The book is borrowed and must outlive this.
    BookPageSource(BookWorkspaceInterface& book, const MeasureUnit& unit);

    // A page number outside the book draws nothing.
    void DrawPage(OutputDevice& device, int32_t page, const PrintPageQuality& quality) override;

private:
    BookWorkspaceInterface& book_;
    BookCombinationTable combinations_;
    MeasureUnit unit_;
};
