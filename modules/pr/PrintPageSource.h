#pragma once

#include <cstdint>

class OutputDevice;

// How the pages of a print job are to be drawn.
struct PrintPageQuality {
    // The job's resolution choice, handed on as the renderer's display quality.
    int32_t displayQuality = 1;
    // Draft: shapes in place of images and outlines in place of filled rectangles.
    bool draft = false;
    // The printer's pixels per unit of the printed pages' mapping.
    float xResolution = 0;
    float yResolution = 0;
};

// The pages a print job prints, in their own micrometres: the book's page renderer, or pages
// drawn in code. The job opens and closes sheets itself and places each page; the source draws
// only the page's own content.
class PrintPageSource {
public:
    virtual ~PrintPageSource() = default;
    virtual void DrawPage(OutputDevice& device, int32_t page, const PrintPageQuality& quality) = 0;
};
