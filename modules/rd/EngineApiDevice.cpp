/*
 * Turns each drawing statement into immediate engine calls and gathers the result in the owner's
 * page object. Paths, images and glyph runs become objects that Store puts into numbered slots;
 * OpCombine merges slots and OpSlotToPage lays one over the page. The graphics state, the current
 * path and the clip carry over from one statement to the next, so the order of calls decides the
 * picture. OpResetObjects has to run before a slot is set empty, because it makes the shared empty
 * object.
 */
#include "rd/EngineApiDevice.h"

#include "rd/ScriptNumber.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr std::size_t kInitialObjects = 10;

// The engine calls take C strings, and a string_view need not end in a zero. The temporary copy
// lives until the end of the calling statement, which covers the call.
std::string Str(std::string_view text) {
    return std::string(text);
}

// The number as a script carries it: three decimals, read back, and 0 for a value that is not
// finite (the script writes 0 where it has no word for the number). Both routes then hand the
// engine the same values, so a page draws the same pixels whichever route a view takes (glyph
// origins are placed on the pixel grid, where a thousandth of a pixel can move a letter).
double Q(double value) {
    return script_number::ReadBack(value);
}

} // namespace

EngineApiDevice::EngineApiDevice(RD_gob* pageHolder)
    : pageHolder_(pageHolder), objects_(kInitialObjects, nullptr) {}

// A page that was never ended still holds references on the empty object, so they are given back
// here. The page object itself belongs to the holder and is left alone.
EngineApiDevice::~EngineApiDevice() {
    ReleaseDummy();
    pageHolder_ = nullptr;
}

// Counts down to zero, so a second call does nothing. It has to run while dummy_ is still the
// object the references were taken on.
void EngineApiDevice::ReleaseDummy() {
    for (; dummyReferences_ > 0; --dummyReferences_) {
        RD_dec_ref_gob(dummy_);
    }
}

void EngineApiDevice::SetClipDepth(int32_t n) {
    OutputDevice::SetClipDepth(n);
    if (static_cast<std::size_t>(n) >= objects_.size()) {
        // Doubling the index leaves room for deeper frames: depth 10 with 10 slots grows the table
        // to 20. New slots start as null.
        objects_.resize(2 * static_cast<std::size_t>(n), nullptr);
    }
}

// Grows the table on demand, so the reference lasts only until the next call that may grow it. n
// must not be negative; unlike SlotObject, this does not check.
RD_gob& EngineApiDevice::Object(int32_t n) {
    if (static_cast<std::size_t>(n) >= objects_.size()) {
        objects_.resize(2 * static_cast<std::size_t>(n), nullptr);
    }
    return objects_[static_cast<std::size_t>(n)];
}

RD_gob EngineApiDevice::SlotObject(int32_t n) const {
    return n >= 0 && static_cast<std::size_t>(n) < objects_.size() ? objects_[n] : nullptr;
}

void EngineApiDevice::Store(RD_gob object, int32_t n, bool compose) {
    RD_gob& slot = Object(n);
    // The new object goes on top and the slot's former content beneath it.
    slot = compose ? RD_over(object, slot) : object;
}

// Only remembered here; OpDocument opens the device once the page's bounds are known.
void EngineApiDevice::OpDevice(std::string_view name) {
    deviceName_ = name;
}

void EngineApiDevice::OpDeviceClass(std::string_view name) {
    deviceClassName_ = name;
}

void EngineApiDevice::OpSetDevParamString(std::string_view key, std::string_view value) {
    // A text parameter goes with the number 0.0, a numeric one with a null text.
    RD_set_dev_param(Str(key).c_str(), Str(value).c_str(), 0.0);
}

void EngineApiDevice::OpSetDevParamDouble(std::string_view key, double value) {
    RD_set_dev_param(Str(key).c_str(), nullptr, Q(value));
}

void EngineApiDevice::OpSetDevParamInt(std::string_view key, int32_t value) {
    RD_set_dev_param(Str(key).c_str(), nullptr, value);
}

void EngineApiDevice::OpSetRenderColorSpace(std::string_view name) {
    RD_set_render_color_space(Str(name).c_str());
}

void EngineApiDevice::OpDocument(double x0, double y0, double x1, double y1) {
    // A device name wins over a device class; with neither set, no device is opened.
    if (!deviceName_.empty()) {
        RD_device(deviceName_.c_str(), 0, Q(x0), Q(y0), Q(x1), Q(y1));
    } else if (!deviceClassName_.empty()) {
        RD_device_class(deviceClassName_.c_str(), Q(x0), Q(y0), Q(x1), Q(y1));
    }
}

void EngineApiDevice::OpEndPage() {
    ReleaseDummy();
}

void EngineApiDevice::OpPageFill() {
    Page() = RD_page_fill();
}

bool EngineApiDevice::DetachStream() {
    // Statements that draw on the page must not follow, since Page() dereferences this pointer.
    pageHolder_ = nullptr;
    return true;
}

void EngineApiDevice::OpSave() {
    RD_save_matrix();
    RD_gc_save();
}

// Undoes OpSave in reverse order, so the two have to be called in pairs.
void EngineApiDevice::OpRestore() {
    RD_gc_restore();
    RD_restore_matrix();
}

void EngineApiDevice::OpLine(double x, double y) {
    RD_line(Q(x), Q(y));
}

void EngineApiDevice::OpDrawStyle(std::string_view name) {
    // A name not listed below keeps the odd-even rule.
    int style = RD_DRAW_ODD_EVEN;
    if (name == "nonzero_winding") {
        style = RD_DRAW_NONZERO_WINDING;
    } else if (name == "winding_counting") {
        style = RD_DRAW_WINDING_COUNTING;
    } else if (name == "stroked") {
        style = RD_DRAW_STROKED;
    }
    RD_gc_draw_style(style);
}

void EngineApiDevice::OpLineCapStyle(std::string_view name) {
    RD_gc_line_cap_style(name == "butt"        ? RD_CAP_BUTT
                         : name == "projected" ? RD_CAP_PROJECTED
                                               : RD_CAP_ROUND);
}

void EngineApiDevice::OpMove(double x, double y) {
    RD_move(Q(x), Q(y));
}

void EngineApiDevice::OpCloseEdge() {
    RD_end_edge(0);
}

void EngineApiDevice::OpFinishEdge() {
    RD_end_edge(1);
}

void EngineApiDevice::OpDrawPathOnPage() {
    Page() = RD_over(RD_draw(RD_path()), Page());
}

void EngineApiDevice::OpSubpageOnPage() {
    OpSlotToPage(ClipDepth());
}

// OpFontScale and OpFontRotate multiply onto the current font matrix, so without this reset they
// would add to the previous font's size and turn.
void EngineApiDevice::OpResetFontMatrix() {
    RD_gc_font_matrix(1, 0, 0, 1);
}

void EngineApiDevice::OpConcatMatrix(double a, double b, double c, double d, double tx, double ty) {
    RD_concat_matrix(Q(a), Q(b), Q(c), Q(d), Q(tx), Q(ty));
}

void EngineApiDevice::OpFontScale(double size) {
    RD_gc_font_concat_matrix(Q(size), 0, 0, Q(size));
}

void EngineApiDevice::OpFontRotate(double angle) {
    // Only the angle, in radians, is rounded: 1.5708 becomes 1.571. Its cosine and sine go to the
    // engine at full precision.
    const double c = std::cos(Q(angle));
    const double s = std::sin(Q(angle));
    RD_gc_font_concat_matrix(c, s, -s, c);
}

void EngineApiDevice::OpScale(float sx, float sy) {
    RD_scale(Q(sx), Q(sy));
}

void EngineApiDevice::OpFont(std::string_view name) {
    RD_gc_font(RD_load_font(("[font]" + Str(name)).c_str(), 0), 0, 0);
}

void EngineApiDevice::OpStrokeWidth(double width) {
    RD_gc_stroke_width(Q(width));
}

void EngineApiDevice::OpColour(double r, double g, double b) {
    RD_gc_color_flat(Q(r), Q(g), Q(b));
}

void EngineApiDevice::OpColourBlend(double r0, double g0, double b0, double x0, double y0,
                                    double r1, double g1, double b1, double x1, double y1) {
    RD_gc_color_blend(Q(r0), Q(g0), Q(b0), Q(x0), Q(y0), Q(r1), Q(g1), Q(b1), Q(x1), Q(y1));
}

void EngineApiDevice::OpOpacity(double a) {
    RD_gc_opacity_flat(Q(a));
}

void EngineApiDevice::OpOpacityBlend(double a0, double x0, double y0, double a1, double x1,
                                     double y1) {
    RD_gc_opacity_blend(Q(a0), Q(x0), Q(y0), Q(a1), Q(x1), Q(y1));
}

void EngineApiDevice::OpOpacityEdgeBlend(double a0, double a1) {
    RD_gc_opacity_edge_blend(Q(a0), Q(a1));
}

void EngineApiDevice::OpTranslate(double x, double y) {
    RD_translate(Q(x), Q(y));
}

void EngineApiDevice::OpArc(double cx, double cy, double r, double a0, double a1) {
    RD_arc(Q(cx), Q(cy), Q(r), Q(a0), Q(a1), 1);
}

void EngineApiDevice::OpCurve(double x1, double y1, double x2, double y2, double x3, double y3) {
    RD_curve(Q(x1), Q(y1), Q(x2), Q(y2), Q(x3), Q(y3));
}

void EngineApiDevice::OpRect(double x, double y, double w, double h) {
    RD_rect(Q(x), Q(y), Q(w), Q(h));
}

// Draws the current path as the new clip and drops the former one. OpIntersectClip narrows the
// clip instead, and OpImage cuts its picture with whatever clip is current.
void EngineApiDevice::OpMakeClip() {
    clip_ = RD_draw(RD_path());
}

void EngineApiDevice::OpIntersectClip() {
    clip_ = RD_in(RD_draw(RD_path()), clip_);
}

void EngineApiDevice::OpImage(std::string_view path, int32_t n, bool compose) {
    Store(RD_in(RD_image(Str(path).c_str()), clip_), n, compose);
}

void EngineApiDevice::OpDocumentImage(RdDocumentHeader&, int32_t n, bool compose) {
    // Nothing is drawn; what the slot already holds (the frame's fill) stays.
    if (!compose) {
        // Without this, a slot used by an earlier frame would show its old content again.
        OpSlotEmpty(n);
    }
}

void EngineApiDevice::OpSetAntialiasing(int32_t n) {
    RD_gc_set_antialiasing(n);
}

void EngineApiDevice::OpGlyphs(std::span<const uint16_t> codes, std::span<const float> advances,
                               int32_t n, bool compose) {
    // Advances lie between glyphs, so n codes use at most n - 1 of them.
    const size_t count = codes.size() > 1 ? std::min(advances.size(), codes.size() - 1) : 0;
    advances_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        advances_[i] = static_cast<float>(Q(advances[i]));
    }
    // The engine gets the advances only when there is one for each gap. Five codes with four or
    // more advances pass four; five codes with three pass null, as does a single code.
    const float* steps = count + 1 == codes.size() && count > 0 ? advances_.data() : nullptr;
    Store(RD_draw(RD_wtext(codes.data(), static_cast<int>(codes.size()), steps, 0, 0)), n, compose);
}

void EngineApiDevice::OpDash(double on, double off) {
    const float lengths[2] = {static_cast<float>(Q(on)), static_cast<float>(Q(off))};
    RD_gc_dash(0, 2, lengths);
}

// Many slots can share the one empty object. Each use takes a reference and counts it, so that
// ReleaseDummy can give back exactly as many.
void EngineApiDevice::OpSlotEmpty(int32_t n) {
    RD_inc_ref_gob(dummy_);
    ++dummyReferences_;
    Object(n) = dummy_;
}

void EngineApiDevice::OpCombine(int32_t a, int32_t b, int32_t mode) {
    // The child is copied, not referenced, because Object(a) may grow the table and move the
    // slots. The result replaces slot a, while slot b keeps its object.
    const RD_gob child = Object(b);
    RD_gob& target = Object(a);
    target = mode == 1   ? RD_in(child, target)
             : mode == 2 ? RD_out(child, target)
                         : RD_over(child, target);
}

void EngineApiDevice::OpCombineWith(int32_t a, int32_t b, std::string_view, std::string_view) {
    OpCombine(a, b, 0);
}

void EngineApiDevice::OpSlotToPage(int32_t n) {
    Page() = RD_over(Object(n), Page());
}

void EngineApiDevice::OpResetObjects() {
    // Comes before dummy_ is replaced; afterwards the old object could no longer be reached to
    // release it.
    ReleaseDummy();
    RD_rect(0, 0, 1, 1);
    dummy_ = RD_path();
    // Colour and opacity are set before the fill, so that nothing left from earlier drawing tints
    // the page.
    RD_gc_color_flat(1, 1, 1);
    RD_gc_opacity_flat(1);
    Page() = RD_page_fill();
}

void EngineApiDevice::OpDrawPath(int32_t n, bool compose) {
    Store(RD_draw(RD_path()), n, compose);
}
