/*
 * Runs the print loop over sheets and the page slots on them. The device overload wraps the device
 * in a small writer and forwards to the writer overload, which asks the layout for the sheet
 * range, the page in each slot and its matrix. Each page then goes through RenderPlacedPage, which
 * calls the caller's draw function between setting the clip and drawing the marks.
 */
#include "pr/PrintSheets.h"

#include "Imposition/ImpositionLayout.h"
#include "pr/PrinterMarkSet.h"
#include "rd/OutputDevice.h"

#include <memory>
#include <string>

namespace {

// Sheets and comments as the device's own statements.
class DeviceSheets : public PrintSheetWriter {
public:
    explicit DeviceSheets(OutputDevice& device) : device_(device) {}
    OutputDevice& Device() override { return device_; }
    void BeginSheet(std::string_view name) override { device_.BeginPage(name); }
    void EndSheet() override { device_.EndPage(); }
    void WriteComment(std::string_view text) override { device_.WriteComment(text); }

private:
    // Held by reference, so the device must outlive the writer; PrintPages keeps the writer for
    // one call only.
    OutputDevice& device_;
};

} // namespace

int32_t PrintSheets::PrintPages(OutputDevice& device, const ImpositionSettings& settings,
                                const UT_PaperSetup& setup, int32_t pageCount,
                                const PlacedPageDrawer& draw) {
    DeviceSheets sheets(device);
    return PrintPages(sheets, settings, setup, pageCount, draw);
}

int32_t PrintSheets::PrintPages(PrintSheetWriter& sheets, const ImpositionSettings& settings,
                                const UT_PaperSetup& setup, int32_t pageCount,
                                const PlacedPageDrawer& draw) {
    OutputDevice& device = sheets.Device();
    UT_PaperSize panel;
    settings.GetPageSize(panel);
    const RealRect page(0, 0, panel.GetWidth(), panel.GetHeight());
    const std::unique_ptr<ImpositionLayout> layout =
        ImpositionLayout::Create(settings, setup, pageCount);
    if (layout == nullptr) {
        return 1;
    }
    const IntRange range = layout->GetSheetRange(setup.pageRange);
    for (int32_t s = range.minimum; s <= range.maximum; ++s) {
        // Choice 1 drops even sheets and 2 drops odd ones: of sheets 1-5, choice 1 prints 1, 3 and
        // 5, choice 2 prints 2 and 4, under their own numbers.
        if ((setup.sheetChoice == 1 && s % 2 == 0) || (setup.sheetChoice == 2 && s % 2 != 0)) {
            continue;
        }
        sheets.BeginSheet(std::to_string(s));
        for (int32_t k = 1; k <= layout->SlotsOnSheet(s); ++k) {
            const int32_t p = layout->PageAt(s, k);
            // A slot whose page number lies outside the document stays blank, but its sheet is
            // still begun and ended.
            if (p > pageCount || p < 1) {
                continue;
            }
            sheets.WriteComment("Starting logical page " + std::to_string(p));
            UT_Matrix matrix;
            layout->ComputePlacement(s, k, matrix);
            // Made afresh for each slot, so flags set for one page cannot carry over to the next.
            std::unique_ptr<PrinterMarkSet> marks;
            if (setup.printerMarks != 0) {
                marks = setup.markStyle != 0
                            ? std::unique_ptr<PrinterMarkSet>(std::make_unique<CornerTickMarkSet>())
                            : std::make_unique<CropMarkSet>();
                layout->PrepareMarks(s, k, *marks);
            }
            const RealRect bleed = ComputeBleedRect(settings, *layout, s, k, page);
            RenderPlacedPage(device, matrix, marks.get(), page, &bleed, [&] { draw(device, p); });
            sheets.WriteComment("Ending logical page " + std::to_string(p));
        }
        sheets.EndSheet();
    }
    return 1;
}

RealRect PrintSheets::ComputeBleedRect(const ImpositionSettings& settings,
                                       const ImpositionLayout& layout, int32_t sheet, int32_t slot,
                                       const RealRect& page) {
    // An interior edge gets no bleed, which would otherwise run into the neighbouring page. With a
    // 210000 x 297000 page, a margin of 3000 and only lowX interior, the result runs from (0,
    // -3000) to (213000, 300000).
    const InteriorEdges edges = layout.GetInteriorEdges(sheet, slot);
    const double b = settings.GetClipMargin();
    return RealRect(page.min.x - (edges.lowX ? 0 : b), page.min.y - (edges.lowY ? 0 : b),
                    page.max.x + (edges.highX ? 0 : b), page.max.y + (edges.highY ? 0 : b));
}

void PrintSheets::RenderPlacedPage(OutputDevice& device, const UT_Matrix& matrix,
                                   const PrinterMarkSet* marks, const RealRect& page,
                                   const RealRect* bleed, const std::function<void()>& drawPage) {
    // The matrix holds until the restore, so clip, page and marks share the page's coordinates and
    // the next slot starts again from the sheet's.
    device.OpSave();
    device.ConcatMatrix(matrix);
    if (bleed != nullptr) {
        device.DrawRectangleClip(*bleed, nullptr);
        device.BeginSubpage();
    }
    drawPage();
    if (bleed != nullptr) {
        device.EndSubpage();
        device.OpPageSubpageInClip();
    }
    if (marks != nullptr) {
        marks->Draw(device, page);
    }
    device.OpRestore();
}
