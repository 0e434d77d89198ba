// The RD_ calls that change the graphic state, the matrix and the path being built.

#include "Rendara/Rendara.h"

#include "Rendara/Engine.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

using namespace rendara;

namespace {

bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Reports and returns the failure in one, so a caller can write it as its return statement.
bool BadNumber(const char* call) {
    return Fail(std::string(call) + ": a value is not a number");
}

bool Concat(const Matrix& m, const char* call) {
    Engine& e = TheEngine();
    // The product is built aside: finite factors can still overflow, and the matrix in force must
    // then stay unchanged.
    const Matrix result = e.matrix.After(m);
    if (!result.IsFinite())
        return BadNumber(call);
    e.matrix = result;
    return true;
}

// Takes a user point through the matrix into the page and checks it.
bool ToPage(double& x, double& y, const char* call) {
    // Both coordinates are changed in place. They are checked before the matrix and again after
    // it, since finite input can leave the range when scaled.
    if (!Finite({x, y}))
        return BadNumber(call);
    TheEngine().matrix.Apply(x, y);
    if (!Finite({x, y}) || std::fabs(x) > Engine::kMaxCoordinate ||
        std::fabs(y) > Engine::kMaxCoordinate)
        return Fail(std::string(call) + ": a point lies outside the drawable range");
    return true;
}

// The array holds x and y as separate numbers, hence the halving. Drawing calls ask for the whole
// room they need before adding the first point.
bool Room(size_t points, const char* call) {
    if (TheEngine().path.points.size() / 2 + points > Engine::kMaxPathPoints)
        return Fail(std::string(call) + ": the path has too many points");
    return true;
}

// Takes page coordinates as x, y pairs that ToPage has already checked. For curves the control
// points enter the box too, which makes it enclose the curve, if not tightly.
void Push(PathOp op, std::initializer_list<double> pagePoints) {
    Engine& e = TheEngine();
    e.path.ops.push_back(op);
    const double* p = pagePoints.begin();
    for (size_t i = 0; i + 1 < pagePoints.size(); i += 2) {
        e.path.points.push_back(p[i]);
        e.path.points.push_back(p[i + 1]);
        e.path.box.Add(p[i], p[i + 1]);
    }
    // Close brings no points and so leaves the current point alone; callers that close must set it
    // back to the start themselves.
    if (pagePoints.size() >= 2) {
        e.currentX = p[pagePoints.size() - 2];
        e.currentY = p[pagePoints.size() - 1];
    }
}

void MoveToPage(double x, double y) {
    Engine& e = TheEngine();
    Push(PathOp::Move, {x, y});
    // The start is remembered because closing the edge returns the current point to it.
    e.startX = x;
    e.startY = y;
    e.hasCurrentPoint = true;
    e.edgeHasSegments = false;
}

// A segment of an arc as a cubic curve from angle t0 to t1 (user coordinates, then the page).
bool ArcSegment(double cx, double cy, double r, double t0, double t1) {
    // The handle length that makes a cubic follow a circle: about 0.5523 of the radius for a
    // quarter turn. For a clockwise step the angle difference is negative, k changes sign with it,
    // and the same formulas serve.
    const double k = 4.0 / 3.0 * std::tan((t1 - t0) / 4);
    double x1 = cx + r * (std::cos(t0) - k * std::sin(t0));
    double y1 = cy + r * (std::sin(t0) + k * std::cos(t0));
    double x2 = cx + r * (std::cos(t1) + k * std::sin(t1));
    double y2 = cy + r * (std::sin(t1) - k * std::cos(t1));
    double x3 = cx + r * std::cos(t1), y3 = cy + r * std::sin(t1);
    // All three points must pass before any is pushed, so a segment is added whole or not at all.
    if (!ToPage(x1, y1, "arc") || !ToPage(x2, y2, "arc") || !ToPage(x3, y3, "arc"))
        return false;
    Push(PathOp::Curve, {x1, y1, x2, y2, x3, y3});
    TheEngine().edgeHasSegments = true;
    return true;
}

} // namespace

int RD_save_matrix() {
    Engine& e = TheEngine();
    // The limit keeps a script that saves in a loop from using up memory.
    if (e.matrixStack.size() >= Engine::kMaxStackDepth)
        return Fail("matrices saved too deeply");
    e.matrixStack.push_back(e.matrix);
    return 1;
}

int RD_restore_matrix() {
    Engine& e = TheEngine();
    if (e.matrixStack.empty())
        return Fail("no saved matrix to restore");
    e.matrix = e.matrixStack.back();
    e.matrixStack.pop_back();
    return 1;
}

int RD_gc_save() {
    Engine& e = TheEngine();
    if (e.gcStack.size() >= Engine::kMaxStackDepth)
        return Fail("graphic states saved too deeply");
    e.gcStack.push_back(e.gc);
    return 1;
}

int RD_gc_restore() {
    Engine& e = TheEngine();
    if (e.gcStack.empty())
        return Fail("no saved graphic state to restore");
    // The saved state can be moved out because its entry is removed right after.
    e.gc = std::move(e.gcStack.back());
    e.gcStack.pop_back();
    return 1;
}

int RD_concat_matrix(double a, double b, double c, double d, double tx, double ty) {
    // The arguments are tested here and the product in Concat, both reported under the same call
    // name.
    if (!Finite({a, b, c, d, tx, ty}))
        return BadNumber("concat_matrix");
    return Concat(Matrix{a, b, c, d, tx, ty}, "concat_matrix");
}

int RD_scale(double sx, double sy) {
    if (!Finite({sx, sy}))
        return BadNumber("scale");
    return Concat(Matrix::Scaling(sx, sy), "scale");
}

int RD_translate(double x, double y) {
    if (!Finite({x, y}))
        return BadNumber("translate");
    return Concat(Matrix::Translation(x, y), "translate");
}

int RD_rotate(double angle) {
    if (!Finite({angle}))
        return BadNumber("rotate");
    const double c = std::cos(angle), s = std::sin(angle);
    // The angle is in radians, and a positive one turns the x axis toward the y axis: pi/2 takes
    // (1, 0) to (0, 1).
    return Concat(Matrix{c, s, -s, c, 0, 0}, "rotate");
}

int RD_set_matrix(double a, double b, double c, double d, double tx, double ty) {
    if (!Finite({a, b, c, d, tx, ty}))
        return BadNumber("set_matrix");
    // Replaces the matrix outright instead of combining with it; saved matrices are not touched.
    TheEngine().matrix = Matrix{a, b, c, d, tx, ty};
    return 1;
}

int RD_gc_draw_style(int style) {
    // The position in the table is the number callers pass, so its order must not change: 0 is
    // odd-even and 3 is stroked.
    static constexpr DrawStyle kStyles[] = {DrawStyle::OddEven, DrawStyle::NonzeroWinding,
                                            DrawStyle::WindingCounting, DrawStyle::Stroked};
    // Anything unknown fills by the odd-even rule, as the first style does.
    TheEngine().gc.drawStyle = style >= 0 && style <= 3 ? kStyles[style] : DrawStyle::OddEven;
    return 1;
}

int RD_gc_line_cap_style(int style) {
    // The numbers 0, 1 and 2 mean round, butt and projected. Unlike the draw style, an unknown
    // number is refused and the old cap stays.
    static constexpr LineCap kCaps[] = {LineCap::Round, LineCap::Butt, LineCap::Projected};
    if (style < 0 || style > 2)
        return Fail("unknown line cap style");
    TheEngine().gc.cap = kCaps[style];
    return 1;
}

int RD_gc_line_join_style(int style) {
    static constexpr LineJoin kJoins[] = {LineJoin::Round, LineJoin::Miter, LineJoin::Bevel};
    if (style < 0 || style > 2)
        return Fail("unknown line join style");
    TheEngine().gc.join = kJoins[style];
    return 1;
}

int RD_gc_stroke_width(double width) {
    // Zero is allowed and means a hairline, for which RD_draw leaves a margin of its own.
    if (!Finite({width}) || width < 0)
        return Fail("gc_stroke_width: the width must be a number of at least 0");
    TheEngine().gc.strokeWidth = width;
    return 1;
}

int RD_gc_dash(double offset, int count, const float* lengths) {
    constexpr int kMaxDashes = 64;
    if (count < 0 || count > kMaxDashes || (count > 0 && !lengths) || !Finite({offset}))
        return Fail("gc_dash: bad dash pattern");
    // The pattern is collected aside and stored only once every length has passed, so a bad one
    // leaves the old dashes in force.
    std::vector<double> dashes;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const double v = lengths[i];
        if (!std::isfinite(v) || v < 0)
            return Fail("gc_dash: dash lengths must be numbers of at least 0");
        dashes.push_back(v);
        total += v;
    }
    // A pattern of nothing but zeros has no period: the line is drawn solid.
    if (total <= 0)
        dashes.clear();
    Engine& e = TheEngine();
    e.gc.dashes = std::move(dashes);
    e.gc.dashOffset = offset;
    return 1;
}

int RD_gc_color_flat(double r, double g, double b) {
    if (!Finite({r, g, b}))
        return BadNumber("gc_color");
    Paint paint;
    paint.r0 = r;
    paint.g0 = g;
    paint.b0 = b;
    // The whole paint is replaced, so nothing of an earlier blend remains behind a flat colour.
    TheEngine().gc.colour = paint;
    return 1;
}

int RD_gc_color_blend(double r0, double g0, double b0, double x0, double y0, double r1, double g1,
                      double b1, double x1, double y1) {
    if (!Finite({r0, g0, b0, r1, g1, b1}))
        return BadNumber("gc_color");
    // The blend's ends are fixed on the page now, so later matrix changes do not move it. ToPage
    // has already reported any failure, which is why this only returns 0.
    if (!ToPage(x0, y0, "gc_color") || !ToPage(x1, y1, "gc_color"))
        return 0;
    TheEngine().gc.colour = Paint{true, r0, g0, b0, r1, g1, b1, x0, y0, x1, y1};
    return 1;
}

int RD_gc_color_space(const char* name) {
    return RD_set_render_color_space(name);
}

int RD_gc_opacity_flat(double a) {
    if (!Finite({a}))
        return BadNumber("gc_opacity");
    // Both ends get the same value, so a reader of either one sees the flat opacity.
    TheEngine().gc.opacity = Opacity{OpacityKind::Flat, a, a};
    return 1;
}

int RD_gc_opacity_blend(double a0, double x0, double y0, double a1, double x1, double y1) {
    if (!Finite({a0, a1}))
        return BadNumber("gc_opacity");
    // As with colour blends, the two points are taken to the page at the time of the call.
    if (!ToPage(x0, y0, "gc_opacity") || !ToPage(x1, y1, "gc_opacity"))
        return 0;
    TheEngine().gc.opacity = Opacity{OpacityKind::Blend, a0, a1, x0, y0, x1, y1};
    return 1;
}

int RD_gc_opacity_edge_blend(double a0, double a1) {
    if (!Finite({a0, a1}))
        return BadNumber("gc_opacity");
    TheEngine().gc.opacity = Opacity{OpacityKind::EdgeBlend, a0, a1};
    return 1;
}

int RD_gc_set_antialiasing(int on) {
    TheEngine().gc.antialias = on != 0;
    return 1;
}

// Only the exact name "box" picks box sampling; a null or any other name means smooth and is not
// an error.
int RD_gc_image_transform_style(const char* name, int, int, int) {
    TheEngine().gc.sampling =
        name && std::string_view(name) == "box" ? ImageSampling::Box : ImageSampling::Smooth;
    return 1;
}

RD_font RD_load_font(const char* name, int) {
    if (!name)
        return FailObject("load_font: no font name"), nullptr;
    std::string_view n(name);
    if (n.size() > 1024)
        return FailObject("load_font: the font name is too long"), nullptr;
    // The marker is six characters long and is dropped before loading: "[font]Sans" loads "Sans".
    // The length limit above still counts it.
    if (n.substr(0, 6) == "[font]")
        n.remove_prefix(6);
    std::string error;
    RD_Font* font = TheEngine().fonts.Load(std::string(n), error);
    if (!font)
        FailObject("load_font: " + error);
    return font;
}

int RD_gc_font(RD_font font, int, int) {
    Engine& e = TheEngine();
    // A null font is accepted and unsets the current one; text calls then fail until another is
    // set.
    if (font && !e.fonts.Contains(font))
        return Fail("gc_font: not a font of this engine");
    e.gc.font = font;
    return 1;
}

int RD_gc_font_matrix(double a, double b, double c, double d) {
    if (!Finite({a, b, c, d}))
        return BadNumber("gc_font_matrix");
    // The font matrix has no translation: where a run starts is settled by its position and the
    // current point.
    TheEngine().gc.fontMatrix = Matrix{a, b, c, d, 0, 0};
    return 1;
}

int RD_gc_font_concat_matrix(double a, double b, double c, double d) {
    if (!Finite({a, b, c, d}))
        return BadNumber("gc_font_matrix");
    Engine& e = TheEngine();
    // Checked before it is stored, so an overflowing product leaves the old font matrix in place.
    const Matrix m = e.gc.fontMatrix.After(Matrix{a, b, c, d, 0, 0});
    if (!m.IsFinite())
        return BadNumber("gc_font_matrix");
    e.gc.fontMatrix = m;
    return 1;
}

int RD_move(double x, double y) {
    if (!Room(1, "move") || !ToPage(x, y, "move"))
        return 0;
    MoveToPage(x, y);
    return 1;
}

int RD_line(double x, double y) {
    Engine& e = TheEngine();
    if (!Room(1, "line") || !ToPage(x, y, "line"))
        return 0;
    // A line with no current point starts there, as a move would.
    if (!e.hasCurrentPoint) {
        // With nothing to draw from, only a move is added, and the edge still counts as having no
        // segments.
        MoveToPage(x, y);
        return 1;
    }
    Push(PathOp::Line, {x, y});
    e.edgeHasSegments = true;
    return 1;
}

int RD_curve(double x1, double y1, double x2, double y2, double x3, double y3) {
    Engine& e = TheEngine();
    // Four points are asked for because a curve without a current point also adds a move before
    // its three.
    if (!Room(4, "curve") || !ToPage(x1, y1, "curve") || !ToPage(x2, y2, "curve") ||
        !ToPage(x3, y3, "curve"))
        return 0;
    if (!e.hasCurrentPoint)
        MoveToPage(x1, y1);
    Push(PathOp::Curve, {x1, y1, x2, y2, x3, y3});
    e.edgeHasSegments = true;
    return 1;
}

int RD_arc(double cx, double cy, double r, double a0, double a1, int acw) {
    Engine& e = TheEngine();
    if (!Finite({cx, cy, r, a0, a1}) || r < 0)
        return Fail("arc: bad centre, radius or angle");
    constexpr double kTurn = 2 * std::numbers::pi;
    // Sweep in the arc's direction; more than two turns draws nothing more.
    double sweep = acw ? a1 - a0 : a0 - a1;
    // A backward sweep is taken round the other way: from 0 to -pi/2 anticlockwise becomes three
    // quarters of a turn. A forward sweep is not reduced, so it may cover more than one turn.
    if (sweep < 0)
        sweep = std::fmod(sweep, kTurn) + kTurn;
    sweep = std::fmin(sweep, 2 * kTurn);
    // One curve for each quarter turn begun, and at least one for an empty sweep. The small amount
    // taken off keeps a rounding error from turning the 4 segments of a full circle into 5. The
    // limit of two turns means 8 at most.
    const int segments = std::max(1, static_cast<int>(std::ceil(sweep / (kTurn / 4) - 1e-9)));
    // One point for the start and three for each curve: a full circle needs 13.
    if (!Room(1 + 3 * static_cast<size_t>(segments), "arc"))
        return 0;
    double sx = cx + r * std::cos(a0), sy = cy + r * std::sin(a0);
    if (!ToPage(sx, sy, "arc"))
        return 0;
    // An arc continues an open edge with a straight line to its start; otherwise it begins an edge
    // of its own.
    if (e.hasCurrentPoint) {
        Push(PathOp::Line, {sx, sy});
        e.edgeHasSegments = true;
    } else {
        MoveToPage(sx, sy);
    }
    // Every segment has the same angle, signed by direction. The loop works out each from a0, so
    // rounding does not add up and neighbours share the same end.
    const double step = (acw ? sweep : -sweep) / segments;
    for (int i = 0; i < segments; ++i)
        if (!ArcSegment(cx, cy, r, a0 + i * step, a0 + (i + 1) * step))
            return 0;
    return 1;
}

int RD_rect(double x, double y, double w, double h) {
    if (!Finite({x, y, w, h}))
        return BadNumber("rect");
    double px[4] = {x, x + w, x + w, x}, py[4] = {y, y, y + h, y + h};
    if (!Room(4, "rect"))
        return 0;
    // Each corner goes through the matrix by itself, so a turned or skewed rectangle comes out
    // right. All four are checked before the first is added, which keeps a refused rectangle out
    // of the path.
    for (int i = 0; i < 4; ++i)
        if (!ToPage(px[i], py[i], "rect"))
            return 0;
    MoveToPage(px[0], py[0]);
    for (int i = 1; i < 4; ++i)
        Push(PathOp::Line, {px[i], py[i]});
    Push(PathOp::Close, {});
    Engine& e = TheEngine();
    // Close adds no point, so the current point is put back to the first corner by hand. A
    // following line starts there.
    e.currentX = e.startX;
    e.currentY = e.startY;
    e.edgeHasSegments = false;
    return 1;
}

int RD_end_edge(int finish) {
    Engine& e = TheEngine();
    // Zero closes the edge with a line back to its start. With no current point there is nothing
    // to close, and the call still succeeds.
    if (!finish) {
        if (e.hasCurrentPoint) {
            Push(PathOp::Close, {});
            e.currentX = e.startX;
            e.currentY = e.startY;
            e.edgeHasSegments = false;
        }
        return 1;
    }
    // Finishing ends the edge open and starts a new edge group, when there is anything before.
    if (!e.path.ops.empty() && e.path.ops.back() != PathOp::GroupBreak) {
        // The test above keeps a repeated call from adding a second break, so groups matches the
        // breaks in the path.
        e.path.ops.push_back(PathOp::GroupBreak);
        ++e.path.groups;
    }
    // Without a current point the next line, curve or arc begins a fresh edge instead of joining
    // on to this one.
    e.hasCurrentPoint = false;
    e.edgeHasSegments = false;
    return 1;
}
