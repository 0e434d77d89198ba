/*
 * Builds an alpha mask that blends from one opacity to another between the inner and outer
 * outlines of a path. MakeEdgeBlendMask picks the mask's size and placement, then has Seeds
 * rasterise each outline into a grid of its own. SquaredDistanceTransform turns each grid into
 * squared distances to its outline, and the ratio of the two distances sets each pixel's alpha.
 * Both grids share one size and transform, so equal indices mean the same pixel.
 */
#include "Rendara/EdgeBlendMask.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace rendara {

namespace {

// Stands for "no seed here". It is finite because meet subtracts such values, and infinity minus
// infinity would give NaN.
constexpr float kFar = 1e20f;
constexpr double kMaxSide = 32000;

// One pass of the lower-envelope transform over n samples (stride apart in data).
void Transform1D(float* data, int n, int stride, std::vector<double>& f, std::vector<double>& d,
                 std::vector<int>& v, std::vector<double>& z) {
    // Copied out first, since the results go back into the same cells.
    for (int i = 0; i < n; ++i)
        f[i] = data[static_cast<size_t>(i) * stride];
    const double inf = std::numeric_limits<double>::infinity();
    int k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    // Gives the position where the parabolas rooted at q and p cross. With f zero at both p = 0
    // and q = 4 it is 16 / 8 = 2, the midpoint.
    auto meet = [&](int q, int p) {
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
    };
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        // A parabola that the new one undercuts from its very start is never lowest, so it is
        // dropped. z[0] is minus infinity, which stops this before k goes below 0.
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = inf;
    }
    k = 0;
    // Parabola v[k] is lowest from z[k] to z[k + 1]. As q only grows, k never has to step back,
    // and the infinite last bound ends the search.
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q)
            ++k;
        const double dq = double(q - v[k]);
        d[q] = dq * dq + f[v[k]];
    }
    for (int i = 0; i < n; ++i)
        data[static_cast<size_t>(i) * stride] = static_cast<float>(std::min(d[i], 1e30));
}

// Marks as seeds the mask pixels that the outline of the chosen edge groups passes through.
std::vector<float> Seeds(const PathData& path, bool inner, const Matrix& toMask, int width,
                         int height, bool& any) {
    std::vector<float> cells(static_cast<size_t>(width) * height, kFar);
    any = false;
    const CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return cells;
    const CairoContext context(cairo_create(surface.get()));
    cairo_t* cr = context.get();
    cairo_matrix_t m{toMask.a, toMask.b, toMask.c, toMask.d, toMask.tx, toMask.ty};
    cairo_set_matrix(cr, &m);
    // Group 0 is the inner outline; all later groups together form the outer one.
    int group = 0;
    size_t p = 0;
    for (PathOp op : path.ops) {
        const bool take = inner ? group == 0 : group > 0;
        switch (op) {
        case PathOp::Move:
            if (take)
                cairo_move_to(cr, path.points[p], path.points[p + 1]);
            // The coordinates are one flat list, so p advances for skipped groups too.
            p += 2;
            break;
        case PathOp::Line:
            if (take)
                cairo_line_to(cr, path.points[p], path.points[p + 1]);
            p += 2;
            break;
        case PathOp::Curve:
            if (take)
                cairo_curve_to(cr, path.points[p], path.points[p + 1], path.points[p + 2],
                               path.points[p + 3], path.points[p + 4], path.points[p + 5]);
            p += 6;
            break;
        case PathOp::Close:
            if (take)
                cairo_close_path(cr);
            break;
        case PathOp::GroupBreak:
            ++group;
            cairo_new_sub_path(cr);
            break;
        }
    }
    // Cairo has already transformed the path points, so resetting the matrix leaves the outline in
    // place and makes the line one mask pixel wide.
    cairo_identity_matrix(cr);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (data[static_cast<size_t>(y) * stride + x] >= 64) {
                cells[static_cast<size_t>(y) * width + x] = 0;
                any = true;
            }
    return cells;
}

} // namespace

// Columns go first, then rows add their own squared offset. For a seed at (0, 0), cell (0, 4)
// becomes 16 after the columns, and cell (3, 4) becomes 9 + 16 = 25.
void SquaredDistanceTransform(std::vector<float>& cells, int width, int height) {
    const int n = std::max(width, height);
    std::vector<double> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    for (int x = 0; x < width; ++x)
        Transform1D(cells.data() + x, height, width, f, d, v, z);
    for (int y = 0; y < height; ++y)
        Transform1D(cells.data() + static_cast<size_t>(y) * width, width, 1, f, d, v, z);
}

EdgeBlendMask MakeEdgeBlendMask(const PathData& path, const Matrix& toDevice, double a0, double a1,
                                double scale, int64_t maxPixels) {
    EdgeBlendMask mask;
    const Box box = path.box.Transformed(toDevice);
    if (box.IsEmpty() || path.groups < 2)
        return mask;
    // The extra 2 leaves a margin of one mask pixel on each side.
    double w = (box.x1 - box.x0) * scale + 2, h = (box.y1 - box.y0) * scale + 2;
    if (w * h > static_cast<double>(maxPixels)) {
        // Area grows with the square of the scale, so four times too many pixels halves it.
        scale *= std::sqrt(static_cast<double>(maxPixels) / (w * h));
        w = (box.x1 - box.x0) * scale + 2;
        h = (box.y1 - box.y0) * scale + 2;
    }
    // Image surfaces have at most kMaxSide pixels a side.
    if (std::max(w, h) > kMaxSide) {
        scale *= (kMaxSide - 2) / std::max(w, h);
        w = (box.x1 - box.x0) * scale + 2;
        h = (box.y1 - box.y0) * scale + 2;
    }
    if (!(scale > 0) || !std::isfinite(w) || !std::isfinite(h))
        return mask;
    const int width = std::max(1, static_cast<int>(std::ceil(w)));
    const int height = std::max(1, static_cast<int>(std::ceil(h)));
    // Moves the origin out by one mask pixel, so the box's corner lands at (1, 1) in the mask.
    mask.x = box.x0 - 1 / scale;
    mask.y = box.y0 - 1 / scale;
    mask.scale = scale;
    const Matrix toMask =
        Matrix::Scaling(scale, scale).After(Matrix::Translation(-mask.x, -mask.y)).After(toDevice);
    bool anyInner = false, anyOuter = false;
    std::vector<float> inner = Seeds(path, true, toMask, width, height, anyInner);
    std::vector<float> outer = Seeds(path, false, toMask, width, height, anyOuter);
    // Without seeds in both grids the distance ratio would mean nothing, so the mask is returned
    // with no surface set.
    if (!anyInner || !anyOuter)
        return mask;
    SquaredDistanceTransform(inner, width, height);
    SquaredDistanceTransform(outer, width, height);
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return mask;
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const double di = std::sqrt(inner[i]), dout = std::sqrt(outer[i]);
            // Runs from 0 on the inner outline to 1 on the outer. With di = 3, dout = 1, a0 = 1
            // and a1 = 0, t is 0.75 and the stored byte 64. Where the outlines touch, both
            // distances are 0 and a0 applies.
            const double t = di + dout > 0 ? di / (di + dout) : 0;
            const double a = std::clamp(a0 + (a1 - a0) * t, 0.0, 1.0);
            data[static_cast<size_t>(y) * stride + x] = static_cast<unsigned char>(a * 255 + 0.5);
        }
    cairo_surface_mark_dirty(surface.get());
    mask.surface = std::move(surface);
    return mask;
}

} // namespace rendara
