/*
 * Paints a tree of graphic objects onto a cairo context. Render works out which part of the page
 * the target shows, Node walks the tree from the bottom object up and skips what lies outside, and
 * Leaf sends each object to its drawing method. In and Out call Node again for their operands,
 * inside a clip or an off-screen group. Paths, glyph runs and page fills share a bracket:
 * BeginPaint sets the source and may open a group, FinishOpacity closes it through a mask. Edge
 * masks and image surfaces are kept in the renderer for reuse.
 */
#include "Rendara/CairoRenderer.h"

#include "Rendara/EdgeBlendMask.h"
#include "Rendara/Fonts.h"
#include "Rendara/ImageFiles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rendara {

namespace {

constexpr int64_t kMaxMaskPixels = 16'000'000;
// The most glyphs handed over in one call: a run of 10000 goes out as 4096, 4096 and 1808.
constexpr size_t kGlyphChunk = 4096;

cairo_matrix_t ToCairo(const Matrix& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

// Cairo puts a context given a singular matrix into an error state that does not clear, so
// matrices are tested before they reach it. The test also turns away infinities and NaN.
bool Invertible(const Matrix& m) {
    const double det = m.Determinant();
    return m.IsFinite() && std::isfinite(det) && std::fabs(det) > 1e-300;
}

// Anything not finite becomes 0, infinity included; std::clamp would let NaN through.
double Clamp01(double v) {
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0;
}

// The grey of equal luminance (ITU-R BT.601 weights), for output in shades of grey.
double Luminance(double r, double g, double b) {
    // The channels are clamped before weighting, so that one out of range cannot outweigh the
    // others. Pure red gives 0.299, and white stays 1 as the weights add up to 1.
    return Clamp01(0.299 * Clamp01(r) + 0.587 * Clamp01(g) + 0.114 * Clamp01(b));
}

struct Rgb {
    double r, g, b;
};

Rgb Shade(double r, double g, double b, bool grey) {
    if (!grey)
        return {Clamp01(r), Clamp01(g), Clamp01(b)};
    const double y = Luminance(r, g, b);
    return {y, y, y};
}

// A blend whose two points coincide has no direction and is painted in its first colour. Otherwise
// the end colours carry on beyond the points, and alpha is the same at both ends.
CairoPattern MakeSource(const Paint& paint, double alpha, bool grey) {
    const Rgb first = Shade(paint.r0, paint.g0, paint.b0, grey);
    if (!paint.blended || (paint.x0 == paint.x1 && paint.y0 == paint.y1))
        return CairoPattern(cairo_pattern_create_rgba(first.r, first.g, first.b, alpha));
    const Rgb second = Shade(paint.r1, paint.g1, paint.b1, grey);
    CairoPattern p(cairo_pattern_create_linear(paint.x0, paint.y0, paint.x1, paint.y1));
    cairo_pattern_add_color_stop_rgba(p.get(), 0, first.r, first.g, first.b, alpha);
    cairo_pattern_add_color_stop_rgba(p.get(), 1, second.r, second.g, second.b, alpha);
    cairo_pattern_set_extend(p.get(), CAIRO_EXTEND_PAD);
    return p;
}

// A copy of the image in shades of grey, each pixel its luminance (alpha kept); null when
// cairo cannot make the copy.
CairoSurface GreyCopy(cairo_surface_t* image) {
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    CairoSurface grey(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(grey.get()) != CAIRO_STATUS_SUCCESS)
        return {};
    {
        // Any image format is first drawn as 32-bit pixels.
        const CairoContext cr(cairo_create(grey.get()));
        cairo_set_source_surface(cr.get(), image, 0, 0);
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr.get());
    }
    // The pixels are changed directly below: the flush completes cairo's own drawing first, and
    // the mark_dirty after the loop tells cairo that they changed.
    cairo_surface_flush(grey.get());
    unsigned char* data = cairo_image_surface_get_data(grey.get());
    const int stride = cairo_image_surface_get_stride(grey.get());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Premultiplied channels: their luminance never exceeds alpha either.
            const uint32_t p = row[x];
            // Integer luminance, with 500 added to round: a half-transparent red of 0x80800000
            // gives (299 * 128 + 500) / 1000 = 38 in each channel and keeps alpha 0x80.
            const uint32_t v =
                (299 * ((p >> 16) & 0xff) + 587 * ((p >> 8) & 0xff) + 114 * (p & 0xff) + 500) /
                1000;
            row[x] = (p & 0xff000000u) | (v << 16) | (v << 8) | v;
        }
    }
    cairo_surface_mark_dirty(grey.get());
    return grey;
}

cairo_line_cap_t CairoCap(LineCap cap) {
    switch (cap) {
    case LineCap::Round:
        return CAIRO_LINE_CAP_ROUND;
    case LineCap::Projected:
        return CAIRO_LINE_CAP_SQUARE;
    default:
        return CAIRO_LINE_CAP_BUTT;
    }
}

cairo_line_join_t CairoJoin(LineJoin join) {
    switch (join) {
    case LineJoin::Round:
        return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    default:
        return CAIRO_LINE_JOIN_MITER;
    }
}

// Opacity that varies over the object cannot be put into the colour source, so the object is drawn
// at full strength into a group and masked afterwards. BeginPaint and FinishOpacity must get the
// same answer here, or their push and pop would not match.
bool NeedsGroup(const GraphicState& state) {
    return state.opacity.kind != OpacityKind::Flat;
}

constexpr double kMaxPenPixels = 1e5;
constexpr double kMaxDashPeriods = 1e5;

// The length of the path's control polygon: at least the length of the path itself.
double ControlPolygonLength(const PathData& path) {
    // Points are x, y pairs, so the loop starts at the second pair and a single point gives 0. The
    // jumps between subpaths are counted too.
    double length = 0;
    const auto& p = path.points;
    for (size_t i = 2; i + 1 < p.size(); i += 2)
        length += std::hypot(p[i] - p[i - 2], p[i + 1] - p[i - 1]);
    return length;
}

} // namespace

// The context is borrowed, not owned: it must stay alive for as long as the renderer draws.
CairoRenderer::CairoRenderer(cairo_t* cr, const Matrix& device, const Matrix& base, bool antialias,
                             double maskScale)
    : cr_(cr), device_(device), base_(base), antialias_(antialias), maskScale_(maskScale) {}

CairoRenderer::~CairoRenderer() = default;

const char* CairoRenderer::Error() const {
    return cairo_status_to_string(cairo_status(cr_));
}

cairo_antialias_t CairoRenderer::Antialias(bool on) const {
    return antialias_ && on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE;
}

// Applies m first, then the device matrix, then the base; with an identity m the units are page
// millimetres. On false the context keeps the matrix it had, so callers that depend on m must not
// draw.
bool CairoRenderer::SetMatrix(const Matrix& m) {
    const Matrix full = base_.After(device_.After(m));
    if (!Invertible(full))
        return false;
    const cairo_matrix_t cm = ToCairo(full);
    cairo_set_matrix(cr_, &cm);
    return true;
}

bool CairoRenderer::Render(const RD_Gob* gob) {
    // What the target shows, in page millimetres, for culling.
    cairo_save(cr_);
    // Clip extents come back in the units of the current matrix; the identity makes them device
    // units, which the inverse below expects.
    cairo_identity_matrix(cr_);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_restore(cr_);
    const Matrix toDevice = base_.After(device_);
    Matrix inverse;
    visible_ = Box{};
    if (toDevice.Invert(inverse)) {
        Box deviceBox;
        deviceBox.Add(x0, y0);
        deviceBox.Add(x1, y1);
        visible_ = deviceBox.Transformed(inverse);
        // A small margin, so that rounding in the inverse does not cull an object that just
        // touches the edge.
        visible_.Grow(0.01);
    }
    if (gob)
        Node(gob);
    // A cairo error sticks to the context, so this reports a failure anywhere in the drawing, and
    // renders after it on the same context fail as well.
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

// True only when the first thing drawn is sure to hide what was on the target. Objects over a
// full-strength page fill give true; an "in" or "out" on the way down, a missing page or another
// kind of leaf gives false.
bool CairoRenderer::StartsWithOpaqueFill(const RD_Gob* gob) {
    // Down the operands drawn first, as Node walks them: the lower operand of "over".
    while (gob != nullptr) {
        if (gob->kind == GobKind::Compose) {
            const auto& node = static_cast<const ComposeGob&>(*gob);
            if (node.op != ComposeOp::Over)
                return false;
            gob = node.b != nullptr ? node.b : node.a;
        } else if (gob->kind == GobKind::Subpage) {
            gob = static_cast<const SubpageGob&>(*gob).page;
        } else {
            // A page fill of flat (or edge-blend, drawn flat) full opacity paints the whole
            // target with an opaque source.
            if (gob->kind != GobKind::PageFill)
                return false;
            const Opacity& opacity = static_cast<const FillGob&>(*gob).state.opacity;
            return opacity.kind != OpacityKind::Blend && Clamp01(opacity.a0) >= 1.0;
        }
    }
    return false;
}

// Both boxes are in page millimetres. An unbounded object, which has no extent to test, counts as
// visible.
bool CairoRenderer::Visible(const RD_Gob* gob) const {
    return gob->unbounded || gob->box.Intersects(visible_);
}

void CairoRenderer::Node(const RD_Gob* root) {
    // "over" chains can be as long as a page has objects: walk them with an explicit stack, the
    // operand below (b) first.
    std::vector<const RD_Gob*> stack{root};
    while (!stack.empty()) {
        const RD_Gob* gob = stack.back();
        stack.pop_back();
        if (!gob || !Visible(gob))
            continue;
        if (gob->kind == GobKind::Compose) {
            const auto& node = static_cast<const ComposeGob&>(*gob);
            if (node.op == ComposeOp::Over) {
                // The last one pushed is drawn first. For A over (B over C) the order is C, B, A.
                // Missing operands may be pushed, as they are dropped when popped.
                stack.push_back(node.a);
                stack.push_back(node.b);
            } else if (node.op == ComposeOp::In) {
                In(node);
            } else {
                Out(node);
            }
        } else if (gob->kind == GobKind::Subpage) {
            stack.push_back(static_cast<const SubpageGob&>(*gob).page);
        } else {
            Leaf(gob);
        }
    }
}

void CairoRenderer::Leaf(const RD_Gob* gob) {
    switch (gob->kind) {
    case GobKind::Drawn: {
        const auto& drawn = static_cast<const DrawnGob&>(*gob);
        if (drawn.shape && drawn.shape->kind == GobKind::Path)
            DrawnPath(drawn);
        else if (drawn.shape && drawn.shape->kind == GobKind::Glyphs)
            DrawnGlyphs(drawn);
        break;
    }
    case GobKind::Image:
        Image(static_cast<const ImageGob&>(*gob));
        break;
    case GobKind::PageFill:
        PageFill(static_cast<const FillGob&>(*gob));
        break;
    default:
        // An undrawn path or glyph run, or the empty object, paints nothing.
        break;
    }
}

// Moves and lines take two numbers, curves six, the others none; the points must hold as many as
// the operations ask for. Cairo converts each point by the matrix in force when it is added, so
// the matrix must be set before this call and can change afterwards without moving the path.
void CairoRenderer::AppendPath(const PathData& path) {
    size_t p = 0;
    const double* pt = path.points.data();
    for (PathOp op : path.ops) {
        switch (op) {
        case PathOp::Move:
            cairo_move_to(cr_, pt[p], pt[p + 1]);
            p += 2;
            break;
        case PathOp::Line:
            cairo_line_to(cr_, pt[p], pt[p + 1]);
            p += 2;
            break;
        case PathOp::Curve:
            cairo_curve_to(cr_, pt[p], pt[p + 1], pt[p + 2], pt[p + 3], pt[p + 4], pt[p + 5]);
            p += 6;
            break;
        case PathOp::Close:
            cairo_close_path(cr_);
            break;
        case PathOp::GroupBreak:
            // Leaves no current point, so a line that follows starts a new subpath instead of
            // joining the last one.
            cairo_new_sub_path(cr_);
            break;
        }
    }
}

// On false nothing was opened and nothing is to be drawn, so FinishOpacity must not be called; on
// true it must be. For varying opacity the source is at full alpha here, since the mask brings the
// opacity in later.
bool CairoRenderer::BeginPaint(const GraphicState& state, const RD_Gob*, const PathData*) {
    const double alpha = state.opacity.kind == OpacityKind::Flat ? Clamp01(state.opacity.a0) : 1.0;
    if (alpha <= 0)
        return false;
    if (NeedsGroup(state))
        cairo_push_group(cr_);
    // The source is fixed in page coordinates: blend points are page millimetres.
    SetMatrix(Matrix{});
    // Cairo ties a source to the matrix in force when it is set, so the pen and glyph matrices
    // that come later do not shift the blend.
    cairo_set_source(cr_, MakeSource(state.colour, alpha, grey_).get());
    return true;
}

void CairoRenderer::FinishOpacity(const GraphicState& state, const RD_Gob* owner,
                                  const PathData* path) {
    if (!NeedsGroup(state))
        return;
    // The finished object becomes the source, and the context returns to its state before the
    // push. Each branch below then paints it once through its opacity.
    cairo_pop_group_to_source(cr_);
    const Opacity& o = state.opacity;
    if (o.kind == OpacityKind::Blend) {
        SetMatrix(Matrix{});
        // Coinciding blend points give no direction, so the first opacity is used throughout.
        const bool flat = o.x0 == o.x1 && o.y0 == o.y1;
        const CairoPattern mask(flat ? cairo_pattern_create_rgba(0, 0, 0, Clamp01(o.a0))
                                     : cairo_pattern_create_linear(o.x0, o.y0, o.x1, o.y1));
        if (!flat) {
            cairo_pattern_add_color_stop_rgba(mask.get(), 0, 0, 0, 0, Clamp01(o.a0));
            cairo_pattern_add_color_stop_rgba(mask.get(), 1, 0, 0, 0, Clamp01(o.a1));
            cairo_pattern_set_extend(mask.get(), CAIRO_EXTEND_PAD);
        }
        cairo_mask(cr_, mask.get());
        return;
    }
    // Edge blend: the mask is computed once per object and page, in device units.
    auto it = masks_.find(owner);
    // The key is the object's address. The mask is made from device_ alone, without base_, so the
    // same mask still fits after SetBase moves to another band.
    if (it == masks_.end()) {
        EdgeBlendMask mask;
        if (path)
            mask = MakeEdgeBlendMask(*path, device_, Clamp01(o.a0), Clamp01(o.a1), maskScale_,
                                     kMaxMaskPixels);
        maskPlaces_[owner] = {mask.x, mask.y, mask.scale};
        it = masks_.emplace(owner, std::move(mask.surface)).first;
    }
    // There is no surface for a glyph run, which passes no path, or where no mask was made. The
    // first opacity then applies to the whole object. The empty result is stored too, so it is not
    // computed again.
    if (!it->second) {
        cairo_paint_with_alpha(cr_, Clamp01(o.a0));
        return;
    }
    const MaskPlace& place = maskPlaces_[owner];
    // Goes from mask pixels to device units and then through the base: at scale 2 and place 10,
    // mask pixel 30 lands at 30 / 2 + 10 = 25. SetMatrix would not do here, as it would apply
    // device_ a second time.
    const Matrix m = base_.After(Matrix::Translation(place.x, place.y))
                         .After(Matrix::Scaling(1 / place.scale, 1 / place.scale));
    const cairo_matrix_t cm = ToCairo(m);
    cairo_set_matrix(cr_, &cm);
    cairo_mask_surface(cr_, it->second.get(), 0, 0);
}

void CairoRenderer::DrawnPath(const DrawnGob& drawn) {
    const auto& path = static_cast<const PathGob&>(*drawn.shape).path;
    const GraphicState& state = drawn.state;
    if (!path.HasGeometry())
        return;
    cairo_save(cr_);
    cairo_set_antialias(cr_, Antialias(state.antialias));
    if (BeginPaint(state, &drawn, &path)) {
        // The points are added in page units, before the pen's matrix is set; that matrix then
        // shapes the stroke and leaves the path where it is.
        SetMatrix(Matrix{});
        cairo_new_path(cr_);
        AppendPath(path);
        if (state.drawStyle == DrawStyle::Stroked) {
            cairo_set_line_cap(cr_, CairoCap(state.cap));
            cairo_set_line_join(cr_, CairoJoin(state.join));
            cairo_set_miter_limit(cr_, 10.0);
            // The pen and the dashes are in the units of the matrix at drawing time; a zero
            // width draws the thinnest line the device shows.
            // Pens and dash patterns too large or too fine for the page would only cost time:
            // a pen beyond kMaxPenPixels is not drawn, a pattern that would repeat more than
            // kMaxDashPeriods times along the path is drawn solid.
            const Matrix toDevice = base_.After(device_);
            const Matrix penToDevice = toDevice.After(drawn.matrix);
            // The pen's longest and (about) shortest axes in device units per user unit.
            const double penMax = std::max(std::fabs(penToDevice.a) + std::fabs(penToDevice.c),
                                           std::fabs(penToDevice.b) + std::fabs(penToDevice.d));
            // The area scale divided by the longest axis: a pen scaled by 4 across and 1 down has
            // penMax 4 and penMin 4 / 4 = 1.
            const double penMin = penMax > 0 ? std::fabs(penToDevice.Determinant()) / penMax : 0;
            bool drawable = std::isfinite(penMax) && state.strokeWidth * penMax <= kMaxPenPixels;
            if (state.strokeWidth > 0) {
                // A pen matrix that cannot be inverted makes the stroke undrawable instead of
                // putting the context in error.
                drawable = drawable && SetMatrix(drawn.matrix);
                cairo_set_line_width(cr_, state.strokeWidth);
            } else {
                // Under the identity matrix a width of 1 is one device unit, whatever the scale of
                // the page. Dash lengths are then device units too, hence the factor 1.0 further
                // down.
                cairo_identity_matrix(cr_);
                cairo_set_line_width(cr_, 1.0);
            }
            if (!state.dashes.empty()) {
                double period = 0;
                for (double d : state.dashes)
                    period += d;
                // The path length in device units, by the mean scale of the page matrix. A dash
                // period of 2 with penMin 4 covers 8 units, so the pattern is kept up to a length
                // of 800000.
                const double length =
                    ControlPolygonLength(path) * std::sqrt(std::fabs(toDevice.Determinant()));
                const double periodPixels = period * (state.strokeWidth > 0 ? penMin : 1.0);
                // Dashes that add up to zero fail the first test and the line is drawn solid;
                // cairo would answer them with an error.
                if (periodPixels > 0 && length / periodPixels <= kMaxDashPeriods)
                    cairo_set_dash(cr_, state.dashes.data(), static_cast<int>(state.dashes.size()),
                                   state.dashOffset);
            }
            // The path is not part of what cairo_restore brings back. One that is not stroked has
            // to be dropped, or it would be filled along with the rectangle of the next image.
            if (drawable)
                cairo_stroke(cr_);
            else
                cairo_new_path(cr_);
        } else {
            cairo_set_fill_rule(cr_, state.drawStyle == DrawStyle::OddEven
                                         ? CAIRO_FILL_RULE_EVEN_ODD
                                         : CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr_);
        }
        FinishOpacity(state, &drawn, &path);
    }
    cairo_restore(cr_);
}

void CairoRenderer::DrawnGlyphs(const DrawnGob& drawn) {
    const auto& run = static_cast<const GlyphGob&>(*drawn.shape);
    const GraphicState& state = drawn.state;
    if (run.glyphs.empty() || !run.font->IsLoaded())
        return;
    // Glyph space has y down in cairo and up here: the font matrix flips it.
    const Matrix fm = run.fontMatrix;
    const cairo_matrix_t fontMatrix{fm.a, fm.b, -fm.c, -fm.d, 0, 0};
    if (!Invertible(Matrix{fm.a, fm.b, -fm.c, -fm.d, 0, 0}))
        return;
    // Glyphs of absurd device sizes are not drawn: nothing legible comes of them, and the font
    // machinery is not made for them.
    const Matrix toDevice = base_.After(device_.After(run.matrix.After(fm)));
    const double pixelsPerEm = std::sqrt(std::fabs(toDevice.Determinant()));
    const double spread = std::max(std::fabs(toDevice.a) + std::fabs(toDevice.c),
                                   std::fabs(toDevice.b) + std::fabs(toDevice.d));
    // Written as a negated "and" so that NaN is refused too. The last test turns away slivers: an
    // em of 20 by 0.00001 pixels has a mean size of about 0.014, and 20 is more than 1000 times
    // that.
    if (!(pixelsPerEm > 1e-2 && spread < 1e5 && spread < 1e3 * pixelsPerEm))
        return;
    cairo_save(cr_);
    if (BeginPaint(state, &drawn, nullptr)) {
        const cairo_antialias_t antialias = Antialias(state.antialias);
        // Varying opacity counts as opaque, because its glyphs are drawn at full alpha into the
        // group and faded afterwards.
        const bool opaque =
            state.opacity.kind != OpacityKind::Flat || Clamp01(state.opacity.a0) >= 1;
        // Cairo is handed the glyphs in chunks, each composited on its own: so are the masks.
        for (size_t i = 0; i < run.glyphs.size(); i += kGlyphChunk) {
            const std::span<const Glyph> chunk(run.glyphs.data() + i,
                                               std::min(kGlyphChunk, run.glyphs.size() - i));
            // A refusal means that nothing of this chunk was painted, so ShowGlyphs can draw all
            // of it without doubling any glyph.
            if (!MaskGlyphs(run, chunk, fontMatrix, antialias, opaque))
                ShowGlyphs(run, chunk, fontMatrix, antialias);
        }
        FinishOpacity(state, &drawn, nullptr);
    }
    cairo_restore(cr_);
}

void CairoRenderer::ShowGlyphs(const GlyphGob& run, std::span<const Glyph> chunk,
                               const cairo_matrix_t& fontMatrix, cairo_antialias_t antialias) {
    if (!SetMatrix(run.matrix))
        return;
    cairo_set_font_face(cr_, run.font->cairoFace.get());
    cairo_set_font_matrix(cr_, &fontMatrix);
    cairo_set_font_options(cr_, GlyphFontOptions(antialias).get());
    // The list is a member so that its storage is reused from chunk to chunk.
    cairoGlyphs_.clear();
    for (const Glyph& g : chunk)
        cairoGlyphs_.push_back({g.index, g.x, g.y});
    cairo_show_glyphs(cr_, cairoGlyphs_.data(), static_cast<int>(cairoGlyphs_.size()));
}

// Gives the offset from device pixels to the pixels of the surface now drawn on. A group covers
// only its clip: one that begins at pixel 40 has the offset -40.
bool CairoRenderer::GlyphTargetOffset(double& x, double& y) const {
    // Only raster targets: files keep their text as text.
    cairo_surface_t* target = cairo_get_group_target(cr_);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    double scaleX = 0, scaleY = 0;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_surface_get_device_offset(target, &x, &y);
    // Glyph masks are placed on whole pixels, so a scaled target or a fractional offset is
    // refused. The bound keeps the later conversion to int in range.
    return scaleX == 1 && scaleY == 1 && x == std::floor(x) && y == std::floor(y) &&
           std::fabs(x) <= 1e8 && std::fabs(y) <= 1e8;
}

// With no path clip from In in force the answer is yes without asking cairo. Otherwise cairo can
// list the clip as rectangles only if it cuts no pixel, and the status tells which. The list must
// be destroyed in either case.
bool CairoRenderer::ClipOnWholePixels() const {
    if (pathClips_ == 0)
        return true;
    cairo_rectangle_list_t* rectangles = cairo_copy_clip_rectangle_list(cr_);
    const bool whole = rectangles->status == CAIRO_STATUS_SUCCESS;
    cairo_rectangle_list_destroy(rectangles);
    return whole;
}

void CairoRenderer::PlaceGlyphs(std::span<const Glyph> glyphs, const Matrix& m,
                                const cairo_matrix_t& f, const int clip[4], double offsetX,
                                double offsetY) {
    // Cairo leaves out glyphs whose origins lie ten ems (its largest scale) beyond the clip;
    // they must not count when it decides whether the glyphs overlap.
    const double scale10 =
        10 * std::max(std::fabs(f.xx * m.a + f.yx * m.c) + std::fabs(f.xy * m.a + f.yy * m.c),
                      std::fabs(f.xx * m.b + f.yx * m.d) + std::fabs(f.xy * m.b + f.yy * m.d));
    // The clip comes without the group's offset while the origins below include it, so it is added
    // here. At 48 pixels an em the box reaches 480 pixels beyond the clip.
    const double keep[4] = {clip[0] + offsetX - scale10, clip[1] + offsetY - scale10,
                            clip[2] + offsetX + scale10, clip[3] + offsetY + scale10};
    // Each origin goes to the target's pixels as cairo takes it there (the group's offset
    // added to the matrix's), then to the pixel cairo draws the glyph at: halves round up.
    const double tx = m.tx + offsetX, ty = m.ty + offsetY;
    // These conversions are exact, as GlyphTargetOffset lets only whole offsets through.
    const int shiftX = static_cast<int>(offsetX), shiftY = static_cast<int>(offsetY);
    placed_.clear();
    for (const Glyph& g : glyphs) {
        // With offset -40, an origin at 52.5 becomes 12.5 in the target, rounds to 13, and is
        // stored as 53 once the offset is taken off again.
        const double x = (m.a * g.x + m.c * g.y) + tx, y = (m.b * g.x + m.d * g.y) + ty;
        // NaN fails these comparisons, so such a glyph is left out before its position is
        // converted to int.
        if (keep[0] <= x && x <= keep[2] && keep[1] <= y && y <= keep[3])
            placed_.push_back({g.index, static_cast<int>(std::floor(x + 0.5)) - shiftX,
                               static_cast<int>(std::floor(y + 0.5)) - shiftY});
    }
}

// Paints a chunk of glyphs as one coverage mask. True means the chunk is dealt with, even if none
// of it was visible; false means nothing was painted and the caller must draw it another way. The
// matrix is left at identity, so what follows has to set its own.
bool CairoRenderer::MaskGlyphs(const GlyphGob& run, std::span<const Glyph> glyphs,
                               const cairo_matrix_t& f, cairo_antialias_t antialias, bool opaque) {
    double offsetX = 0, offsetY = 0;
    if (!glyphMasks_ || !GlyphTargetOffset(offsetX, offsetY))
        return false;
    // Glyph boxes are known as cairo knows them only where the font matrix keeps axes apart;
    // through a clip that cuts pixels cairo draws glyphs its own way.
    if (!((f.xy == 0 && f.yx == 0) || (f.xx == 0 && f.yy == 0)) || !ClipOnWholePixels())
        return false;
    const Matrix m = base_.After(device_.After(run.matrix));
    if (!Invertible(m))
        return false;
    // What the clip lets through, in pixels of the target with the group's offset taken off.
    cairo_identity_matrix(cr_);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    // Converting a double outside the range of int is undefined, so huge extents are cut to values
    // that fit.
    const auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
    const int clip[4] = {pixel(std::floor(x0)), pixel(std::floor(y0)), pixel(std::ceil(x1)),
                         pixel(std::ceil(y1))};
    if (clip[0] >= clip[2] || clip[1] >= clip[3])
        return true;
    PlaceGlyphs(glyphs, m, f, clip, offsetX, offsetY);
    if (placed_.empty())
        return true;
    // The key holds no translation: glyphs sit on whole pixels, so their shape depends only on the
    // font, the two linear parts and the antialiasing.
    const GlyphFontKey key{
        run.font->cairoFace.get(), {f.xx, f.yx, f.xy, f.yy}, {m.a, m.b, m.c, m.d}, antialias};
    const GlyphCombine combine = opaque ? GlyphCombine::AsDrawn : GlyphCombine::AddOrRefuse;
    if (!GlyphMasks::Shared().Blit(key, placed_, clip, combine, runMask_))
        return false;
    if (runMask_.width > 0) {
        // The surface borrows the pixels of runMask_ and is gone before the next chunk overwrites
        // them. Painting happens under the identity matrix set above, with the source BeginPaint
        // left.
        const CairoSurface mask(
            cairo_image_surface_create_for_data(runMask_.pixels.data(), CAIRO_FORMAT_A8,
                                                runMask_.width, runMask_.height, runMask_.stride));
        cairo_mask_surface(cr_, mask.get(), runMask_.x, runMask_.y);
    }
    return true;
}

void CairoRenderer::Image(const ImageGob& image) {
    if (!image.image || image.width <= 0 || image.height <= 0)
        return;
    // The matrix below maps the top left pixel corner to (0, height) and the bottom right one to
    // (width, 0). For 100 by 50 pixels on 20 by 10 mm, pixel (50, 25) goes to (10, 5). An image
    // without pixels gives an infinite scale, which SetMatrix refuses.
    const int px = image.image->Width(), py = image.image->Height();
    // Image pixels (rows from the top) to the image's user millimetres (y up).
    const Matrix pixelToUser{image.width / px, 0, 0, -image.height / py, 0, image.height};
    cairo_save(cr_);
    if (SetMatrix(image.matrix.After(pixelToUser))) {
        cairo_set_antialias(cr_, Antialias(image.antialias));
        cairo_set_source_surface(cr_, ImageSurface(image.image->Surface()), 0, 0);
        cairo_pattern_t* source = cairo_get_source(cr_);
        // Repeats the edge pixels outwards, so that smoothing at the border does not mix in
        // transparency.
        cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(source, image.sampling == ImageSampling::Box ? CAIRO_FILTER_NEAREST
                                                                              : CAIRO_FILTER_GOOD);
        cairo_rectangle(cr_, 0, 0, px, py);
        cairo_fill(cr_);
    }
    cairo_restore(cr_);
}

// Picks the surface to draw an image from: a grey copy, a private wrapper or the shared surface
// itself. Both kinds are kept under the address of the shared surface. A grey copy already belongs
// to this renderer and needs no wrapper; if it cannot be made, the image is drawn in colour.
cairo_surface_t* CairoRenderer::ImageSurface(cairo_surface_t* shared) {
    if (grey_) {
        CairoSurface& grey = greySurfaces_[shared];
        if (!grey)
            grey = GreyCopy(shared);
        if (grey)
            return grey.get();
    }
    if (!privateImages_)
        return shared;
    unsigned char* data = cairo_image_surface_get_data(shared);
    if (data == nullptr)
        return shared;
    // A surface object of this renderer's own over the same pixels, so that renderers on several
    // threads do not work on one cairo object. Nothing is copied, so the shared surface must
    // outlive the wrapper.
    CairoSurface& own = privateSurfaces_[shared];
    if (!own)
        own.reset(cairo_image_surface_create_for_data(
            data, cairo_image_surface_get_format(shared), cairo_image_surface_get_width(shared),
            cairo_image_surface_get_height(shared), cairo_image_surface_get_stride(shared)));
    return own.get();
}

void CairoRenderer::PageFill(const FillGob& fill) {
    cairo_save(cr_);
    GraphicState state = fill.state;
    // A page fill has no outline to blend from, so the first opacity applies throughout.
    // StartsWithOpaqueFill counts on this.
    if (state.opacity.kind == OpacityKind::EdgeBlend)
        state.opacity = Opacity{OpacityKind::Flat, state.opacity.a0};
    if (BeginPaint(state, &fill, nullptr)) {
        cairo_paint(cr_);
        FinishOpacity(state, &fill, nullptr);
    }
    cairo_restore(cr_);
}

// ApplyClip casts without testing, so it may only be given objects this has accepted. Strokes are
// refused because a clip takes the inside of a path, and varying opacity because it cannot be
// reduced to one factor.
bool CairoRenderer::IsClipShape(const RD_Gob* gob) const {
    // A filled path of flat opacity clips as a path; an "in" of two such objects as both.
    std::vector<const RD_Gob*> work{gob};
    while (!work.empty()) {
        const RD_Gob* g = work.back();
        work.pop_back();
        if (!g)
            return false;
        if (g->kind == GobKind::Compose) {
            const auto& node = static_cast<const ComposeGob&>(*g);
            if (node.op != ComposeOp::In)
                return false;
            work.push_back(node.a);
            work.push_back(node.b);
            continue;
        }
        if (g->kind != GobKind::Drawn)
            return false;
        const auto& drawn = static_cast<const DrawnGob&>(*g);
        if (!drawn.shape || drawn.shape->kind != GobKind::Path ||
            drawn.state.drawStyle == DrawStyle::Stroked ||
            drawn.state.opacity.kind != OpacityKind::Flat)
            return false;
    }
    return true;
}

// Each path narrows the clip further, so the order of the operands does not matter. The opacities
// multiply into alpha, which the caller must start at 1: two shapes of 0.5 leave 0.25. The clip
// lasts until the caller's cairo_restore.
void CairoRenderer::ApplyClip(const RD_Gob* gob, double& alpha) {
    std::vector<const RD_Gob*> work{gob};
    while (!work.empty()) {
        const RD_Gob* g = work.back();
        work.pop_back();
        if (g->kind == GobKind::Compose) {
            work.push_back(static_cast<const ComposeGob&>(*g).a);
            work.push_back(static_cast<const ComposeGob&>(*g).b);
            continue;
        }
        const auto& drawn = static_cast<const DrawnGob&>(*g);
        const auto& path = static_cast<const PathGob&>(*drawn.shape).path;
        alpha *= Clamp01(drawn.state.opacity.a0);
        SetMatrix(Matrix{});
        cairo_new_path(cr_);
        AppendPath(path);
        cairo_set_antialias(cr_, Antialias(drawn.state.antialias));
        cairo_set_fill_rule(cr_, drawn.state.drawStyle == DrawStyle::OddEven
                                     ? CAIRO_FILL_RULE_EVEN_ODD
                                     : CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr_);
    }
}

void CairoRenderer::ClipToBox(const RD_Gob* gob) {
    // Off-screen groups are only as large as the object they hold.
    if (gob->unbounded || gob->box.IsEmpty())
        return;
    Box box = gob->box;
    // The margin is in page millimetres: a box from 10 to 30 is clipped at 9.5 and 30.5.
    box.Grow(0.5);
    SetMatrix(Matrix{});
    cairo_new_path(cr_);
    cairo_rectangle(cr_, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    // Without antialiasing the clip has no partly covered pixels, which would thin out the edges
    // of the group.
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_clip(cr_);
}

// Shows `a` only where `b` is. If `b` consists of plain filled paths it becomes a clip, which
// needs no off-screen mask; otherwise both are drawn into groups and combined. A missing operand
// leaves nothing to show.
void CairoRenderer::In(const ComposeGob& node) {
    if (!node.a || !node.b)
        return;
    cairo_save(cr_);
    if (IsClipShape(node.b)) {
        double alpha = 1;
        ApplyClip(node.b, alpha);
        // Counts the path clips in force while `a` is drawn, so that ClipOnWholePixels knows when
        // to ask cairo. The decrement below must be reached on all ways through this branch.
        ++pathClips_;
        if (alpha > 0) {
            if (alpha < 1) {
                // The group fades as a whole. Two overlapping objects drawn one by one at 0.5
                // would reach 0.75 where they overlap.
                cairo_push_group(cr_);
                Node(node.a);
                cairo_pop_group_to_source(cr_);
                cairo_paint_with_alpha(cr_, alpha);
            } else {
                Node(node.a);
            }
        }
        --pathClips_;
    } else {
        // Has to come before the groups are opened, since cairo makes a group as large as the clip
        // at that moment.
        ClipToBox(&node);
        cairo_push_group(cr_);
        Node(node.a);
        const CairoPattern content(cairo_pop_group(cr_));
        cairo_push_group(cr_);
        Node(node.b);
        const CairoPattern mask(cairo_pop_group(cr_));
        // Both patterns belong to the matrix they were popped under: keep it.
        cairo_set_source(cr_, content.get());
        // Only the alpha of `b` counts, not its colours: content of alpha 0.8 under a mask of 0.5
        // comes out at 0.4.
        cairo_mask(cr_, mask.get());
    }
    cairo_restore(cr_);
}

// Shows `a` with the places covered by `b` taken away. Without `b` the whole of `a` is shown, and
// without `a` there is nothing to draw.
void CairoRenderer::Out(const ComposeGob& node) {
    if (!node.a)
        return;
    cairo_save(cr_);
    ClipToBox(&node);
    // The removal takes place inside this group; done directly on the target, it would also erase
    // what the page already shows beneath.
    cairo_push_group(cr_);
    Node(node.a);
    if (node.b) {
        cairo_push_group(cr_);
        Node(node.b);
        cairo_pop_group_to_source(cr_);
        // DEST_OUT keeps the part that `b` leaves uncovered: where `b` has alpha 0.25, three
        // quarters of `a` remain. `b` was gathered in a group first so that it acts as a single
        // layer.
        cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OUT);
        cairo_paint(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    }
    cairo_pop_group_to_source(cr_);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

} // namespace rendara
