// Built-ins that change the matrix and the graphic state, which the objects made afterwards
// capture.

#include "Rendara/Script/Builtins.h"
#include "Rendara/Script/CallArgs.h"
#include "Rendara/Script/Interpreter.h"

#include <cmath>
#include <utility>

namespace rendara::script {

namespace {

template <typename Style>
using StyleNames = std::pair<const char*, Style>;

// Unknown names select the first style, as the direct device does.
template <typename Style, std::size_t N>
Style StyleNamed(const std::string& name, const StyleNames<Style> (&names)[N]) {
    for (const auto& [known, style] : names) {
        if (name == known) {
            return style;
        }
    }
    // The first row is the default, so reordering a table changes what an unknown name gives:
    // "dotted" as a draw style gives odd_even, as a cap or join style round.
    return names[0].second;
}

constexpr StyleNames<RD_DrawStyle> kDrawStyles[] = {
    {"odd_even", RD_DRAW_ODD_EVEN},
    {"nonzero_winding", RD_DRAW_NONZERO_WINDING},
    {"winding_counting", RD_DRAW_WINDING_COUNTING},
    {"stroked", RD_DRAW_STROKED},
};
constexpr StyleNames<RD_LineCapStyle> kCapStyles[] = {
    {"round", RD_CAP_ROUND},
    {"butt", RD_CAP_BUTT},
    {"projected", RD_CAP_PROJECTED},
};
constexpr StyleNames<RD_LineJoinStyle> kJoinStyles[] = {
    {"round", RD_JOIN_ROUND},
    {"miter", RD_JOIN_MITER},
    {"bevel", RD_JOIN_BEVEL},
};

// Goes through the interpreter and not straight to the engine, so that its depth count matches the
// engine's stack and the end of the block can undo what is left open.
Value SaveMatrix(Interpreter& interpreter, const CallArgs& args) {
    interpreter.SaveMatrix(args.Line());
    return {};
}

// Refused when the current block has no matrix save of its own left, so a page cannot take back a
// save made outside it.
Value RestoreMatrix(Interpreter& interpreter, const CallArgs& args) {
    interpreter.RestoreMatrix(args.Line());
    return {};
}

// Counted apart from matrix saves, so a gc_restore does not pair with a save_matrix.
Value GcSave(Interpreter& interpreter, const CallArgs& args) {
    interpreter.SaveGc(args.Line());
    return {};
}

Value GcRestore(Interpreter& interpreter, const CallArgs& args) {
    interpreter.RestoreGc(args.Line());
    return {};
}

Value ConcatMatrix(Interpreter&, const CallArgs& args) {
    // Starts as the identity, so a struct that names some fields leaves the others neutral: tx=5
    // alone gives 1, 0, 0, 1, 5, 0, a plain shift.
    double m[6] = {1, 0, 0, 1, 0, 0};
    // Two to five arguments pass the row's range of 1 to 6 but fail here, where six numbers or one
    // struct are wanted.
    args.Matrix(6, m);
    Check(RD_concat_matrix(m[0], m[1], m[2], m[3], m[4], m[5]), args.Line());
    return {};
}

Value Scale(Interpreter&, const CallArgs& args) {
    Check(RD_scale(args.Number(0), args.Number(1)), args.Line());
    return {};
}

Value Translate(Interpreter&, const CallArgs& args) {
    Check(RD_translate(args.Number(0), args.Number(1)), args.Line());
    return {};
}

Value Rotate(Interpreter&, const CallArgs& args) {
    Check(RD_rotate(args.Number(0)), args.Line());
    return {};
}

Value DrawStyle(Interpreter&, const CallArgs& args) {
    Check(RD_gc_draw_style(StyleNamed(args.Text(0), kDrawStyles)), args.Line());
    return {};
}

Value LineCapStyle(Interpreter&, const CallArgs& args) {
    Check(RD_gc_line_cap_style(StyleNamed(args.Text(0), kCapStyles)), args.Line());
    return {};
}

Value LineJoinStyle(Interpreter&, const CallArgs& args) {
    Check(RD_gc_line_join_style(StyleNamed(args.Text(0), kJoinStyles)), args.Line());
    return {};
}

// A width of zero goes through to the engine; a negative one stops the run.
Value StrokeWidth(Interpreter&, const CallArgs& args) {
    Check(RD_gc_stroke_width(args.NonNegative(0)), args.Line());
    return {};
}

Value Dash(Interpreter& interpreter, const CallArgs& args) {
    const std::size_t maxDashes = interpreter.GetLimits().maxDashes;
    // The row's maximum is kAny, so the limit is applied here, before the list is built. Argument
    // 0 is the offset and no length: with maxDashes at 8, nine arguments pass.
    if (args.Count() > maxDashes + 1) {
        args.Fail("gc_dash takes an offset and up to " + std::to_string(maxDashes) + " lengths");
    }
    std::vector<float> lengths;
    for (std::size_t i = 1; i < args.Count(); ++i) {
        lengths.push_back(static_cast<float>(args.NonNegative(i)));
    }
    // An offset alone, as in gc_dash(0), sends a count of 0 and a null pointer. The offset may be
    // negative, the lengths may not.
    Check(RD_gc_dash(args.Number(0), static_cast<int>(lengths.size()),
                     lengths.empty() ? nullptr : lengths.data()),
          args.Line());
    return {};
}

Value Color(Interpreter&, const CallArgs& args) {
    if (args.Count() == 3) {
        Check(RD_gc_color_flat(args.Number(0), args.Number(1), args.Number(2)), args.Line());
    } else if (args.Count() == 10) {
        Check(RD_gc_color_blend(args.Number(0), args.Number(1), args.Number(2), args.Number(3),
                                args.Number(4), args.Number(5), args.Number(6), args.Number(7),
                                args.Number(8), args.Number(9)),
              args.Line());
    } else {
        // Reached with 4 to 9 arguments, which the row's range of 3 to 10 lets through.
        args.Fail("gc_color takes 3 numbers (flat) or 10 (blend)");
    }
    return {};
}

// The name goes to the engine as written. There is no table and no default here, so a refused name
// stops the run, unlike an unknown draw style.
Value ColorSpace(Interpreter&, const CallArgs& args) {
    Check(RD_gc_color_space(args.Text(0).c_str()), args.Line());
    return {};
}

Value Opacity(Interpreter&, const CallArgs& args) {
    if (args.Count() == 1) {
        Check(RD_gc_opacity_flat(args.Number(0)), args.Line());
    } else if (args.Count() == 2) {
        Check(RD_gc_opacity_edge_blend(args.Number(0), args.Number(1)), args.Line());
    } else if (args.Count() == 6) {
        Check(RD_gc_opacity_blend(args.Number(0), args.Number(1), args.Number(2), args.Number(3),
                                  args.Number(4), args.Number(5)),
              args.Line());
    } else {
        // Three, four or five arguments fit the row's range but none of the forms.
        args.Fail("gc_opacity takes 1 number (flat), 2 (edge blend) or 6 (blend)");
    }
    return {};
}

// Integer refuses a fraction, so 1.5 is an error and is not cut to 1.
Value Antialiasing(Interpreter&, const CallArgs& args) {
    Check(RD_gc_set_antialiasing(args.Integer(0)), args.Line());
    return {};
}

Value ImageTransformStyle(Interpreter&, const CallArgs& args) {
    Check(RD_gc_image_transform_style(args.Text(0).c_str(), args.Integer(1), args.Integer(2),
                                      args.Integer(3)),
          args.Line());
    return {};
}

// Takes a font value, such as load_font returns; a string with a font's name is an error.
Value Font(Interpreter&, const CallArgs& args) {
    Check(RD_gc_font(args.Expect(0, ValueKind::Font).font, 0, 0), args.Line());
    return {};
}

Value FontMatrix(Interpreter&, const CallArgs& args) {
    double m[6] = {1, 0, 0, 1, 0, 0};
    // Four numbers or one struct. A struct may still name tx and ty: they land in m[4] and m[5],
    // which are not passed on, as the engine call takes four numbers.
    args.Matrix(4, m);
    Check(RD_gc_font_matrix(m[0], m[1], m[2], m[3]), args.Line());
    return {};
}

// One factor for both directions: 2 gives the matrix 2, 0, 0, 2. Zero and negative factors are
// passed on to the engine.
Value FontScale(Interpreter&, const CallArgs& args) {
    const double s = args.Number(0);
    Check(RD_gc_font_concat_matrix(s, 0, 0, s), args.Line());
    return {};
}

// The angle is in radians, as std::cos and std::sin take it: 0 gives 1, 0, 0, 1 and a quarter
// turn, about 1.5708, gives roughly 0, 1, -1, 0.
Value FontRotate(Interpreter&, const CallArgs& args) {
    const double angle = args.Number(0);
    Check(RD_gc_font_concat_matrix(std::cos(angle), std::sin(angle), -std::sin(angle),
                                   std::cos(angle)),
          args.Line());
    return {};
}

// Rows with a range belong to handlers that settle the exact count themselves; the handlers of the
// fixed rows index their arguments without a check, so those counts must agree with the code
// above.
constexpr Builtin kState[] = {
    {"save_matrix", 0, 0, SaveMatrix},
    {"restore_matrix", 0, 0, RestoreMatrix},
    {"gc_save", 0, 0, GcSave},
    {"gc_restore", 0, 0, GcRestore},
    {"concat_matrix", 1, 6, ConcatMatrix},
    {"scale", 2, 2, Scale},
    {"translate", 2, 2, Translate},
    {"rotate", 1, 1, Rotate},
    {"gc_draw_style", 1, 1, DrawStyle},
    {"gc_line_cap_style", 1, 1, LineCapStyle},
    {"gc_line_join_style", 1, 1, LineJoinStyle},
    {"gc_stroke_width", 1, 1, StrokeWidth},
    {"gc_dash", 1, Builtin::kAny, Dash},
    {"gc_color", 3, 10, Color},
    {"gc_cspace", 1, 1, ColorSpace},
    {"gc_opacity", 1, 6, Opacity},
    {"gc_set_antialiasing", 1, 1, Antialiasing},
    {"gc_image_transform_style", 4, 4, ImageTransformStyle},
    {"gc_font", 1, 1, Font},
    {"gc_font_matrix", 1, 4, FontMatrix},
    {"gc_font_scale", 1, 1, FontScale},
    {"gc_font_rotate", 1, 1, FontRotate},
};

} // namespace

std::span<const Builtin> StateBuiltins() {
    return kState;
}

} // namespace rendara::script
