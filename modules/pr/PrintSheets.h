#pragma once

#include "GraphicSupport/RealRect.h"
#include "Utility/UT_PaperSetup.h"

#include <cstdint>
#include <functional>
#include <string_view>

class ImpositionLayout;
class ImpositionSettings;
class OutputDevice;
class PrinterMarkSet;
class UT_Matrix;

// Draws logical page `page` in its own micrometres onto the device (the page renderer in a
// print job; anything in tests).
using PlacedPageDrawer = std::function<void(OutputDevice& device, int32_t page)>;

// Where the sheets are written: a print job opens and closes its sheets and writes its comments
// itself, around the statements its device takes.
class PrintSheetWriter {
public:
    virtual ~PrintSheetWriter() = default;
    virtual OutputDevice& Device() = 0;
    virtual void BeginSheet(std::string_view name) = 0;
    virtual void EndSheet() = 0;
    virtual void WriteComment(std::string_view text) = 0;
};

// The sheets of a print job: per sheet one engine page, on it the logical pages the layout
// places, each clipped to its bleed area and framed by comments, with printer marks when the
// setup asks for them.
class PrintSheets {
public:
    // Writes every sheet of the setup's page range (odd or even sheets only by its sheet
    // choice); the page rectangle is the settings' page size. No sheets for a layout type that
    // gives no layout. Answers 1.
    static int32_t PrintPages(PrintSheetWriter& sheets, const ImpositionSettings& settings,
                              const UT_PaperSetup& setup, int32_t pageCount,
                              const PlacedPageDrawer& draw);
    // The same written straight onto a device.
    static int32_t PrintPages(OutputDevice& device, const ImpositionSettings& settings,
                              const UT_PaperSetup& setup, int32_t pageCount,
                              const PlacedPageDrawer& draw);

    // The page rectangle widened by the bleed on every edge that adjoins no other page.
    static RealRect ComputeBleedRect(const ImpositionSettings& settings,
                                     const ImpositionLayout& layout, int32_t sheet, int32_t slot,
                                     const RealRect& page);

    // One placed page: the matrix, the page inside a sub-page clipped to the bleed, and the
    // marks drawn on the sheet after the sub-page is closed, so the clip cannot cut them away.
    static void RenderPlacedPage(OutputDevice& device, const UT_Matrix& matrix,
                                 const PrinterMarkSet* marks, const RealRect& page,
                                 const RealRect* bleed, const std::function<void()>& drawPage);
};
