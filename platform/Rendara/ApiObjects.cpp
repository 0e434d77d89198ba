// The RD_ calls that make graphic objects and manage their references.

#include "Rendara/Rendara.h"

#include "Rendara/Engine.h"

#include <algorithm>
#include <cmath>

using namespace rendara;

namespace {

// 1,048,576, applied to UTF-16 units, to code points and, in RD_text, to bytes.
constexpr int kMaxGlyphs = 1 << 20;

// Every object made here goes straight to the engine's pool, which owns it; callers get a borrowed
// pointer. Null means the pool refused it and the failure is already reported.
template <class T, class... Args>
T* Make(Args... args) {
    Engine& e = TheEngine();
    RD_Gob* gob = e.pool.Adopt(std::make_unique<T>(args...));
    if (!gob) {
        FailObject("too many graphic objects on one page");
        return nullptr;
    }
    return static_cast<T*>(gob);
}

// A handle from the caller: null, or an object of this engine that is still alive.
bool Valid(RD_gob gob, const char* call) {
    // Null passes on purpose: each call decides for itself whether a missing object is an error or
    // the empty object.
    if (gob && !TheEngine().pool.IsLive(gob))
        return FailObject(std::string(call) + ": not a graphic object of this engine");
    return true;
}

// An object that refers to another takes a reference through this, so the operand stays alive as
// long as its user needs it.
RD_Gob* Hold(RD_Gob* gob) {
    TheEngine().pool.Hold(gob);
    return gob;
}

// The most a step of up to 1 in x and in y can move a point along either page axis. A scale by 3
// gives 3, and a turn by 45 degrees about 1.41, so it never underestimates a stroke's reach.
double MatrixSpread(const Matrix& m) {
    return std::max(std::fabs(m.a) + std::fabs(m.c), std::fabs(m.b) + std::fabs(m.d));
}

// Glyph origins are laid out in user coordinates, each one an advance further along the text
// direction. With null advances the font's own are used, scaled by the font matrix; advances from
// the caller are taken as user lengths.
RD_gob MakeRun(const uint32_t* codes, int count, const float* advances, double x, double y) {
    Engine& e = TheEngine();
    if (count < 0 || count > kMaxGlyphs || (count > 0 && !codes))
        return FailObject("text: bad character count"), nullptr;
    RD_Font* font = e.gc.font;
    if (!font)
        return FailObject("text: no font is set"), nullptr;
    if (!std::isfinite(x) || !std::isfinite(y))
        return FailObject("text: the position is not a number"), nullptr;
    const Matrix& fm = e.gc.fontMatrix;
    // Advances run along the font matrix's x axis.
    double dx = fm.a, dy = fm.b;
    // The length is kept as the scale for the font's advances while dx, dy become a unit
    // direction. A font matrix of 10, 0, 0, 10 gives direction (1, 0), and a glyph advance of 0.5
    // then moves 5.
    const double length = std::hypot(dx, dy);
    if (length > 0) {
        dx /= length;
        dy /= length;
    } else {
        // A font matrix whose x axis is zero has no direction; this choice avoids dividing by
        // zero.
        dx = 1;
        dy = 0;
    }
    // The run starts at the current point, moved by (x, y); without one at (x, y).
    if (e.hasCurrentPoint) {
        // The current point is stored in page coordinates but the run is laid out in user
        // coordinates, so it has to come back through the inverse matrix.
        Matrix inverse;
        if (!e.matrix.Invert(inverse))
            return FailObject("text: the matrix cannot be inverted"), nullptr;
        double cx = e.currentX, cy = e.currentY;
        inverse.Apply(cx, cy);
        x += cx;
        y += cy;
    }
    // The face may have been let go since the font was set: the run needs it loaded.
    std::string error;
    if (!e.fonts.Ready(font, error))
        return FailObject("text: " + error), nullptr;
    auto* run = Make<GlyphGob>(font);
    if (!run)
        return nullptr;
    // The matrices are copied, so later changes to the graphic state leave this run as it is.
    run->fontMatrix = fm;
    run->matrix = e.matrix;
    run->glyphs.reserve(static_cast<size_t>(count));
    const Box em = font->emBox.Transformed(fm);
    // The run's box is the span of its glyph origins grown by the em box: the origins' extremes
    // are gathered first, as rounding keeps their order once the em box is added.
    double left = x, right = x, bottom = y, top = y;
    double px = x, py = y;
    for (int i = 0; i < count; ++i) {
        const RD_Font::Glyph glyph = font->GlyphOf(codes[i]);
        run->glyphs.push_back({glyph.index, px, py});
        left = px < left ? px : left;
        right = px > right ? px : right;
        bottom = py < bottom ? py : bottom;
        top = py > top ? py : top;
        double advance = 0;
        // The advance after the last glyph is not read, as nothing follows it: a run of 3
        // characters uses advances[0] and advances[1].
        if (advances && i + 1 < count)
            advance = advances[i];
        else if (!advances)
            advance = glyph.advance * length;
        // One bad advance counts as zero and the run goes on. A position that overflows through
        // the sum cannot be mended, so the check below fails the whole call.
        if (!std::isfinite(advance))
            advance = 0;
        px += advance * dx;
        py += advance * dy;
        if (!std::isfinite(px) || !std::isfinite(py))
            return FailObject("text: the advances run out of range"), nullptr;
    }
    Box user;
    // Origins from 0 to 20 with an em box from 0 to 10 give a span from 0 to 30. An empty run adds
    // nothing to its box.
    if (count > 0) {
        user.Add(left + std::fmin(em.x0, em.x1), bottom + std::fmin(em.y0, em.y1));
        user.Add(right + std::fmax(em.x0, em.x1), top + std::fmax(em.y0, em.y1));
    }
    // The glyph positions stay in user coordinates beside the matrix, but the box is in page
    // coordinates, as the boxes of paths are, so the two can be combined.
    run->box = user.Transformed(run->matrix);
    return run;
}

// UTF-8 to code points; a broken sequence reads as the replacement character.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow: 0xE2 shifted by 4 is 14, so two more. A
        // continuation byte in lead position matches nothing and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t code = extra == 0   ? c
                        : extra == 1 ? (c & 0x1F)
                        : extra == 2 ? (c & 0x0F)
                                     : (c & 0x07);
        // This also catches a sequence cut off by the end of the text, before the loop would read
        // beyond it.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc & 0xC0) == 0x80;
            code = (code << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so reading resumes at the very next one: 0xE2
            // followed by "A" gives the replacement character and then "A".
            ++i;
            continue;
        }
        out.push_back(code);
        i += 1 + static_cast<size_t>(extra);
    }
    return out;
}

// In keeps a where b is, Out keeps a where b is not, and Over joins both. The cases with a missing
// operand are settled first, some by handing back an operand itself instead of a new object, so
// below them both are non-null.
RD_gob Compose(ComposeOp op, RD_gob a, RD_gob b, const char* call) {
    if (!Valid(a, call) || !Valid(b, call))
        return nullptr;
    // A missing operand counts as the empty object.
    if (!a && !b)
        return RD_empty();
    if (op == ComposeOp::Over && (!a || !b))
        return a ? a : b;
    if (op == ComposeOp::In && (!a || !b))
        return RD_empty();
    if (op == ComposeOp::Out && !b)
        return a;
    if (op == ComposeOp::Out && !a)
        return RD_empty();
    // Only In and Out add a level. A page built by laying hundreds of objects over one another
    // stays at the depth of its deepest part.
    const int depth = std::max(a->groupDepth, b->groupDepth) + (op == ComposeOp::Over ? 0 : 1);
    if (depth > ObjectPool::kMaxGroupDepth)
        return FailObject(std::string(call) + ": objects are composed too deeply"), nullptr;
    auto* node = Make<ComposeGob>();
    if (!node)
        return nullptr;
    node->op = op;
    // Both operands are held by the new node, even when a and b are the same object, which then
    // gets two references.
    node->a = Hold(a);
    node->b = Hold(b);
    node->groupDepth = depth;
    node->renderWork = CombinedWork(a->renderWork, b->renderWork);
    switch (op) {
    case ComposeOp::Over:
        node->unbounded = a->unbounded || b->unbounded;
        node->box = a->box;
        node->box.Add(b->box);
        break;
    case ComposeOp::In:
        // An unbounded operand puts no limit on the result, so the other operand's extent is taken
        // whole.
        if (a->unbounded) {
            node->unbounded = b->unbounded;
            node->box = b->box;
        } else if (b->unbounded) {
            node->box = a->box;
        } else if (a->box.Intersects(b->box)) {
            // Overlapping boxes are cut to their common part: 0 to 10 and 5 to 20 leave 5 to 10.
            // Boxes that do not meet leave the node's box as it was made.
            node->box.Add(std::max(a->box.x0, b->box.x0), std::max(a->box.y0, b->box.y0));
            node->box.Add(std::min(a->box.x1, b->box.x1), std::min(a->box.y1, b->box.y1));
        }
        break;
    case ComposeOp::Out:
        // Taking b away can only shrink a, so a's extent still encloses the result.
        node->unbounded = a->unbounded;
        node->box = a->box;
        break;
    }
    return node;
}

} // namespace

RD_gob RD_path() {
    Engine& e = TheEngine();
    auto* gob = Make<PathGob>();
    if (gob) {
        // The path is moved, not copied, so the box must be read from its new place. Push has
        // gathered that box in page coordinates.
        gob->path = std::move(e.path);
        gob->box = gob->path.box;
    }
    // The path is used up whether or not an object was made, and the next one starts without a
    // current point.
    e.path = PathData{};
    e.hasCurrentPoint = false;
    e.edgeHasSegments = false;
    return gob;
}

RD_gob RD_draw(RD_gob shape) {
    Engine& e = TheEngine();
    if (!Valid(shape, "draw"))
        return nullptr;
    if (!shape || (shape->kind != GobKind::Path && shape->kind != GobKind::Glyphs))
        return FailObject("draw: only a path or a text can be drawn"), nullptr;
    auto* drawn = Make<DrawnGob>();
    if (!drawn)
        return nullptr;
    // The shape is shared by reference, while the graphic state and matrix are copied as they are
    // now. One path can so be drawn several times in different styles.
    drawn->shape = Hold(shape);
    drawn->state = e.gc;
    drawn->matrix = e.matrix;
    drawn->box = shape->box;
    if (shape->kind == GobKind::Path && e.gc.drawStyle == DrawStyle::Stroked) {
        // Room for the pen: half the width, more at mitred corners; hairlines a little.
        const double half = e.gc.strokeWidth * MatrixSpread(e.matrix) / 2;
        drawn->box.Grow(
            e.gc.strokeWidth > 0 ? half * (e.gc.join == LineJoin::Miter ? 10 : 1.5) + 0.01 : 1.0);
    }
    return drawn;
}

RD_gob RD_wtext(const uint16_t* codes, int count, const float* advances, double x, double y) {
    // Checked here as well as in MakeRun, because reserve and the loop use the count first.
    if (count < 0 || count > kMaxGlyphs || (count > 0 && !codes))
        return FailObject("text: bad character count"), nullptr;
    // A surrogate pair is one character, one glyph: it advances by the two units' advances.
    std::vector<uint32_t> wide;
    std::vector<float> steps;
    wide.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const uint32_t unit = codes[i];
        const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count &&
                          codes[i + 1] >= 0xDC00 && codes[i + 1] <= 0xDFFF;
        // The pair 0xD83D 0xDE00 becomes 0x1F600. A surrogate without its partner goes through as
        // its own value.
        wide.push_back(pair ? 0x10000 + ((unit - 0xD800) << 10) + (codes[i + 1] - 0xDC00u) : unit);
        if (!advances)
            continue;
        // The advance of the last unit is not read, neither for a single unit nor for the second
        // half of a pair. The steps thus stay one per character, matching the codes.
        float step = i + 1 < count ? advances[i] : 0.0f;
        if (pair && i + 2 < count)
            step += advances[i + 1];
        steps.push_back(step);
        i += pair ? 1 : 0;
    }
    const float* placed = advances ? steps.data() : nullptr;
    return MakeRun(wide.data(), static_cast<int>(wide.size()), placed, x, y);
}

RD_gob RD_text(const char* utf8, double x, double y) {
    if (!utf8)
        return FailObject("text: no text"), nullptr;
    const std::string_view s(utf8);
    // Each code point comes from at least one byte, so limiting the bytes also keeps the count
    // within what MakeRun accepts.
    if (s.size() > static_cast<size_t>(kMaxGlyphs))
        return FailObject("text: the text is too long"), nullptr;
    const std::vector<uint32_t> codes = DecodeUtf8(s);
    return MakeRun(codes.data(), static_cast<int>(codes.size()), nullptr, x, y);
}

RD_gob RD_image(const char* path) {
    Engine& e = TheEngine();
    if (!path || !*path)
        return FailObject("image: no file name"), nullptr;
    std::string error;
    std::shared_ptr<DecodedImage> image = e.images.Get(path, error);
    if (!image)
        return FailObject("image: " + error), nullptr;
    auto* gob = Make<ImageGob>();
    if (!gob)
        return nullptr;
    // The shared pointer keeps the decoded image alive for as long as this object exists, whatever
    // becomes of the image store's own copy.
    gob->image = image;
    gob->matrix = e.matrix;
    gob->width = image->widthMm;
    gob->height = image->heightMm;
    gob->sampling = e.gc.sampling;
    gob->antialias = e.gc.antialias;
    Box user;
    // The image lies with one corner at the user origin and has its size in millimetres; placing
    // and scaling come from the matrix alone.
    user.Add(0, 0);
    user.Add(gob->width, gob->height);
    gob->box = user.Transformed(e.matrix);
    return gob;
}

RD_gob RD_page_fill() {
    auto* fill = Make<FillGob>();
    if (fill) {
        fill->state = TheEngine().gc;
        // A fill has no extent of its own, so no box is set. Compose looks at this flag before it
        // trusts a box.
        fill->unbounded = true;
    }
    return fill;
}

RD_gob RD_subpage(RD_gob page) {
    if (!Valid(page, "subpage"))
        return nullptr;
    if (!page)
        return RD_empty();
    auto* sub = Make<SubpageGob>();
    if (!sub)
        return nullptr;
    sub->page = Hold(page);
    sub->box = page->box;
    sub->unbounded = page->unbounded;
    // The depth is passed on, so wrapping a page in a subpage does not get round the composing
    // limit.
    sub->groupDepth = page->groupDepth;
    sub->renderWork = CombinedWork(page->renderWork, 0);
    return sub;
}

RD_gob RD_in(RD_gob a, RD_gob b) {
    return Compose(ComposeOp::In, a, b, "in");
}
RD_gob RD_out(RD_gob a, RD_gob b) {
    return Compose(ComposeOp::Out, a, b, "out");
}
RD_gob RD_over(RD_gob a, RD_gob b) {
    return Compose(ComposeOp::Over, a, b, "over");
}

RD_gob RD_empty() {
    return Make<EmptyGob>();
}

int RD_inc_ref_gob(RD_gob gob) {
    Engine& e = TheEngine();
    if (!gob || !e.pool.IsLive(gob))
        return Fail("inc_ref: not a graphic object of this engine");
    // Counted beside the pool's own references, so that RD_dec_ref_gob can tell the caller's
    // references from those held by other objects.
    ++gob->callerRefs;
    e.pool.Hold(gob);
    return 1;
}

int RD_dec_ref_gob(RD_gob gob) {
    Engine& e = TheEngine();
    if (!gob || !e.pool.IsLive(gob))
        return Fail("dec_ref: not a graphic object of this engine");
    // Only references the caller added can be taken away again.
    if (gob->callerRefs <= 0)
        return Fail("dec_ref: the object has no reference of the caller's");
    // Counted down before the release, since the object may not outlive it.
    --gob->callerRefs;
    e.pool.Release(gob);
    return 1;
}

void RD_release_objects() {
    TheEngine().pool.ReleaseAll();
}
