/*
 * Draws horizontal bands of a page into one block of memory that is handed on from render to
 * render. The constructor wraps the memory in a cairo surface and puts a context and a renderer on
 * it; Render may then run repeatedly, and TakeMemory ends the canvas.
 */
#include "Rendara/BandCanvas.h"

namespace rendara {

BandCanvas::BandCanvas(std::vector<unsigned char> memory, int columns, int rows,
                       const Matrix& device, bool antialias, bool privateImages)
    : memory_(std::move(memory)), columns_(columns) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, columns);
    if (stride > 0 && memory_.size() < static_cast<size_t>(stride) * rows)
        memory_.resize(static_cast<size_t>(stride) * rows);
    surface_.reset(stride > 0 ? cairo_image_surface_create_for_data(
                                    memory_.data(), CAIRO_FORMAT_ARGB32, columns, rows, stride)
                              : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, columns, rows));
    cr_.reset(cairo_create(surface_.get()));
    renderer_ = std::make_unique<CairoRenderer>(cr_.get(), device, Matrix{}, antialias, 1.0);
    renderer_->UsePrivateImages(privateImages);
}

bool BandCanvas::Ok() const {
    return cairo_status(cr_.get()) == CAIRO_STATUS_SUCCESS;
}

bool BandCanvas::Render(const RD_Gob* page, int top, int height, bool covered, bool white) {
    cairo_t* cr = cr_.get();
    cairo_reset_clip(cr);
    cairo_identity_matrix(cr);
    // The band still holds the last render's pixels. SOURCE replaces them, where OVER with a
    // transparent colour would leave them showing.
    if (!covered) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 1, 1, 1, white ? 1 : 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_rectangle(cr, 0, 0, columns_, height);
    cairo_clip(cr);
    // Page row `top` lands on band row 0: with top 512, device row 600 is drawn at row 88.
    renderer_->SetBase(Matrix::Translation(0, -top));
    if (!renderer_->Render(page))
        return false;
    cairo_surface_flush(surface_.get());
    return true;
}

std::vector<unsigned char> BandCanvas::TakeMemory() {
    // The surface points into memory_, so its users go before the bytes do.
    renderer_.reset();
    cr_.reset();
    surface_.reset();
    return std::move(memory_);
}

} // namespace rendara
