/*
 * Draws lines, figures, text and bitmap bands through Cairo, either into an image in memory or
 * into a PDF file. The base class records pen, brush and fill rule in state_ and hands them to
 * Cairo when a figure is drawn: a figure builds a path, Fill paints it and keeps it, and Stroke
 * outlines it and clears it. Save and Restore keep state_ and Cairo's own graphics state in step.
 * The derived classes create the surface, which the base then owns, and add pixel access or file
 * output. A PDF is complete after Finish, which also releases the surface.
 */
#include "WindowsUtility/WU_CairoSurface.h"

#include "WindowsUtility/WU_PixelRules.h"

#include "WindowsUtility/WU_BandPixels.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_WindowsUtilityError.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
// Cairo objects are reference counted, so this gives up one reference. A pattern set as a
// context's source outlives its handle for as long as the context uses it.
struct PatternDestroy {
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using SurfaceHandle = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using ContextHandle = std::unique_ptr<cairo_t, ContextDestroy>;
using PatternHandle = std::unique_ptr<cairo_pattern_t, PatternDestroy>;
struct FcPatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontFaceDestroy {
    void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
struct GlyphsFree {
    void operator()(cairo_glyph_t* glyphs) const { cairo_glyph_free(glyphs); }
};
using FcPatternHandle = std::unique_ptr<FcPattern, FcPatternFree>;
using FontFaceHandle = std::unique_ptr<cairo_font_face_t, FontFaceDestroy>;
using GlyphsHandle = std::unique_ptr<cairo_glyph_t, GlyphsFree>;

// The side of the cell a hatch repeats in, device units.
constexpr int HatchCell = 8;
// Bitmaps are decoded into images of at most this many pixels at a time.
constexpr int64_t MaxStripPixels = int64_t{1} << 22;
constexpr double PointsPerInch = 72.0;
// Text higher than this is not drawn: FreeType cannot size a face beyond 65535 pixels, and
// Cairo leaks the scaled font it fails to make for such a size.
constexpr double MaxTextHeight = 16384.0;

void SetColour(cairo_t* context, const UT_Colour& colour) {
    cairo_set_source_rgba(context, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
                          colour.alpha / 255.0);
}

// A repeating cell with the hatch lines in the brush colour and nothing elsewhere.
PatternHandle MakeHatch(const WU_Brush& brush) {
    // A new ARGB32 image is fully transparent, so the gaps between the lines let the background
    // show through.
    SurfaceHandle cell(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, HatchCell, HatchCell));
    ContextHandle context(cairo_create(cell.get()));
    // Without smoothing, the lines are made of whole pixels in the plain brush colour.
    cairo_set_antialias(context.get(), CAIRO_ANTIALIAS_NONE);
    SetColour(context.get(), brush.colour);
    cairo_set_line_width(context.get(), 1.0);
    // The integer half of the cell plus half a unit puts the line on a pixel centre, so a line one
    // unit wide covers one row or column instead of straddling two.
    const double mid = HatchCell / 2 + WU_HalfUnit;
    const bool horizontal =
        brush.hatch == WU_HatchStyle::Horizontal || brush.hatch == WU_HatchStyle::Cross;
    const bool vertical =
        brush.hatch == WU_HatchStyle::Vertical || brush.hatch == WU_HatchStyle::Cross;
    const bool forward = brush.hatch == WU_HatchStyle::ForwardDiagonal ||
                         brush.hatch == WU_HatchStyle::DiagonalCross;
    const bool backward = brush.hatch == WU_HatchStyle::BackwardDiagonal ||
                          brush.hatch == WU_HatchStyle::DiagonalCross;
    if (horizontal) {
        cairo_move_to(context.get(), 0, mid);
        cairo_line_to(context.get(), HatchCell, mid);
    }
    if (vertical) {
        cairo_move_to(context.get(), mid, 0);
        cairo_line_to(context.get(), mid, HatchCell);
    }
    // y grows downwards, so this line falls from top left to bottom right, and the backward one
    // rises.
    if (forward) {
        cairo_move_to(context.get(), 0, 0);
        cairo_line_to(context.get(), HatchCell, HatchCell);
    }
    if (backward) {
        cairo_move_to(context.get(), 0, HatchCell);
        cairo_line_to(context.get(), HatchCell, 0);
    }
    // One stroke paints all the lines added above, so where two of them cross, a translucent brush
    // is not applied twice.
    cairo_stroke(context.get());
    // The pattern takes its own reference to the cell, which therefore survives the handle that
    // goes at the end of the function.
    PatternHandle pattern(cairo_pattern_create_for_surface(cell.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    return pattern;
}

// A repeating picture anchored at the device origin; none for an empty or inconsistent one.
PatternHandle MakeBrushPattern(const WU_BrushPattern* picture) {
    // The pixel count has to match the sides exactly, because the copy below reads width pixels
    // for every row without further checks.
    if (picture == nullptr || picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() !=
            static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height)) {
        return nullptr;
    }
    SurfaceHandle cell(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture->width, picture->height));
    if (cairo_surface_status(cell.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    // Cairo asks for a flush before its image memory is written directly and for mark_dirty
    // afterwards; otherwise it may go on using what it held before.
    cairo_surface_flush(cell.get());
    unsigned char* data = cairo_image_surface_get_data(cell.get());
    const int stride = cairo_image_surface_get_stride(cell.get());
    const auto width = static_cast<size_t>(picture->width);
    for (int32_t row = 0; row < picture->height; ++row) {
        // Rows are copied one at a time because Cairo decides the stride of its images, in bytes,
        // while the picture's rows follow each other without padding.
        std::copy_n(picture->pixels.begin() + static_cast<ptrdiff_t>(row * width), width,
                    reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride));
    }
    cairo_surface_mark_dirty(cell.get());
    PatternHandle pattern(cairo_pattern_create_for_surface(cell.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    return pattern;
}

// Cairo blends colours rather than bits, so these operators agree with the bit operations where a
// channel is 0 or full: multiplying by white keeps the background and by black clears it, screen
// with black keeps it, and the difference of white with white is black. Values in between give a
// blend, not the exact bit result.
cairo_operator_t OperatorOf(WU_RasterMix mix) {
    switch (mix) {
    case WU_RasterMix::And:
        return CAIRO_OPERATOR_MULTIPLY;
    case WU_RasterMix::Or:
        return CAIRO_OPERATOR_SCREEN;
    case WU_RasterMix::Xor:
        return CAIRO_OPERATOR_DIFFERENCE;
    case WU_RasterMix::Copy:
        break;
    }
    // Copy ends here and honours the alpha of the source.
    return CAIRO_OPERATOR_OVER;
}

// The face fontconfig chooses for the font's family, weight and slant; Cairo completes the
// request with the configuration's substitutions (the project's face aliases among them) when
// it first sizes the face.
FontFaceHandle MakeFontFace(const WU_TextFont& font) {
    FcPatternHandle pattern(FcPatternCreate());
    if (!pattern) {
        return nullptr;
    }
    // Without a family name the request stays open and fontconfig picks its default family.
    if (!font.face.empty()) {
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(font.face.c_str()));
    }
    // Fontconfig has a weight scale of its own: OpenType 400 becomes 80 and 700 becomes 200. The
    // clamp keeps the input within the OpenType range.
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        FcWeightFromOpenType(std::clamp(font.weight, 1, 1000)));
    FcPatternAddInteger(pattern.get(), FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    return FontFaceHandle(cairo_ft_font_face_create_for_pattern(pattern.get()));
}

} // namespace

struct WU_CairoSurface::Handles {
    // Members are destroyed from the last to the first, so the context goes before the surface it
    // draws on, the same order as in Release.
    SurfaceHandle surface;
    ContextHandle context;
    // The face of the last font asked for: text drawn a character at a time asks for the same
    // font again and again, and choosing a face through fontconfig is slow.
    WU_TextFont font;
    FontFaceHandle face;
    // The source made for the last pattern brush: a picture filling many figures is copied
    // into Cairo once.
    std::shared_ptr<const WU_BrushPattern> picture;
    PatternHandle pictureSource;
};

// Glyphs placed for a line of text, and the font (the context's, not owned) they are in.
struct WU_CairoSurface::GlyphRun {
    GlyphsHandle glyphs;
    int count = 0;
    // Valid while the context still has this font set, so a run has to be used before the
    // cairo_restore that ends its save.
    cairo_scaled_font_t* font = nullptr;
};

WU_CairoSurface::WU_CairoSurface(_cairo_surface* surface, double unitsToSurface)
    : handles_(std::make_unique<Handles>()) {
    // Ownership is taken before the status is looked at, so a surface Cairo returned in an error
    // state is destroyed too.
    handles_->surface.reset(surface);
    if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Both handles become null, which makes IsValid false and lets the drawing methods return
        // early.
        Release();
        return;
    }
    handles_->context.reset(cairo_create(surface));
    // Set once, before any drawing, so that all later coordinates, pen widths and font sizes can
    // be given in device units. For a PDF at 600 pixels per inch a unit is 72 / 600 = 0.12 points.
    cairo_scale(handles_->context.get(), unitsToSurface, unitsToSurface);
    // Butt caps stop a line exactly at its end point; OpenPath counts on this when it shifts the
    // ends by half a unit.
    cairo_set_line_cap(handles_->context.get(), CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(handles_->context.get(), CAIRO_LINE_JOIN_MITER);
}

// Defined here because Handles is complete only in this file, and destroying a unique_ptr needs
// the complete type.
WU_CairoSurface::~WU_CairoSurface() = default;

// A Cairo context keeps its first error for good, so after one failure this stays false and later
// drawing is skipped.
bool WU_CairoSurface::IsValid() const {
    return handles_->context != nullptr &&
           cairo_status(handles_->context.get()) == CAIRO_STATUS_SUCCESS;
}

_cairo_surface* WU_CairoSurface::Target() const {
    return handles_->surface.get();
}

void WU_CairoSurface::Release() {
    handles_->context.reset();
    handles_->surface.reset();
}

// The setters only record the value, so they work on an invalid surface as well and cost nothing
// until a figure is drawn.
void WU_CairoSurface::SetPen(const WU_Pen& pen) {
    state_.pen = pen;
}

void WU_CairoSurface::SetBrush(const WU_Brush& brush) {
    state_.brush = brush;
}

void WU_CairoSurface::SetFillRule(WU_FillRule rule) {
    state_.rule = rule;
}

// Unlike the pen and brush, the mix lives in Cairo's graphics state; Restore brings it back
// through cairo_restore, not through state_.
void WU_CairoSurface::SetRasterMix(WU_RasterMix mix) {
    if (IsValid()) {
        cairo_set_operator(handles_->context.get(), OperatorOf(mix));
    }
}

// Expects a valid context with the figure's path already built. The path is left in place in every
// case, a null brush included, for Stroke to outline.
void WU_CairoSurface::Fill() {
    cairo_t* context = handles_->context.get();
    switch (state_.brush.style) {
    case WU_BrushStyle::Null:
        return;
    case WU_BrushStyle::Solid:
        SetColour(context, state_.brush.colour);
        break;
    case WU_BrushStyle::Hatched: {
        PatternHandle hatch = MakeHatch(state_.brush);
        cairo_set_source(context, hatch.get());
        break;
    }
    case WU_BrushStyle::Pattern:
        // Pictures are compared by address, not by content. Keeping the shared_ptr prevents a
        // freed picture's address from being taken by a new one and mistaken for it.
        if (handles_->picture != state_.brush.pattern) {
            handles_->pictureSource = MakeBrushPattern(state_.brush.pattern.get());
            handles_->picture = state_.brush.pattern;
        }
        // A picture that could not be turned into a pattern is remembered as well, so it is not
        // tried again for each figure; the figure is then left unfilled.
        if (!handles_->pictureSource) {
            return;
        }
        cairo_set_source(context, handles_->pictureSource.get());
        break;
    }
    cairo_set_fill_rule(context, state_.rule == WU_FillRule::Winding ? CAIRO_FILL_RULE_WINDING
                                                                     : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill_preserve(context);
}

void WU_CairoSurface::Stroke() {
    cairo_t* context = handles_->context.get();
    const WU_Pen& pen = state_.pen;
    // With a null pen the path is still cleared below. If it were not, the next figure would be
    // added to this one.
    if (pen.style != WU_PenStyle::Null) {
        // A width of zero or less means a line one unit wide.
        const double width = pen.width > 0.0 ? pen.width : 1.0;
        cairo_set_line_width(context, width);
        const std::span<const double> pattern = WU_DashPattern(pen.style);
        // Room for six lengths, so a pattern from WU_DashPattern must not be longer than that.
        double dashes[6] = {};
        for (size_t i = 0; i < pattern.size(); ++i) {
            // Dash lengths are counted in pen widths: an entry of 3 with a pen 2 units wide gives
            // a dash of 6 units.
            dashes[i] = pattern[i] * width;
        }
        // Set for solid pens too: a count of zero turns off the dashes a previous pen left on the
        // context.
        cairo_set_dash(context, dashes, static_cast<int>(pattern.size()), 0.0);
        SetColour(context, pen.colour);
        cairo_stroke_preserve(context);
    }
    cairo_new_path(context);
}

void WU_CairoSurface::MoveTo(const WU_DevicePoint& point) {
    state_.position = point;
}

void WU_CairoSurface::LineTo(const WU_DevicePoint& point) {
    // The line takes the old position before it is overwritten. The position moves on even when
    // nothing can be drawn.
    const WU_DevicePoint line[] = {state_.position, point};
    state_.position = point;
    Polyline(line);
}

void WU_CairoSurface::OpenPath(std::span<const WU_DevicePoint> points) {
    cairo_t* context = handles_->context.get();
    // At least two points are needed: with none, this would wrap, and with one, points[1] would
    // not exist. Polyline checks that.
    const size_t last = points.size() - 1;
    // Both ends half a unit back along the figure: the first pixel is covered whole and the
    // last point's pixel is left out.
    const WU_DevicePoint start =
        WU_Toward(WU_PixelCentre(points[0]), WU_PixelCentre(points[1]), -WU_HalfUnit);
    // A line from (0, 0) to (10, 0) thus runs from x = 0 to x = 10 and covers pixels 0 to 9. A
    // following line that starts at (10, 0) covers pixel 10, so joined segments do not paint a
    // pixel twice.
    cairo_move_to(context, start.x, start.y);
    for (size_t i = 1; i < last; ++i) {
        const WU_DevicePoint centre = WU_PixelCentre(points[i]);
        cairo_line_to(context, centre.x, centre.y);
    }
    const WU_DevicePoint end =
        WU_Toward(WU_PixelCentre(points[last]), WU_PixelCentre(points[last - 1]), WU_HalfUnit);
    cairo_line_to(context, end.x, end.y);
}

// An open figure, so the brush is not used, and fewer than two points draw nothing.
void WU_CairoSurface::Polyline(std::span<const WU_DevicePoint> points) {
    if (!IsValid() || points.size() < 2) {
        return;
    }
    OpenPath(points);
    Stroke();
}

void WU_CairoSurface::PolyBezier(std::span<const WU_DevicePoint> points) {
    // A start point and three more for each curve: 4, 7, 10 and so on. Any other count draws
    // nothing, rather than part of the figure.
    if (!IsValid() || points.size() < 4 || (points.size() - 1) % 3 != 0) {
        return;
    }
    cairo_t* context = handles_->context.get();
    const WU_DevicePoint start = WU_PixelCentre(points[0]);
    cairo_move_to(context, start.x, start.y);
    // Each step takes two control points and an end point, which is also the start of the next
    // curve.
    for (size_t i = 1; i + 2 < points.size(); i += 3) {
        const WU_DevicePoint a = WU_PixelCentre(points[i]);
        const WU_DevicePoint b = WU_PixelCentre(points[i + 1]);
        const WU_DevicePoint c = WU_PixelCentre(points[i + 2]);
        cairo_curve_to(context, a.x, a.y, b.x, b.y, c.x, c.y);
    }
    Stroke();
}

void WU_CairoSurface::Rectangle(const WU_DeviceRect& rect) {
    const WU_DeviceRect r = WU_Normalised(rect);
    // Corners in either order have been sorted by now, so this stops just empty rectangles, which
    // get no outline either.
    if (!IsValid() || r.right - r.left <= 0.0 || r.bottom - r.top <= 0.0) {
        return;
    }
    cairo_t* context = handles_->context.get();
    // The inside covers whole pixels; the outline runs through the centres of the edge pixels.
    cairo_rectangle(context, r.left, r.top, r.right - r.left, r.bottom - r.top);
    Fill();
    // Fill keeps its path, so it is dropped here before the outline's smaller one is built.
    cairo_new_path(context);
    // A rectangle from 0 to 10 is filled from 0 to 10, while its outline runs from 0.5 to 9.5, so
    // a pen one unit wide stays inside the filled pixels. The maximum with 0 keeps a rectangle
    // narrower than one unit from getting a negative side.
    cairo_rectangle(context, r.left + WU_HalfUnit, r.top + WU_HalfUnit,
                    std::max(0.0, r.right - r.left - 1.0), std::max(0.0, r.bottom - r.top - 1.0));
    Stroke();
}

void WU_CairoSurface::Ellipse(const WU_DeviceRect& bounds) {
    const WU_DeviceRect r = WU_Normalised(bounds);
    // The outline passes through the centres of the edge pixels, as in Rectangle: a box from 0 to
    // 10 has its centre at 5 and a radius of 4.5, reaching from 0.5 to 9.5. A box one unit wide or
    // high leaves no radius and draws nothing.
    const double radiusX = (r.right - r.left - 1.0) / 2.0;
    const double radiusY = (r.bottom - r.top - 1.0) / 2.0;
    if (!IsValid() || radiusX <= 0.0 || radiusY <= 0.0) {
        return;
    }
    cairo_t* context = handles_->context.get();
    cairo_save(context);
    cairo_translate(context, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
    cairo_scale(context, radiusX, radiusY);
    // Without this, Cairo would join any existing current point to the start of the arc with a
    // straight line.
    cairo_new_path(context);
    cairo_arc(context, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
    cairo_close_path(context);
    // The scale is undone before the outline is drawn, because the pen would otherwise be
    // stretched along with the circle. The path survives, since it is not part of the state that
    // Cairo saves and restores.
    cairo_restore(context);
    Fill();
    Stroke();
}

void WU_CairoSurface::Polygon(std::span<const WU_DevicePoint> points) {
    if (!IsValid() || points.size() < 2) {
        return;
    }
    cairo_t* context = handles_->context.get();
    for (const WU_DevicePoint& point : points) {
        const WU_DevicePoint centre = WU_PixelCentre(point);
        // With no current point, cairo_line_to acts as a move, so the first point needs no special
        // case. This relies on the previous figure having cleared its path.
        cairo_line_to(context, centre.x, centre.y);
    }
    cairo_close_path(context);
    Fill();
    Stroke();
}

// Sets the font on the context (inside a save the caller ends) and converts the text to
// glyphs from `x`, `baseline`; false, drawing nothing, for text Text would not draw.
bool WU_CairoSurface::SetGlyphs(std::string_view text, const WU_TextFont& font,
                                const WU_DevicePoint& origin, WU_TextAnchor anchor, GlyphRun& run) {
    // The heights are tested in negated form so that a NaN, for which every comparison is false,
    // is refused too. The length limit protects the cast to int below.
    if (!IsValid() || text.empty() || text.size() > INT_MAX || !(font.height > 0) ||
        !(font.height <= MaxTextHeight) || !std::isfinite(origin.x) || !std::isfinite(origin.y)) {
        return false;
    }
    // A face that could not be made is null and is tried again on the next call, even for the same
    // font.
    if (!handles_->face || !(handles_->font == font)) {
        handles_->face = MakeFontFace(font);
        handles_->font = font;
    }
    cairo_font_face_t* face = handles_->face.get();
    if (face == nullptr || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    cairo_t* context = handles_->context.get();
    cairo_set_font_face(context, face);
    // The size is in user units, so the scale set in the constructor applies to text as it does to
    // figures.
    cairo_set_font_size(context, font.height);
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(context);
    cairo_font_extents_t extents{};
    cairo_scaled_font_extents(scaled, &extents);
    double baseline = origin.y;
    // y grows downwards: with the top at 100 and an ascent of 12, the baseline is at 112. For a
    // bottom anchor it moves up by the descent instead.
    if (anchor == WU_TextAnchor::Top) {
        baseline += extents.ascent;
    } else if (anchor == WU_TextAnchor::Bottom) {
        baseline -= extents.descent;
    }
    // Converting first, rather than cairo_show_text, keeps text that is not UTF-8 from putting
    // the whole context into an error state.
    cairo_glyph_t* glyphs = nullptr;
    if (cairo_scaled_font_text_to_glyphs(scaled, origin.x, baseline, text.data(),
                                         static_cast<int>(text.size()), &glyphs, &run.count,
                                         nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    // Cairo allocated the array because it was given a null pointer; from here the run frees it.
    run.glyphs.reset(glyphs);
    run.font = scaled;
    return true;
}

void WU_CairoSurface::Text(const WU_DevicePoint& origin, std::string_view text,
                           const WU_TextFont& font, const UT_Colour& colour, WU_TextAnchor anchor) {
    if (!IsValid()) {
        return;
    }
    cairo_t* context = handles_->context.get();
    // The save confines the font and text colour to this call, and it is matched by the restore
    // below whether or not glyphs were made.
    cairo_save(context);
    GlyphRun run;
    if (SetGlyphs(text, font, origin, anchor, run)) {
        SetColour(context, colour);
        cairo_show_glyphs(context, run.glyphs.get(), run.count);
    }
    cairo_restore(context);
}

double WU_CairoSurface::TextWidth(std::string_view text, const WU_TextFont& font) {
    if (!IsValid()) {
        return 0.0;
    }
    cairo_t* context = handles_->context.get();
    cairo_save(context);
    GlyphRun run;
    cairo_text_extents_t extents{};
    // The origin does not affect the width. For text that cannot be drawn, the extents keep their
    // zeros and the result is 0.
    if (SetGlyphs(text, font, {}, WU_TextAnchor::Baseline, run)) {
        cairo_scaled_font_glyph_extents(run.font, run.glyphs.get(), run.count, &extents);
    }
    cairo_restore(context);
    // The advance, not the inked width: trailing spaces count, and the result is where following
    // text would start.
    return extents.x_advance;
}

void WU_CairoSurface::Save() {
    if (!IsValid()) {
        return;
    }
    // The two stacks must grow and shrink together: one holds pen, brush, rule and position, the
    // other Cairo's clip, operator and transformation.
    saved_.push_back(state_);
    cairo_save(handles_->context.get());
}

void WU_CairoSurface::Restore() {
    // A Restore without a Save is ignored. Passing it on would put the Cairo context into a
    // lasting error state.
    if (!IsValid() || saved_.empty()) {
        return;
    }
    state_ = saved_.back();
    saved_.pop_back();
    cairo_restore(handles_->context.get());
}

void WU_CairoSurface::IntersectClip(const WU_DeviceRect& rect) {
    if (!IsValid()) {
        return;
    }
    const WU_DeviceRect r = WU_Normalised(rect);
    cairo_t* context = handles_->context.get();
    cairo_new_path(context);
    cairo_rectangle(context, r.left, r.top, r.right - r.left, r.bottom - r.top);
    // A clip can only get smaller: the new one is the overlap with the old, and an earlier one
    // comes back through Restore. cairo_clip also clears the path.
    cairo_clip(context);
}

void WU_CairoSurface::StretchBand(const UT_IntRect& destination, const WU_DibBand& band) {
    // The sides are worked out as doubles, so they cannot overflow, and they may be negative: the
    // scale below then mirrors the picture. Only a zero side is refused.
    const double width = static_cast<double>(destination.right) - destination.left;
    const double height = static_cast<double>(destination.bottom) - destination.top;
    if (!IsValid() || width == 0.0 || height == 0.0 || band.sourceWidth <= 0 ||
        band.rowCount <= 0 || band.bottomRow == nullptr) {
        return;
    }
    cairo_t* context = handles_->context.get();
    // A band 2048 pixels wide is taken 2048 rows at a time. A row wider than MaxStripPixels still
    // gets a strip of one row, and a low band is done in a single strip.
    const int32_t stripRows = static_cast<int32_t>(
        std::clamp<int64_t>(MaxStripPixels / band.sourceWidth, 1, band.rowCount));
    cairo_save(context);
    // Colour on colour: whole pixels, no smoothing, so strips meet without a seam.
    cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
    cairo_translate(context, destination.left, destination.top);
    // From here a unit is one source pixel, so the strips are placed by source row whatever the
    // size of the destination.
    cairo_scale(context, width / band.sourceWidth, height / band.rowCount);
    for (int32_t first = 0; first < band.rowCount; first += stripRows) {
        const int32_t rows = std::min(stripRows, band.rowCount - first);
        SurfaceHandle strip(cairo_image_surface_create(CAIRO_FORMAT_RGB24, band.sourceWidth, rows));
        if (cairo_surface_status(strip.get()) != CAIRO_STATUS_SUCCESS) {
            // The strips drawn so far stay; leaving the loop, not the function, still reaches the
            // cairo_restore.
            break;
        }
        cairo_surface_flush(strip.get());
        unsigned char* data = cairo_image_surface_get_data(strip.get());
        const int stride = cairo_image_surface_get_stride(strip.get());
        for (int32_t row = 0; row < rows; ++row) {
            auto* pixels = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
            // Rows count from the top of the band, so the strips are decoded and drawn from top to
            // bottom although the band is stored from the bottom up.
            WU_BandRowToArgb(band, first + row,
                             std::span<uint32_t>(pixels, static_cast<size_t>(band.sourceWidth)));
        }
        cairo_surface_mark_dirty(strip.get());
        cairo_set_source_surface(context, strip.get(), 0.0, first);
        // The filter belongs to the source pattern, which is new for each strip, so it has to be
        // set again every time.
        cairo_pattern_set_filter(cairo_get_source(context), CAIRO_FILTER_NEAREST);
        cairo_rectangle(context, 0.0, first, band.sourceWidth, rows);
        cairo_fill(context);
    }
    cairo_restore(context);
}

WU_CairoImageSurface::WU_CairoImageSurface(int32_t width, int32_t height)
    : WU_CairoSurface(width > 0 && height > 0
                          ? cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)
                          : nullptr,
                      1.0),
      width_(width), height_(height) {
    // The sides go back to zero so that the loops over rows and the size of RgbPixels come out
    // empty.
    if (!IsValid()) {
        width_ = height_ = 0;
        return;
    }
    // A new RGB24 image is black. It is painted white through a context of its own, which leaves
    // the drawing context's source as it was.
    ContextHandle context(cairo_create(Target()));
    cairo_set_source_rgb(context.get(), 1.0, 1.0, 1.0);
    cairo_paint(context.get());
}

UT_Colour WU_CairoImageSurface::PixelAt(int32_t x, int32_t y) const {
    const std::span<const uint32_t> row = Row(y);
    // Row returns an empty span for a bad y, so this one test covers both coordinates; outside the
    // image the result is a default colour.
    if (x < 0 || static_cast<size_t>(x) >= row.size()) {
        return UT_Colour{};
    }
    const uint32_t pixel = row[static_cast<size_t>(x)];
    return UT_Colour(static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                     static_cast<uint8_t>(pixel), 255);
}

std::span<const uint32_t> WU_CairoImageSurface::Row(int32_t y) const {
    if (Target() == nullptr || y < 0 || y >= height_) {
        return {};
    }
    // Finishes any drawing still pending, so the memory read below is up to date. The span points
    // into the surface and is valid no longer than the surface.
    cairo_surface_flush(Target());
    const unsigned char* data = cairo_image_surface_get_data(Target());
    const int stride = cairo_image_surface_get_stride(Target());
    return {reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride),
            static_cast<size_t>(width_)};
}

std::vector<uint8_t> WU_CairoImageSurface::RgbPixels() const {
    std::vector<uint8_t> rgb;
    // Three bytes a pixel with no padding between rows, the top row first.
    rgb.reserve(static_cast<size_t>(width_) * height_ * 3);
    for (int32_t y = 0; y < height_; ++y) {
        for (const uint32_t pixel : Row(y)) {
            rgb.insert(rgb.end(), {static_cast<uint8_t>(pixel >> 16),
                                   static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel)});
        }
    }
    return rgb;
}

DeviceMetrics WU_CairoImageSurface::Metrics(int32_t pixelsPerInch) const {
    return DeviceMetrics::ForRaster(WU_DeviceKind::Image, width_, height_, pixelsPerInch, 24);
}

DeviceMetrics WU_CairoImageSurface::PictureMetrics(double widthMm, double heightMm) const {
    // Window extents are hundredths of a millimetre, so a picture 210 mm wide gets 21000; the
    // viewport extents are a hundred times the pixel sides.
    DeviceMetrics metrics = Metrics(96);
    (void)metrics.SetMappingMode(WU_MappingMode::Anisotropic);
    (void)metrics.SetWindowExtent(WU_Extent{static_cast<int32_t>(std::lround(widthMm * 100)),
                                            static_cast<int32_t>(std::lround(heightMm * 100))});
    (void)metrics.SetViewportExtent(WU_Extent{width_ * 100, height_ * 100});
    return metrics;
}

// A row's pixels, 0x00RRGGBB words, are blue, green, red and a spare byte in memory.
static_assert(std::endian::native == std::endian::little);

void WU_CairoImageSurface::CopyInto(WU_Dib& bitmap) const {
    for (int32_t y = 0; y < height_; ++y) {
        // The words are handed over as bytes, without conversion, because their order in memory is
        // already the one SetRowFromBgrx takes.
        const std::span<const uint32_t> row = Row(y);
        bitmap.SetRowFromBgrx(0, y,
                              std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(row.data()),
                                                       row.size_bytes()),
                              width_);
    }
}

UT_TypedError WU_CairoImageSurface::WritePng(const std::filesystem::path& path) const {
    // A surface that was never made and a file that cannot be written give the caller the same
    // error.
    if (Target() == nullptr ||
        cairo_surface_write_to_png(Target(), path.c_str()) != CAIRO_STATUS_SUCCESS) {
        return WU_WindowsUtilityError(WU_WindowsUtilityError::CannotWrite);
    }
    return UT_TypedError::Ok();
}

// Page sides are turned into points: 2550 pixels at 300 per inch are 2550 * 72 / 300 = 612. The
// base gets the matching scale, so drawing still uses pixels. A side or resolution of zero or less
// gives an invalid surface, and the division is not reached.
WU_CairoPdfSurface::WU_CairoPdfSurface(const std::filesystem::path& path, int32_t width,
                                       int32_t height, int32_t pixelsPerInch)
    : WU_CairoSurface(width > 0 && height > 0 && pixelsPerInch > 0
                          ? cairo_pdf_surface_create(path.c_str(),
                                                     width * PointsPerInch / pixelsPerInch,
                                                     height * PointsPerInch / pixelsPerInch)
                          : nullptr,
                      pixelsPerInch > 0 ? PointsPerInch / pixelsPerInch : 1.0),
      metrics_(
          DeviceMetrics::ForRaster(WU_DeviceKind::Document, width, height, pixelsPerInch, 24)) {}

WU_CairoPdfSurface::~WU_CairoPdfSurface() = default;

void WU_CairoPdfSurface::ShowPage() {
    if (IsValid()) {
        cairo_surface_show_page(Target());
    }
}

UT_TypedError WU_CairoPdfSurface::Finish() {
    if (Target() == nullptr) {
        return WU_WindowsUtilityError(WU_WindowsUtilityError::CannotWrite);
    }
    // Asked before the surface is finished, so that an error during drawing is told apart from the
    // state of a surface that is already closed.
    const bool drawn = IsValid();
    cairo_surface_finish(Target());
    // Finishing writes out the rest of the document, so a write failure may first show up in the
    // surface's status here.
    const bool written = drawn && cairo_surface_status(Target()) == CAIRO_STATUS_SUCCESS;
    // After this there is no target, so a second Finish reports CannotWrite and further drawing is
    // ignored.
    Release();
    return written ? UT_TypedError::Ok()
                   : UT_TypedError(WU_WindowsUtilityError(WU_WindowsUtilityError::CannotWrite));
}

// fontconfig keeps a few blocks of its parsed configuration unreachable for the life of the
// process; under LeakSanitizer that would fail every program that draws text. The font library
// and the engine carry the same hook; this one is weak, so a program linking them takes theirs.
#if defined(QM_ADDRESS_SANITIZER)
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by name and drops leaks whose call stack matches the
    // pattern after "leak:", so name and signature have to stay as they are.
    return "leak:libfontconfig.so\n";
}
#endif
