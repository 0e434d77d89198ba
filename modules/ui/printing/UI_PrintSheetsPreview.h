#pragma once

#include <QTransform>

#include <cstdint>
#include <functional>

class BookWorkspaceInterface;
class ImpositionSettings;
class Page;
class QPagedPaintDevice;
class UT_Matrix;
struct UT_PaperSetup;

// The print preview's sheets: what File Print puts on paper, drawn with the painter instead of
// the engine. Each sheet of the record's page range is a page of the device at the sheet's size;
// on it each page the book's print layout places, rendered as the page views render it and
// drawn through the same placement the print job uses. False when a page could not be drawn.
bool UI_DrawPrintSheets(QPagedPaintDevice& device, BookWorkspaceInterface& book,
                        const ImpositionSettings& settings, const UT_PaperSetup& record,
                        int32_t pageCount, const std::function<Page*(int32_t)>& pageOf);

// From the pixels of a page's image (top row first, `pagePixelsPerMm`) to the pixels of the
// sheet's image (`sheetPixelsPerMm`) through a placement; the heights in micrometres.
// Placements work in millimetres with y growing upwards from the bottom edge, as the engine
// draws.
QTransform UI_SheetTransform(const UT_Matrix& placement, double pageHeight, double pagePixelsPerMm,
                             double sheetHeight, double sheetPixelsPerMm);
