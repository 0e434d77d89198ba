#pragma once

// Draws a tree of graphic objects onto a cairo context. "over" chains are walked iteratively;
// "in" and "out" use clips where the clipping object is a plain filled path and off-screen groups
// otherwise (their nesting is bounded when the objects are made). Objects wholly outside the
// visible area are skipped.

#include "Rendara/GlyphMasks.h"
#include "Rendara/Gob.h"
#include "Rendara/Handles.h"
#include "Rendara/Matrix.h"

#include <map>
#include <span>
#include <vector>

namespace rendara {

class CairoRenderer {
public:
    // device: page millimetres to device units; base: applied after it (a band's offset).
    // maskScale: pixels of computed masks per device unit.
    CairoRenderer(cairo_t* cr, const Matrix& device, const Matrix& base, bool antialias,
                  double maskScale);
    ~CairoRenderer();
    CairoRenderer(const CairoRenderer&) = delete;
    CairoRenderer& operator=(const CairoRenderer&) = delete;

    // Draws the object; false when cairo reports an error (then `Error` says which).
    bool Render(const RD_Gob* gob);
    // Whether the first thing the object draws is an opaque page fill: it covers whatever the
    // target held, so the target need not be cleared first.
    static bool StartsWithOpaqueFill(const RD_Gob* gob);
    // Moves the drawing for the next band of the same page; computed masks are kept.
    void SetBase(const Matrix& base) { base_ = base; }
    // Draws images from surfaces of this renderer's own over the decoded pixels. Cairo counts
    // the holders of a surface's pixel image without atomic operations, so renderers drawing on
    // several threads at once must not hand it the same surface.
    void UsePrivateImages(bool on) { privateImages_ = on; }
    // Draws glyph runs on raster targets through the kept glyph images (GlyphMasks), the
    // default, or through cairo's own glyph drawing.
    void UseGlyphMasks(bool on) { glyphMasks_ = on; }
    // Draws every colour, of paint and of images alike, as the grey of its luminance.
    void RenderGrey(bool on) { grey_ = on; }
    const char* Error() const;

private:
    void Node(const RD_Gob* gob);
    void Leaf(const RD_Gob* gob);
    void DrawnPath(const DrawnGob& drawn);
    void DrawnGlyphs(const DrawnGob& drawn);
    // Draws glyphs of the run through one mask of kept glyph images; false when cairo must
    // draw them (ShowGlyphs).
    bool MaskGlyphs(const GlyphGob& run, std::span<const Glyph> glyphs,
                    const cairo_matrix_t& fontMatrix, cairo_antialias_t antialias, bool opaque);
    void ShowGlyphs(const GlyphGob& run, std::span<const Glyph> glyphs,
                    const cairo_matrix_t& fontMatrix, cairo_antialias_t antialias);
    // The device offset of the target when it is raster memory of whole pixels.
    bool GlyphTargetOffset(double& x, double& y) const;
    bool ClipOnWholePixels() const;
    // The pixels of the run's glyph origins (matrix m) that cairo would draw, into placed_.
    void PlaceGlyphs(std::span<const Glyph> glyphs, const Matrix& m,
                     const cairo_matrix_t& fontMatrix, const int clip[4], double offsetX,
                     double offsetY);
    void Image(const struct ImageGob& image);
    void PageFill(const FillGob& fill);
    void In(const ComposeGob& node);
    void Out(const ComposeGob& node);

    // Sets the source and, for opacities that vary, opens a group that FinishOpacity masks.
    bool BeginPaint(const GraphicState& state, const RD_Gob* owner, const PathData* path);
    void FinishOpacity(const GraphicState& state, const RD_Gob* owner, const PathData* path);
    bool SetMatrix(const Matrix& m);
    void AppendPath(const PathData& path);
    bool IsClipShape(const RD_Gob* gob) const;
    void ApplyClip(const RD_Gob* gob, double& alpha);
    void ClipToBox(const RD_Gob* gob);
    bool Visible(const RD_Gob* gob) const;
    cairo_antialias_t Antialias(bool on) const;
    cairo_surface_t* ImageSurface(cairo_surface_t* shared);

    cairo_t* cr_;
    Matrix device_;
    Matrix base_;
    bool antialias_;
    double maskScale_;
    Box visible_;                                 // page millimetres that the target shows
    std::map<const RD_Gob*, CairoSurface> masks_; // null where no mask could be made
    struct MaskPlace {
        double x, y, scale;
    };
    std::map<const RD_Gob*, MaskPlace> maskPlaces_;
    bool privateImages_ = false;
    std::map<cairo_surface_t*, CairoSurface> privateSurfaces_;
    bool grey_ = false;
    std::map<cairo_surface_t*, CairoSurface> greySurfaces_; // grey copies of the images drawn
    bool glyphMasks_ = GlyphMasksOn();
    int pathClips_ = 0;                      // "in" clips by paths around what is drawn
    std::vector<PlacedGlyph> placed_;        // kept between runs, as are the mask's memory
    std::vector<cairo_glyph_t> cairoGlyphs_; // and the glyphs handed to cairo
    RunMask runMask_;
};

} // namespace rendara
