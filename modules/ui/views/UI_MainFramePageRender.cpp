#include "ui/views/UI_MainFramePageRender.h"

#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Sections/Page.h"
#include "Unit/MeasureUnit.h"
#include "WindowsUtility/WU_Dib.h"
#include "rd/BookCombinationTable.h"
#include "rd/EnginePageRenderer.h"
#include "rd/EngineSession.h"
#include "rd/RasterTarget.h"

#include <cmath>
#include <cstring>

namespace {

// A page larger than this many pixels on a side is not drawn: the zoom's limits keep a page
// far below it, so only a damaged page size reaches it.
constexpr double kMaxSide = 20000;

} // namespace

std::unique_ptr<WU_Dib> UI_RenderPageBitmap(BookWorkspaceInterface& book, Page& page,
                                            double widthMicrometres, double heightMicrometres,
                                            double pixelsPerMm) {
    if (EngineSession::IsRendering()) {
        // Asked from an event a render dispatched between its bands: the engine is the render's.
        return nullptr;
    }
    const double w = std::round(widthMicrometres / 1000.0 * pixelsPerMm);
    const double h = std::round(heightMicrometres / 1000.0 * pixelsPerMm);
    if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)) {
        return nullptr;
    }
    auto bitmap = std::make_unique<WU_Dib>(static_cast<int32_t>(w), static_cast<int32_t>(h), 24);
    if (bitmap->IsEmpty()) {
        return nullptr;
    }
    RasterTarget target;
    target.SetSource(bitmap.get());
    target.SetScale(static_cast<float>(pixelsPerMm), static_cast<float>(pixelsPerMm));
    const BookCombinationTable combinations(book.GetDefinitions());
    {
        std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForView(
            &target, &combinations, 0, MeasureUnit(MeasureUnit::Millimetre));
        renderer->BeginRaster();
        renderer->SetComments(false);
        // A tree of its own: a message shown while it draws lets other renders of the page run.
        const std::unique_ptr<FrameNode> tree = page.ComposeFrameTree(true);
        if (CallbackBinding(*tree, *renderer).IsReady() == 0) {
            return nullptr;
        }
    }
    return bitmap;
}

QImage UI_RenderPageImage(BookWorkspaceInterface& book, Page& page, double widthMicrometres,
                          double heightMicrometres, double pixelsPerMm) {
    const std::unique_ptr<WU_Dib> bitmap =
        UI_RenderPageBitmap(book, page, widthMicrometres, heightMicrometres, pixelsPerMm);
    if (!bitmap) {
        return {};
    }
    QImage image(bitmap->GetWidth(), bitmap->GetHeight(), QImage::Format_BGR888);
    const size_t rowBytes = static_cast<size_t>(bitmap->GetWidth()) * 3;
    for (int32_t y = 0; y < bitmap->GetHeight(); ++y) {
        std::memcpy(image.scanLine(y), bitmap->RowAddress(y), rowBytes);
    }
    return image;
}
