#include "ui/views/UI_MainFramePageRender.h"

#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "Book/Frames/CallbackBinding.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Sections/Page.h"
#include "Unit/MeasureUnit.h"
#include "WindowsUtility/WU_CairoSurface.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_Dib.h"
#include "rd/BookCombinationTable.h"
#include "rd/EnginePageRenderer.h"
#include "rd/EngineSession.h"

#include <cmath>
#include <cstring>
#include <span>

namespace {

// A page larger than this many pixels on a side is not drawn: the zoom's limits keep a page
// far below it, so only a damaged page size reaches it.
constexpr double kMaxSide = 20000;

// The page drawn by the renderer for devices, onto a device context over an image the size of
// the picture; null when it cannot be drawn.
std::unique_ptr<WU_CairoImageSurface> DrawPage(BookWorkspaceInterface& book, Page& page,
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
    auto image =
        std::make_unique<WU_CairoImageSurface>(static_cast<int32_t>(w), static_cast<int32_t>(h));
    WU_DeviceContext dc(
        image->PictureMetrics(widthMicrometres / 1000.0, heightMicrometres / 1000.0), image.get());
    const BookCombinationTable combinations(book.GetDefinitions());
    std::unique_ptr<EnginePageRenderer> renderer = EnginePageRenderer::PageRendererForPrint(
        &dc, false, 0, &combinations, MeasureUnit(MeasureUnit::Millimetre));
    renderer->BeginRaster();
    renderer->SetComments(false);
    // A tree of its own: a message shown while it draws lets other renders of the page run.
    const std::unique_ptr<FrameNode> tree = page.ComposeFrameTree(true);
    if (CallbackBinding(*tree, *renderer).IsReady() == 0) {
        return nullptr;
    }
    return image;
}

} // namespace

std::unique_ptr<WU_Dib> UI_RenderPageBitmap(BookWorkspaceInterface& book, Page& page,
                                            double widthMicrometres, double heightMicrometres,
                                            double pixelsPerMm) {
    const std::unique_ptr<WU_CairoImageSurface> image =
        DrawPage(book, page, widthMicrometres, heightMicrometres, pixelsPerMm);
    if (!image) {
        return nullptr;
    }
    auto bitmap = std::make_unique<WU_Dib>(image->Width(), image->Height(), 24);
    if (bitmap->IsEmpty()) {
        return nullptr;
    }
    image->CopyInto(*bitmap);
    return bitmap;
}

QImage UI_RenderPageImage(BookWorkspaceInterface& book, Page& page, double widthMicrometres,
                          double heightMicrometres, double pixelsPerMm) {
    const std::unique_ptr<WU_CairoImageSurface> image =
        DrawPage(book, page, widthMicrometres, heightMicrometres, pixelsPerMm);
    if (!image) {
        return {};
    }
    QImage picture(image->Width(), image->Height(), QImage::Format_RGB32);
    for (int32_t y = 0; y < image->Height(); ++y) {
        const std::span<const uint32_t> row = image->Row(y);
        std::memcpy(picture.scanLine(y), row.data(), row.size_bytes());
    }
    return picture;
}
