#pragma once

// One band of raster memory with the cairo context and the renderer that draw a page into it.
// The bands of a page rendered on several threads each have a canvas of their own.

#include "Rendara/CairoRenderer.h"

#include <memory>
#include <vector>

namespace rendara {

class BandCanvas {
public:
    // memory: kept from an earlier render, grown when too small. privateImages: the canvas is
    // one of several drawing the same page at once (see CairoRenderer::UsePrivateImages).
    BandCanvas(std::vector<unsigned char> memory, int columns, int rows, const Matrix& device,
               bool antialias, bool privateImages);
    BandCanvas(const BandCanvas&) = delete;
    BandCanvas& operator=(const BandCanvas&) = delete;

    // False when cairo had no memory for the band.
    bool Ok() const;
    // Draws the page's rows top..top+height-1 at the top of the band; unless `covered` (the page
    // paints every pixel itself) on white, or transparent where `white` is false.
    bool Render(const RD_Gob* page, int top, int height, bool covered, bool white);
    const char* Error() const { return renderer_->Error(); }
    const unsigned char* Data() const { return cairo_image_surface_get_data(surface_.get()); }
    int Stride() const { return cairo_image_surface_get_stride(surface_.get()); }
    // The band memory, for the next render.
    std::vector<unsigned char> TakeMemory();

private:
    std::vector<unsigned char> memory_;
    CairoSurface surface_;
    CairoContext cr_;
    std::unique_ptr<CairoRenderer> renderer_;
    int columns_;
};

} // namespace rendara
