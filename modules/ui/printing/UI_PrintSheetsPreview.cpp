/*
 * Draws imposed sheets onto a paged device, one device page per sheet. The layout says which book
 * page sits in which slot and where; each page is rendered to an image, and UI_SheetTransform
 * carries that image's pixels to the sheet's. Sizes arrive in micrometres, placements work in
 * millimetres, and the painter needs pixels, so the two resolutions are passed along with the
 * heights.
 */
#include "ui/printing/UI_PrintSheetsPreview.h"

#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "Book/Items/ImpositionSettings.h"
#include "Imposition/ImpositionLayout.h"
#include "Utility/UT_Matrix.h"
#include "Utility/UT_PaperSetup.h"
#include "ui/views/UI_MainFramePageRender.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <memory>

namespace {

constexpr double kMicrometresPerMm = 1000.0;
// The finest a page is drawn for the preview: its window never shows more.
constexpr double kPreviewPixelsPerMm = 6.0;

} // namespace

QTransform UI_SheetTransform(const UT_Matrix& placement, double pageHeight, double pagePixelsPerMm,
                             double sheetHeight, double sheetPixelsPerMm) {
    const double toPage = 1.0 / pagePixelsPerMm;
    // Image rows count downwards and placements upwards, so y is flipped about the page height: at
    // 6 pixels per mm on a 297000 page, row 0 becomes 297 mm and row 1782 becomes 0.
    const QTransform fromImage(toPage, 0, 0, -toPage, 0, pageHeight / kMicrometresPerMm);
    // QTransform multiplies row vectors, so the matrix goes in transposed, with its third column
    // as the offset.
    const QTransform placed(placement.Get(0, 0), placement.Get(1, 0), placement.Get(0, 1),
                            placement.Get(1, 1), placement.Get(0, 2), placement.Get(1, 2));
    const QTransform intoSheet(sheetPixelsPerMm, 0, 0, -sheetPixelsPerMm, 0,
                               sheetHeight / kMicrometresPerMm * sheetPixelsPerMm);
    // Qt applies the left factor first, so this order matters.
    return fromImage * placed * intoSheet;
}

bool UI_DrawPrintSheets(QPagedPaintDevice& device, BookWorkspaceInterface& book,
                        const ImpositionSettings& settings, const UT_PaperSetup& record,
                        int32_t pageCount, const std::function<Page*(int32_t)>& pageOf) {
    const std::unique_ptr<ImpositionLayout> layout =
        ImpositionLayout::Create(settings, record, pageCount);
    if (layout == nullptr) {
        return false;
    }
    UT_PaperSize panel;
    settings.GetPageSize(panel);
    const double sheetWidth = record.physicalPage.GetWidth();
    const double sheetHeight = record.physicalPage.GetHeight();
    device.setPageSize(
        QPageSize(QSizeF(sheetWidth / kMicrometresPerMm, sheetHeight / kMicrometresPerMm),
                  QPageSize::Millimeter));
    // Without margins the painter's viewport spans the whole sheet, which the resolution below
    // relies on; size and margins are set before painting begins so that they hold for the first
    // sheet.
    device.setPageMargins(QMarginsF());
    QPainter painter(&device);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double sheetPixelsPerMm = painter.viewport().width() * kMicrometresPerMm / sheetWidth;
    // A sheet 2100 pixels wide for 210000 micrometres has 10 pixels per mm; its pages are rendered
    // at 6 and enlarged by the transform.
    const double pagePixelsPerMm = std::min(sheetPixelsPerMm, kPreviewPixelsPerMm);
    const IntRange sheets = layout->GetSheetRange(record.pageRange);
    for (int32_t s = sheets.minimum; s <= sheets.maximum; ++s) {
        // The painter already starts on a first page, so only later sheets ask for a new one.
        if (s > sheets.minimum) {
            device.newPage();
        }
        for (int32_t k = 1; k <= layout->SlotsOnSheet(s); ++k) {
            const int32_t p = layout->PageAt(s, k);
            // A slot with no page of the book stays blank, and pageOf is never asked for a number
            // outside 1 to pageCount.
            Page* page = p >= 1 && p <= pageCount ? pageOf(p) : nullptr;
            if (page == nullptr) {
                continue;
            }
            const QImage image = UI_RenderPageImage(book, *page, panel.GetWidth(),
                                                    panel.GetHeight(), pagePixelsPerMm);
            if (image.isNull()) {
                return false;
            }
            UT_Matrix placement;
            layout->ComputePlacement(s, k, placement);
            // This replaces the previous slot's transform instead of adding to it.
            painter.setTransform(UI_SheetTransform(placement, panel.GetHeight(), pagePixelsPerMm,
                                                   sheetHeight, sheetPixelsPerMm));
            painter.drawImage(QPointF(0, 0), image);
        }
    }
    return true;
}
