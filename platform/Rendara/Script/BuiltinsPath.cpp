// Built-ins that build the current path; points go through the current matrix.

#include "Rendara/Script/Builtins.h"
#include "Rendara/Script/CallArgs.h"

namespace rendara::script {

namespace {

// Number refuses a wrong kind or a value beyond kMaxMagnitude before the engine is called; Check
// then turns a 0 from the engine into a script error at this line.
Value Move(Interpreter&, const CallArgs& args) {
    Check(RD_move(args.Number(0), args.Number(1)), args.Line());
    return {};
}

Value Line(Interpreter&, const CallArgs& args) {
    Check(RD_line(args.Number(0), args.Number(1)), args.Line());
    return {};
}

Value Curve(Interpreter&, const CallArgs& args) {
    Check(RD_curve(args.Number(0), args.Number(1), args.Number(2), args.Number(3), args.Number(4),
                   args.Number(5)),
          args.Line());
    return {};
}

// Shared by both directions. The third argument may not be negative; the flag is 1 for arc_acw and
// 0 for arc_cw.
Value Arc(const CallArgs& args, int anticlockwise) {
    Check(RD_arc(args.Number(0), args.Number(1), args.NonNegative(2), args.Number(3),
                 args.Number(4), anticlockwise),
          args.Line());
    return {};
}

Value ArcAcw(Interpreter&, const CallArgs& args) {
    return Arc(args, 1);
}

Value ArcCw(Interpreter&, const CallArgs& args) {
    return Arc(args, 0);
}

Value Rect(Interpreter&, const CallArgs& args) {
    Check(RD_rect(args.Number(0), args.Number(1), args.Number(2), args.Number(3)), args.Line());
    return {};
}

// The same engine call as finish_edge, which passes 1 where this passes 0.
Value CloseEdge(Interpreter&, const CallArgs& args) {
    Check(RD_end_edge(0), args.Line());
    return {};
}

Value FinishEdge(Interpreter&, const CallArgs& args) {
    Check(RD_end_edge(1), args.Line());
    return {};
}

// Hands the script a graphic object, where the other handlers here return an empty Value.
Value Path(Interpreter&, const CallArgs& args) {
    return Value::Gob(CheckGob(RD_path(), args.Line()));
}

// The counts must match what the handlers index without a check: curve reads arguments 0 to 5, so
// it takes 6.
constexpr Builtin kPath[] = {
    {"move", 2, 2, Move},
    {"line", 2, 2, Line},
    {"curve", 6, 6, Curve},
    {"arc_acw", 5, 5, ArcAcw},
    {"arc_cw", 5, 5, ArcCw},
    {"rect", 4, 4, Rect},
    {"close_edge", 0, 0, CloseEdge},
    {"finish_edge", 0, 0, FinishEdge},
    {"path", 0, 0, Path},
};

} // namespace

std::span<const Builtin> PathBuiltins() {
    return kPath;
}

} // namespace rendara::script
