#pragma once

#include "Rendara/Matrix.h"

#include <vector>

struct RD_Font;

namespace rendara {

enum class DrawStyle { OddEven, NonzeroWinding, WindingCounting, Stroked };
enum class LineCap { Round, Butt, Projected };
enum class LineJoin { Round, Miter, Bevel };
enum class ImageSampling { Smooth, Box };

// A colour or an opacity that is either flat or blends linearly between two page points.
struct Paint {
    bool blended = false;
    double r0 = 0, g0 = 0, b0 = 0;         // colour 0 (opacity: r0 only)
    double r1 = 0, g1 = 0, b1 = 0;         // colour 1 (opacity: r1 only)
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0; // blend end points, page millimetres
};

enum class OpacityKind { Flat, Blend, EdgeBlend };

struct Opacity {
    OpacityKind kind = OpacityKind::Flat;
    // Flat: a0. Blend: a0 at (x0, y0) to a1 at (x1, y1). Edge blend: a0 at the inner outline to
    // a1 at the outer one.
    double a0 = 1, a1 = 1;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool IsOpaque() const { return kind == OpacityKind::Flat && a0 >= 1.0; }
};

// Everything gc_save pushes. Blend points are turned into page coordinates when they are set,
// like path points, so a drawn object needs no matrix for them.
struct GraphicState {
    Paint colour;
    Opacity opacity;
    DrawStyle drawStyle = DrawStyle::OddEven;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double strokeWidth = 0.3;
    double dashOffset = 0;
    std::vector<double> dashes;
    bool antialias = true;
    ImageSampling sampling = ImageSampling::Smooth;
    RD_Font* font = nullptr;
    // Glyph em square to user millimetres (a, b, c, d of a matrix without translation).
    Matrix fontMatrix;
};

} // namespace rendara
