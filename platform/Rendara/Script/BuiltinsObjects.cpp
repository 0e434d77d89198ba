// Built-ins that make graphic objects, arrays, fonts and clip art.

#include "Rendara/Engine.h"
#include "Rendara/Gob.h"
#include "Rendara/Script/Builtins.h"
#include "Rendara/Script/CallArgs.h"
#include "Rendara/Script/Interpreter.h"
#include "Rendara/Script/ScriptFailure.h"

#include <charconv>
#include <cmath>

namespace rendara::script {

namespace {

// Makes an object the page can do without: an image, a run of text. When the engine cannot make
// it (a picture file gone since the script was written, text before any font was chosen) the
// run warns, draws nothing in its place and goes on, and the page's render does not fail for it.
template <typename Make>
Value MadeOrLeftOut(Interpreter& interpreter, const CallArgs& args, Make make) {
    Engine& engine = TheEngine();
    const bool failedBefore = !engine.pendingFailure.empty();
    if (RD_gob made = make()) {
        return Value::Gob(made);
    }
    interpreter.Warn(args.Line(), EngineError() + "; drawn as nothing");
    if (!failedBefore) {
        engine.pendingFailure.clear();
    }
    return Value::Gob(CheckGob(RD_empty(), args.Line()));
}

// The advances of a glyph run: count - 1 distances in millimetres separated by blanks; none at
// all means the font's own advances.
std::vector<float> Advances(const CallArgs& args, const std::string& text, std::size_t glyphs) {
    std::vector<float> advances;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        if (*p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        double value = 0;
        const auto [stop, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || !(std::fabs(value) <= kMaxMagnitude)) {
            args.Fail("advances of text must be numbers separated by blanks");
        }
        if (advances.size() + 1 >= std::max<std::size_t>(glyphs, 1)) {
            args.Fail("text has more advances than the " + std::to_string(glyphs) +
                      " characters need");
        }
        advances.push_back(static_cast<float>(value));
        p = stop;
    }
    if (!advances.empty() && advances.size() + 1 != glyphs) {
        args.Fail("text needs " + std::to_string(glyphs == 0 ? 0 : glyphs - 1) + " advances, not " +
                  std::to_string(advances.size()));
    }
    return advances;
}

Value Text(Interpreter& interpreter, const CallArgs& args) {
    if (args.Count() == 1 && args.At(0).kind == ValueKind::String) {
        const std::string& text = args.Text(0);
        return MadeOrLeftOut(interpreter, args, [&] { return RD_text(text.c_str(), 0.0, 0.0); });
    }
    if (args.Count() != 2) {
        args.Fail("text takes a string, or an array of character codes and an advance string");
    }
    const Value& codes = args.Expect(0, ValueKind::Array);
    std::vector<std::uint16_t> glyphs;
    glyphs.reserve(codes.array->elements.size());
    for (const Value& code : codes.array->elements) {
        if (code.kind != ValueKind::Number || code.number != std::floor(code.number) ||
            code.number < 0 || code.number > 65535) {
            args.Fail("character codes of text must be whole numbers from 0 to 65535");
        }
        glyphs.push_back(static_cast<std::uint16_t>(code.number));
    }
    const std::vector<float> advances = Advances(args, args.Text(1), glyphs.size());
    interpreter.Budget().steps += glyphs.size();
    // The run starts at the current point, set by the move before it, as the direct device
    // draws it.
    return MadeOrLeftOut(interpreter, args, [&] {
        return RD_wtext(glyphs.data(), static_cast<int>(glyphs.size()),
                        advances.empty() ? nullptr : advances.data(), 0.0, 0.0);
    });
}

Value Draw(Interpreter&, const CallArgs& args) {
    // Engine documents write their images as draw(image(...)); an image takes no graphic state
    // of its own, so drawing one gives the image itself. What was left out stays nothing.
    const RD_gob shape = args.Gob(0);
    if (shape != nullptr && (shape->kind == GobKind::Image || shape->kind == GobKind::Empty)) {
        return args.At(0);
    }
    return Value::Gob(CheckGob(RD_draw(args.Gob(0)), args.Line()));
}

Value Image(Interpreter& interpreter, const CallArgs& args) {
    const std::string path = interpreter.ResolvePath(args.Text(0), args.Line());
    return MadeOrLeftOut(interpreter, args, [&] { return RD_image(path.c_str()); });
}

Value PageFill(Interpreter&, const CallArgs& args) {
    return Value::Gob(CheckGob(RD_page_fill(), args.Line()));
}

Value Empty(Interpreter&, const CallArgs& args) {
    return Value::Gob(CheckGob(RD_empty(), args.Line()));
}

Value Array(Interpreter& interpreter, const CallArgs& args) {
    Value result = Value::Of(ValueKind::Array);
    result.array = std::make_shared<ArrayValue>();
    result.array->Account(&interpreter.Budget().liveElements, 0);
    if (args.Count() == 1) {
        if (args.At(0).kind == ValueKind::Array) {
            args.Fail("an array cannot hold an array");
        }
        result.array->fill = std::make_shared<Value>(args.At(0));
    } else {
        result.array->fill = std::make_shared<Value>(Value::Gob(CheckGob(RD_empty(), args.Line())));
    }
    return result;
}

Value LoadFont(Interpreter&, const CallArgs& args) {
    Value result = Value::Of(ValueKind::Font);
    result.font = RD_load_font(args.Text(0).c_str(), 0);
    if (result.font == nullptr) {
        args.Fail(EngineError());
    }
    return result;
}

// A clip-art file that cannot be read is left out as a missing image is: its .clipart() draws
// nothing.
Value LoadClipart(Interpreter& interpreter, const CallArgs& args) {
    RD_clipart clipart =
        RD_load_clipart(interpreter.ResolvePath(args.Text(0), args.Line()).c_str(), 0);
    if (clipart == nullptr) {
        interpreter.Warn(args.Line(), EngineError() + "; drawn as nothing");
    }
    Value result = Value::Of(ValueKind::Clipart);
    result.clipart = std::shared_ptr<RD_Clipart>(clipart, RD_free_clipart);
    return result;
}

constexpr Builtin kObjects[] = {
    {"draw", 1, 1, Draw},          {"text", 1, 2, Text},
    {"image", 1, 1, Image},        {"page_fill", 0, 0, PageFill},
    {"empty", 0, 0, Empty},        {"array", 0, 1, Array},
    {"load_font", 1, 1, LoadFont}, {"load_clipart", 1, 1, LoadClipart},
};

} // namespace

std::span<const Builtin> ObjectBuiltins() {
    return kObjects;
}

} // namespace rendara::script
