#include "Rendara/Script/Interpreter.h"

#include "Rendara/Gob.h"
#include "Rendara/Script/Parser.h"
#include "Rendara/Script/ScriptFailure.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace rendara::script {

namespace {

// Bound on Evaluate and call frames on the stack at once, over all nested runs: with the
// expression and call bounds each well inside it, it keeps the worst case far from the end of
// an ordinary 8 MB stack even in a sanitizer build.
constexpr int kMaxEvalDepth = 400;

// Numbers handed to the engine's geometry and state calls: ten kilometres is beyond any sheet,
// and keeps pixel arithmetic in the engine finite.
constexpr double kMaxMagnitude = 1.0e7;

enum Builtin {
    kMove,
    kLine,
    kCurve,
    kArcAcw,
    kArcCw,
    kRect,
    kCloseEdge,
    kFinishEdge,
    kSaveMatrix,
    kRestoreMatrix,
    kGcSave,
    kGcRestore,
    kConcatMatrix,
    kScale,
    kTranslate,
    kRotate,
    kDrawStyle,
    kLineCapStyle,
    kLineJoinStyle,
    kStrokeWidth,
    kDash,
    kColor,
    kColorSpace,
    kOpacity,
    kAntialiasing,
    kImageTransformStyle,
    kFont,
    kFontMatrix,
    kFontScale,
    kFontRotate,
    kSetDevParam,
    kSetRenderColorSpace,
    kLoadLocalFile,
    kReadDataInit,
    kPath,
    kDraw,
    kText,
    kImage,
    kPageFill,
    kEmpty,
    kArray,
    kLoadFont,
    kLoadClipart,
};

const std::unordered_map<std::string, int>& BuiltinTable() {
    static const std::unordered_map<std::string, int> table = {
        {"move", kMove},
        {"line", kLine},
        {"curve", kCurve},
        {"arc_acw", kArcAcw},
        {"arc_cw", kArcCw},
        {"rect", kRect},
        {"close_edge", kCloseEdge},
        {"finish_edge", kFinishEdge},
        {"save_matrix", kSaveMatrix},
        {"restore_matrix", kRestoreMatrix},
        {"gc_save", kGcSave},
        {"gc_restore", kGcRestore},
        {"concat_matrix", kConcatMatrix},
        {"scale", kScale},
        {"translate", kTranslate},
        {"rotate", kRotate},
        {"gc_draw_style", kDrawStyle},
        {"gc_line_cap_style", kLineCapStyle},
        {"gc_line_join_style", kLineJoinStyle},
        {"gc_stroke_width", kStrokeWidth},
        {"gc_dash", kDash},
        {"gc_color", kColor},
        {"gc_cspace", kColorSpace},
        {"gc_opacity", kOpacity},
        {"gc_set_antialiasing", kAntialiasing},
        {"gc_image_transform_style", kImageTransformStyle},
        {"gc_font", kFont},
        {"gc_font_matrix", kFontMatrix},
        {"gc_font_scale", kFontScale},
        {"gc_font_rotate", kFontRotate},
        {"set_dev_param", kSetDevParam},
        {"set_render_color_space", kSetRenderColorSpace},
        {"load_local_file", kLoadLocalFile},
        {"read_data_init", kReadDataInit},
        {"path", kPath},
        {"draw", kDraw},
        {"text", kText},
        {"image", kImage},
        {"page_fill", kPageFill},
        {"empty", kEmpty},
        {"array", kArray},
        {"load_font", kLoadFont},
        {"load_clipart", kLoadClipart},
    };
    return table;
}

const char* KindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Nothing:
        return "nothing";
    case ValueKind::Number:
        return "a number";
    case ValueKind::String:
        return "a string";
    case ValueKind::Gob:
        return "a graphic object";
    case ValueKind::Font:
        return "a font";
    case ValueKind::Clipart:
        return "clip art";
    case ValueKind::Array:
        return "an array";
    case ValueKind::Struct:
        return "a struct";
    case ValueKind::Reader:
    case ValueKind::ReaderState:
        return "a data reader";
    }
    return "a value";
}

std::string FormatIndex(double index) {
    return index < 1e15 ? std::to_string(static_cast<long long>(index)) : "too large";
}

std::string EngineError() {
    const char* text = RD_error();
    return text != nullptr && *text != '\0' ? text : "the engine refused the call";
}

void Check(int ok, int line) {
    if (ok == 0) {
        throw ScriptFailure(line, EngineError());
    }
}

RD_gob CheckGob(RD_gob gob, int line) {
    if (gob == nullptr) {
        throw ScriptFailure(line, EngineError());
    }
    return gob;
}

class EvalGuard {
public:
    EvalGuard(int& depth, int line) : depth_(depth) {
        if (++depth_ > kMaxEvalDepth) {
            --depth_;
            throw ScriptFailure(line, "evaluation is nested too deeply");
        }
    }
    ~EvalGuard() { --depth_; }
    EvalGuard(const EvalGuard&) = delete;
    EvalGuard& operator=(const EvalGuard&) = delete;

private:
    int& depth_;
};

// Argument access for one built-in call, with errors that name the function and argument.
class Args {
public:
    Args(const Expr& call, std::vector<Value>& values) : call_(call), values_(values) {}

    std::size_t Count() const { return values_.size(); }
    void ExpectCount(std::size_t n) const {
        if (values_.size() != n) {
            Fail(call_.text + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
        }
    }
    const Value& At(std::size_t i) const { return values_[i]; }
    double Number(std::size_t i) const {
        const Value& v = Expect(i, ValueKind::Number);
        if (!(std::fabs(v.number) <= kMaxMagnitude)) {
            Fail("argument " + std::to_string(i + 1) + " of " + call_.text + " is out of range");
        }
        return v.number;
    }
    double NonNegative(std::size_t i) const {
        const double n = Number(i);
        if (n < 0) {
            Fail("argument " + std::to_string(i + 1) + " of " + call_.text +
                 " may not be negative");
        }
        return n;
    }
    int Integer(std::size_t i) const {
        const double n = Number(i);
        if (n != std::floor(n)) {
            Fail("argument " + std::to_string(i + 1) + " of " + call_.text +
                 " must be a whole number");
        }
        return static_cast<int>(n);
    }
    const std::string& Text(std::size_t i) const { return *Expect(i, ValueKind::String).text; }
    RD_gob Gob(std::size_t i) const { return Expect(i, ValueKind::Gob).gob.Get(); }
    const Value& Expect(std::size_t i, ValueKind kind) const {
        if (values_[i].kind != kind) {
            Fail("argument " + std::to_string(i + 1) + " of " + call_.text + " must be " +
                 KindName(kind) + ", not " + KindName(values_[i].kind));
        }
        return values_[i];
    }
    [[noreturn]] void Fail(const std::string& message) const {
        throw ScriptFailure(call_.line, message);
    }

private:
    const Expr& call_;
    std::vector<Value>& values_;
};

// Matrix fields of a struct argument ("[struct a=1,tx=5]"); absent fields keep the identity's.
void MatrixFields(const Args& args, std::size_t i, double m[6]) {
    const Value& v = args.Expect(i, ValueKind::Struct);
    static const char* const names[6] = {"a", "b", "c", "d", "tx", "ty"};
    for (const auto& [name, number] : v.structure->fields) {
        int k = 0;
        while (k < 6 && name != names[k]) {
            ++k;
        }
        if (k == 6) {
            args.Fail("matrix has no field " + name);
        }
        if (!(std::fabs(number) <= kMaxMagnitude)) {
            args.Fail("matrix field " + name + " is out of range");
        }
        m[k] = number;
    }
}

int StyleNumber(const std::string& name, std::initializer_list<const char*> names) {
    int n = 0;
    for (const char* known : names) {
        if (name == known) {
            return n;
        }
        ++n;
    }
    // Unknown names select the first style, as the direct device does.
    return 0;
}

} // namespace

Interpreter::Interpreter(const Limits& limits, std::string sourceName, RunBudget& budget)
    : limits_(limits), sourceName_(std::move(sourceName)), budget_(budget) {
    scopes_.emplace_back();
}

Interpreter::~Interpreter() {
    while (!scopes_.empty()) {
        PopScope();
    }
    // A run never leaves saves behind, whether it finished or failed half-way: a clip-art body
    // runs inside its caller's state, and the next script starts from a balanced stack.
    while (gcDepth_ > 0) {
        RD_gc_restore();
        --gcDepth_;
    }
    while (matrixDepth_ > 0) {
        RD_restore_matrix();
        --matrixDepth_;
    }
}

void Interpreter::RunDocument(std::string_view text) {
    Parser parser(text, limits_, SourceKind::Script);
    Item item;
    while (parser.Next(item)) {
        RunItem(item);
    }
}

GobRef Interpreter::RunFragment(std::string_view text) {
    // A clip-art document starts with lines up to its "#dim" header; the body follows it. A
    // text without the header is all body.
    int firstLine = 1;
    int lineNumber = 1;
    for (std::size_t pos = 0; pos < text.size(); ++lineNumber) {
        const std::size_t end = text.find('\n', pos);
        if (text.substr(pos, 5) == "#dim ") {
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            firstLine = lineNumber + 1;
            break;
        }
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    BeginBlock(BlockKind::Fragment);
    OpenPageScope();
    Parser parser(text, limits_, SourceKind::Body, firstLine);
    Item item;
    while (parser.Next(item)) {
        RunItem(item);
    }
    Value* page = Lookup("page");
    return page != nullptr && page->kind == ValueKind::Gob ? page->gob : GobRef();
}

void Interpreter::Step(int line) {
    if (++budget_.steps > limits_.maxSteps) {
        throw ScriptFailure(line, "script does more than " + std::to_string(limits_.maxSteps) +
                                      " steps of work");
    }
}

void Interpreter::BeginBlock(BlockKind kind) {
    blocks_.push_back({kind, matrixDepth_, gcDepth_});
}

void Interpreter::EndBlockSaves() {
    const Block& block = blocks_.back();
    while (gcDepth_ > block.gcBase) {
        RD_gc_restore();
        --gcDepth_;
    }
    while (matrixDepth_ > block.matrixBase) {
        RD_restore_matrix();
        --matrixDepth_;
    }
    blocks_.pop_back();
}

void Interpreter::OpenPageScope() {
    Scope scope;
    scope["page"] = Value::Gob(CheckGob(RD_empty(), 0));
    scope["subpage"] = Value::Gob(CheckGob(RD_empty(), 0));
    budget_.liveVariables += static_cast<std::int64_t>(scope.size());
    scopes_.push_back(std::move(scope));
}

RD_gob Interpreter::PageObject(int line) {
    Value* page = Lookup("page");
    if (page == nullptr || page->kind != ValueKind::Gob) {
        throw ScriptFailure(line, "page does not hold a graphic object");
    }
    return page->gob.Get();
}

void Interpreter::RunItem(const Item& item) {
    Step(item.line);
    switch (item.kind) {
    case ItemKind::Statement:
        Execute(item.statement);
        break;
    case ItemKind::Function:
        if (BuiltinTable().count(item.function->name) != 0) {
            throw ScriptFailure(item.line, item.function->name + " is a built-in function");
        }
        if (functions_.count(item.function->name) == 0 &&
            functions_.size() == limits_.maxFunctions) {
            throw ScriptFailure(item.line, "script defines more than " +
                                               std::to_string(limits_.maxFunctions) + " functions");
        }
        {
            // The renderer writes a definition each time it uses it: a later one replaces it.
            std::shared_ptr<const FunctionDef>& slot = functions_[item.function->name];
            const std::size_t old = slot ? slot->body.size() : 0;
            if (functionStatements_ - old + item.function->body.size() >
                limits_.maxDefinitionStatements) {
                if (!slot) {
                    functions_.erase(item.function->name);
                }
                throw ScriptFailure(item.line, "function definitions hold more than " +
                                                   std::to_string(limits_.maxDefinitionStatements) +
                                                   " statements");
            }
            functionStatements_ = functionStatements_ - old + item.function->body.size();
            slot = item.function;
        }
        break;
    case ItemKind::Header:
    case ItemKind::DeviceEnd:
    case ItemKind::DeviceClassEnd:
        break;
    case ItemKind::DeviceBegin:
        deviceName_ = item.name;
        break;
    case ItemKind::DeviceClassBegin:
        deviceClassName_ = item.name;
        break;
    case ItemKind::DocumentBegin:
        if (!deviceName_.empty() || !deviceClassName_.empty()) {
            // Opening a document starts the engine's state and stacks afresh.
            matrixDepth_ = 0;
            gcDepth_ = 0;
        }
        if (!deviceName_.empty()) {
            Check(RD_device(deviceName_.c_str(), 0, item.box[0], item.box[1], item.box[2],
                            item.box[3]),
                  item.line);
            documentOpen_ = true;
        } else if (!deviceClassName_.empty()) {
            Check(RD_device_class(deviceClassName_.c_str(), item.box[0], item.box[1], item.box[2],
                                  item.box[3]),
                  item.line);
            documentOpen_ = true;
        }
        break;
    case ItemKind::DocumentEnd:
        if (documentOpen_) {
            documentOpen_ = false;
            Check(RD_end_document(), item.line);
        }
        break;
    case ItemKind::PageBegin:
        BeginBlock(BlockKind::Page);
        OpenPageScope();
        break;
    case ItemKind::PageEnd: {
        const int ok = RD_render(PageObject(item.line));
        EndBlockSaves();
        PopScope();
        // The finished page's objects are no longer needed; variables that outlive the page
        // hold references of their own.
        RD_release_objects();
        Check(ok, item.line);
        break;
    }
    case ItemKind::SubpageBegin:
        SaveMatrix(item.line);
        SaveGc(item.line);
        BeginBlock(BlockKind::Subpage);
        OpenPageScope();
        break;
    case ItemKind::SubpageEnd: {
        Value result = Value::Gob(CheckGob(RD_subpage(PageObject(item.line)), item.line));
        EndBlockSaves();
        PopScope();
        RestoreGc(item.line);
        RestoreMatrix(item.line);
        Value* subpage = Lookup("subpage");
        if (subpage != nullptr) {
            *subpage = std::move(result);
        }
        break;
    }
    case ItemKind::Data:
        if (pendingLocalFile_.empty()) {
            throw ScriptFailure(item.line, "data block without load_local_file before it");
        }
        localFileBytes_ += item.data.size();
        if (localFileBytes_ > 4 * limits_.maxDataBytes) {
            throw ScriptFailure(item.line, "data blocks hold too many bytes");
        }
        localFiles_[pendingLocalFile_] = item.data;
        pendingLocalFile_.clear();
        break;
    }
}

Value* Interpreter::Lookup(const std::string& name) {
    if (functionScope_ != nullptr) {
        const auto it = functionScope_->find(name);
        return it == functionScope_->end() ? nullptr : &it->second;
    }
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        const auto it = scope->find(name);
        if (it != scope->end()) {
            return &it->second;
        }
    }
    return nullptr;
}

void Interpreter::PopScope() {
    budget_.liveVariables -= static_cast<std::int64_t>(scopes_.back().size());
    scopes_.pop_back();
}

void Interpreter::CheckElements(int line) const {
    if (budget_.liveElements > limits_.maxLiveElements) {
        throw ScriptFailure(line, "arrays hold more than " +
                                      std::to_string(limits_.maxLiveElements) + " elements");
    }
}

void Interpreter::Declare(const std::string& name, Value value, int line) {
    if (value.kind == ValueKind::Nothing) {
        throw ScriptFailure(line, "the value given to " + name + " is nothing");
    }
    Scope& scope = functionScope_ != nullptr ? *functionScope_ : scopes_.back();
    const auto [slot, added] = scope.try_emplace(name);
    if (added && ++budget_.liveVariables > limits_.maxLiveVariables) {
        scope.erase(slot);
        --budget_.liveVariables;
        throw ScriptFailure(line,
                            "more than " + std::to_string(limits_.maxLiveVariables) + " variables");
    }
    slot->second = std::move(value);
}

void Interpreter::Execute(const Stmt& stmt) {
    Step(stmt.line);
    switch (stmt.kind) {
    case StmtKind::Declare:
        Declare(stmt.name, Evaluate(*stmt.value), stmt.line);
        break;
    case StmtKind::Assign:
        Store(stmt, Evaluate(*stmt.value));
        break;
    case StmtKind::Expression:
        Evaluate(*stmt.value);
        break;
    case StmtKind::Return:
        returnValue_ = Evaluate(*stmt.value);
        returning_ = true;
        break;
    }
}

void Interpreter::Store(const Stmt& stmt, Value value) {
    Value* target = Lookup(stmt.name);
    if (target == nullptr) {
        throw ScriptFailure(stmt.line, "unknown name " + stmt.name + " (declare it with auto)");
    }
    if (value.kind == ValueKind::Nothing) {
        throw ScriptFailure(stmt.line, "the value given to " + stmt.name + " is nothing");
    }
    Value* slot = target;
    if (stmt.index) {
        if (target->kind != ValueKind::Array) {
            throw ScriptFailure(stmt.line, stmt.name + " is not an array");
        }
        // Hold the array: evaluating the index cannot replace it, but the store must not
        // depend on that.
        const std::shared_ptr<ArrayValue> array = target->array;
        const Value index = Evaluate(*stmt.index);
        if (index.kind != ValueKind::Number || index.number != std::floor(index.number) ||
            index.number < 0) {
            throw ScriptFailure(stmt.line, "array index must be a whole number from 0");
        }
        if (!(index.number < static_cast<double>(limits_.maxArrayElements))) {
            throw ScriptFailure(stmt.line, "array index " + FormatIndex(index.number) +
                                               " is past the limit of " +
                                               std::to_string(limits_.maxArrayElements));
        }
        if (value.kind == ValueKind::Array) {
            throw ScriptFailure(stmt.line, "an array cannot hold an array");
        }
        const auto i = static_cast<std::size_t>(index.number);
        if (i >= array->elements.size()) {
            if (!array->fill) {
                throw ScriptFailure(stmt.line, "index " + std::to_string(i) +
                                                   " is past the end of " + stmt.name);
            }
            Step(stmt.line);
            const std::size_t added = i + 1 - array->elements.size();
            budget_.steps += added;
            array->elements.resize(i + 1, *array->fill);
            array->Account(&budget_.liveElements, added);
            CheckElements(stmt.line);
        }
        if (stmt.compose) {
            if (value.kind != ValueKind::Gob || array->elements[i].kind != ValueKind::Gob) {
                throw ScriptFailure(stmt.line, ":= composes graphic objects only");
            }
            value = Value::Gob(
                CheckGob(RD_over(value.gob.Get(), array->elements[i].gob.Get()), stmt.line));
        }
        array->elements[i] = std::move(value);
        return;
    }
    if (stmt.compose) {
        if (value.kind != ValueKind::Gob || slot->kind != ValueKind::Gob) {
            throw ScriptFailure(stmt.line, ":= composes graphic objects only");
        }
        value = Value::Gob(CheckGob(RD_over(value.gob.Get(), slot->gob.Get()), stmt.line));
    }
    *slot = std::move(value);
}

Value Interpreter::Evaluate(const Expr& expr) {
    EvalGuard guard(budget_.evalDepth, expr.line);
    switch (expr.kind) {
    case ExprKind::Number:
        return Value::Number(expr.number);
    case ExprKind::String:
        return Value::String(expr.text);
    case ExprKind::Name: {
        if (expr.text == "read_data") {
            return Value::Of(ValueKind::Reader);
        }
        Value* value = Lookup(expr.text);
        if (value == nullptr) {
            throw ScriptFailure(expr.line, "unknown name " + expr.text);
        }
        return *value;
    }
    case ExprKind::Negate: {
        const Value value = Evaluate(*expr.args[0]);
        if (value.kind != ValueKind::Number) {
            throw ScriptFailure(expr.line, "'-' needs a number");
        }
        return Value::Number(-value.number);
    }
    case ExprKind::Compose: {
        const Value a = Evaluate(*expr.args[0]);
        const Value b = Evaluate(*expr.args[1]);
        if (a.kind != ValueKind::Gob || b.kind != ValueKind::Gob) {
            static const char* const ops[] = {"in", "out", "over"};
            throw ScriptFailure(expr.line,
                                std::string("'") + ops[static_cast<int>(expr.op)] +
                                    "' composes graphic objects, not " +
                                    KindName(a.kind != ValueKind::Gob ? a.kind : b.kind));
        }
        RD_gob result = nullptr;
        switch (expr.op) {
        case ComposeOp::In:
            result = RD_in(a.gob.Get(), b.gob.Get());
            break;
        case ComposeOp::Out:
            result = RD_out(a.gob.Get(), b.gob.Get());
            break;
        case ComposeOp::Over:
            result = RD_over(a.gob.Get(), b.gob.Get());
            break;
        }
        return Value::Gob(CheckGob(result, expr.line));
    }
    case ExprKind::Index:
        return Index(expr, Evaluate(*expr.args[0]), Evaluate(*expr.args[1]));
    case ExprKind::ArrayLit: {
        Step(expr.line);
        budget_.steps += expr.args.size();
        auto array = std::make_shared<ArrayValue>();
        array->elements.reserve(expr.args.size());
        for (const ExprPtr& element : expr.args) {
            Value value = Evaluate(*element);
            if (value.kind == ValueKind::Array || value.kind == ValueKind::Nothing) {
                throw ScriptFailure(element->line,
                                    "an array cannot hold " + std::string(KindName(value.kind)));
            }
            array->elements.push_back(std::move(value));
        }
        array->Account(&budget_.liveElements, array->elements.size());
        CheckElements(expr.line);
        Value result = Value::Of(ValueKind::Array);
        result.array = std::move(array);
        return result;
    }
    case ExprKind::StructLit: {
        auto structure = std::make_shared<StructValue>();
        for (std::size_t i = 0; i < expr.args.size(); ++i) {
            const Value value = Evaluate(*expr.args[i]);
            if (value.kind != ValueKind::Number) {
                throw ScriptFailure(expr.args[i]->line,
                                    "struct field " + expr.fields[i] + " must be a number");
            }
            structure->fields.emplace_back(expr.fields[i], value.number);
        }
        Value result = Value::Of(ValueKind::Struct);
        result.structure = std::move(structure);
        return result;
    }
    case ExprKind::Call:
    case ExprKind::Method: {
        Step(expr.line);
        std::vector<Value> args;
        args.reserve(expr.args.size());
        for (const ExprPtr& arg : expr.args) {
            args.push_back(Evaluate(*arg));
        }
        if (expr.kind == ExprKind::Method) {
            return CallMethod(expr, args);
        }
        const auto builtin = BuiltinTable().find(expr.text);
        if (builtin != BuiltinTable().end()) {
            return CallBuiltin(builtin->second, expr, args);
        }
        return CallFunction(expr, args);
    }
    }
    throw ScriptFailure(expr.line, "unknown expression");
}

Value Interpreter::Index(const Expr& expr, const Value& array, const Value& index) {
    if (array.kind != ValueKind::Array) {
        throw ScriptFailure(expr.line, "only an array can be indexed, not " +
                                           std::string(KindName(array.kind)));
    }
    if (index.kind != ValueKind::Number || index.number != std::floor(index.number) ||
        index.number < 0) {
        throw ScriptFailure(expr.line, "array index must be a whole number from 0");
    }
    if (index.number < static_cast<double>(array.array->elements.size())) {
        return array.array->elements[static_cast<std::size_t>(index.number)];
    }
    if (array.array->fill && index.number < static_cast<double>(limits_.maxArrayElements)) {
        return *array.array->fill;
    }
    throw ScriptFailure(expr.line, "array index " + FormatIndex(index.number) + " is past the end");
}

Value Interpreter::CallFunction(const Expr& call, std::vector<Value>& args) {
    std::string name = call.text;
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const auto found = functions_.find(name);
    if (found == functions_.end()) {
        throw ScriptFailure(call.line, "unknown function " + call.text);
    }
    // Keep the definition alive even if the body redefines it.
    const std::shared_ptr<const FunctionDef> def = found->second;
    if (args.size() != def->params.size()) {
        throw ScriptFailure(call.line, call.text + " takes " + std::to_string(def->params.size()) +
                                           " arguments");
    }
    if (callDepth_ >= limits_.maxCallDepth) {
        throw ScriptFailure(call.line, "functions call each other more than " +
                                           std::to_string(limits_.maxCallDepth) + " deep");
    }
    Scope scope;
    for (std::size_t i = 0; i < args.size(); ++i) {
        scope[def->params[i]] = std::move(args[i]);
    }
    budget_.liveVariables += static_cast<std::int64_t>(scope.size());
    Scope* const outer = functionScope_;
    functionScope_ = &scope;
    ++callDepth_;
    Value result;
    try {
        for (const Stmt& stmt : def->body) {
            Execute(stmt);
            if (returning_) {
                break;
            }
        }
        result = std::move(returnValue_);
    } catch (...) {
        budget_.liveVariables -= static_cast<std::int64_t>(scope.size());
        functionScope_ = outer;
        --callDepth_;
        returning_ = false;
        returnValue_ = Value();
        throw;
    }
    budget_.liveVariables -= static_cast<std::int64_t>(scope.size());
    functionScope_ = outer;
    --callDepth_;
    returning_ = false;
    returnValue_ = Value();
    return result;
}

Value Interpreter::CallMethod(const Expr& call, std::vector<Value>& args) {
    if (call.text == "clipart" && args.size() == 1 && args[0].kind == ValueKind::Clipart) {
        return Value::Gob(CheckGob(RD_clipart_gob(args[0].clipart.get()), call.line));
    }
    throw ScriptFailure(call.line, std::string(KindName(args[0].kind)) + " has no method " +
                                       call.text + " taking " + std::to_string(args.size() - 1) +
                                       " arguments");
}

void Interpreter::SaveMatrix(int line) {
    if (matrixDepth_ >= limits_.maxSaveDepth) {
        throw ScriptFailure(line, "more than " + std::to_string(limits_.maxSaveDepth) +
                                      " matrix saves are outstanding");
    }
    Check(RD_save_matrix(), line);
    ++matrixDepth_;
}

void Interpreter::SaveGc(int line) {
    if (gcDepth_ >= limits_.maxSaveDepth) {
        throw ScriptFailure(line, "more than " + std::to_string(limits_.maxSaveDepth) +
                                      " graphic-state saves are outstanding");
    }
    Check(RD_gc_save(), line);
    ++gcDepth_;
}

void Interpreter::RestoreMatrix(int line) {
    if (matrixDepth_ <= (blocks_.empty() ? 0 : blocks_.back().matrixBase)) {
        throw ScriptFailure(line, "restore_matrix without save_matrix");
    }
    Check(RD_restore_matrix(), line);
    --matrixDepth_;
}

void Interpreter::RestoreGc(int line) {
    if (gcDepth_ <= (blocks_.empty() ? 0 : blocks_.back().gcBase)) {
        throw ScriptFailure(line, "gc_restore without gc_save");
    }
    Check(RD_gc_restore(), line);
    --gcDepth_;
}

std::string Interpreter::ResolvePath(const std::string& path, int line) const {
    namespace fs = std::filesystem;
    if (path.empty()) {
        throw ScriptFailure(line, "file name is empty");
    }
    const fs::path given(path);
    if (given.is_absolute()) {
        return path;
    }
    if (sourceName_.empty()) {
        throw ScriptFailure(line, "relative file name " + path +
                                      " in a script from memory; give a full path");
    }
    for (const fs::path& part : given) {
        if (part == "..") {
            throw ScriptFailure(line, "file name " + path + " leaves the script's folder");
        }
    }
    return (fs::path(sourceName_).parent_path() / given).string();
}

void Interpreter::SetDeviceParam(const Expr& call, std::vector<Value>& values) {
    Args args(call, values);
    args.ExpectCount(2);
    const std::string& key = args.Text(0);
    // The file a print device writes is the caller's to name; a script naming it could write
    // over any file the program may write.
    if (key == "output_file") {
        args.Fail("a script may not set output_file");
    }
    if (args.At(1).kind == ValueKind::String) {
        Check(RD_set_dev_param(key.c_str(), args.Text(1).c_str(), 0.0), call.line);
    } else {
        const Value& v = args.Expect(1, ValueKind::Number);
        Check(RD_set_dev_param(key.c_str(), nullptr, v.number), call.line);
    }
}

Value Interpreter::MakeText(const Expr& call, std::vector<Value>& values) {
    Args args(call, values);
    if (args.Count() == 1 && args.At(0).kind == ValueKind::String) {
        return Value::Gob(CheckGob(RD_text(args.Text(0).c_str(), 0.0, 0.0), call.line));
    }
    if (args.Count() != 2) {
        args.Fail("text takes a string, or an array of character codes and an advance string");
    }
    const Value& codes = args.Expect(0, ValueKind::Array);
    const std::string& advanceText = args.Text(1);
    std::vector<std::uint16_t> glyphs;
    glyphs.reserve(codes.array->elements.size());
    for (const Value& code : codes.array->elements) {
        if (code.kind != ValueKind::Number || code.number != std::floor(code.number) ||
            code.number < 0 || code.number > 65535) {
            args.Fail("character codes of text must be whole numbers from 0 to 65535");
        }
        glyphs.push_back(static_cast<std::uint16_t>(code.number));
    }
    // The advances: count - 1 distances in millimetres, separated by blanks; none at all means
    // the font's own advances.
    std::vector<float> advances;
    const char* p = advanceText.data();
    const char* const end = p + advanceText.size();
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
        if (advances.size() + 1 >= std::max<std::size_t>(glyphs.size(), 1)) {
            args.Fail("text has more advances than the " + std::to_string(glyphs.size()) +
                      " characters need");
        }
        advances.push_back(static_cast<float>(value));
        p = stop;
    }
    if (!advances.empty() && advances.size() + 1 != glyphs.size()) {
        args.Fail("text needs " + std::to_string(glyphs.empty() ? 0 : glyphs.size() - 1) +
                  " advances, not " + std::to_string(advances.size()));
    }
    budget_.steps += glyphs.size();
    // The run starts at the current point, set by the move before it, as the direct device
    // draws it.
    return Value::Gob(CheckGob(RD_wtext(glyphs.data(), static_cast<int>(glyphs.size()),
                                        advances.empty() ? nullptr : advances.data(), 0.0, 0.0),
                               call.line));
}

Value Interpreter::CallBuiltin(int id, const Expr& call, std::vector<Value>& values) {
    Args args(call, values);
    const int line = call.line;
    const Value nothing;
    switch (id) {
    case kMove:
        args.ExpectCount(2);
        Check(RD_move(args.Number(0), args.Number(1)), line);
        return nothing;
    case kLine:
        args.ExpectCount(2);
        Check(RD_line(args.Number(0), args.Number(1)), line);
        return nothing;
    case kCurve:
        args.ExpectCount(6);
        Check(RD_curve(args.Number(0), args.Number(1), args.Number(2), args.Number(3),
                       args.Number(4), args.Number(5)),
              line);
        return nothing;
    case kArcAcw:
    case kArcCw:
        args.ExpectCount(5);
        Check(RD_arc(args.Number(0), args.Number(1), args.NonNegative(2), args.Number(3),
                     args.Number(4), id == kArcAcw ? 1 : 0),
              line);
        return nothing;
    case kRect:
        args.ExpectCount(4);
        Check(RD_rect(args.Number(0), args.Number(1), args.Number(2), args.Number(3)), line);
        return nothing;
    case kCloseEdge:
    case kFinishEdge:
        args.ExpectCount(0);
        Check(RD_end_edge(id == kFinishEdge ? 1 : 0), line);
        return nothing;
    case kSaveMatrix:
        args.ExpectCount(0);
        SaveMatrix(line);
        return nothing;
    case kRestoreMatrix:
        args.ExpectCount(0);
        RestoreMatrix(line);
        return nothing;
    case kGcSave:
        args.ExpectCount(0);
        SaveGc(line);
        return nothing;
    case kGcRestore:
        args.ExpectCount(0);
        RestoreGc(line);
        return nothing;
    case kConcatMatrix: {
        double m[6] = {1, 0, 0, 1, 0, 0};
        if (args.Count() == 6) {
            for (std::size_t i = 0; i < 6; ++i) {
                m[i] = args.Number(i);
            }
        } else {
            args.ExpectCount(1);
            MatrixFields(args, 0, m);
        }
        Check(RD_concat_matrix(m[0], m[1], m[2], m[3], m[4], m[5]), line);
        return nothing;
    }
    case kScale:
        args.ExpectCount(2);
        Check(RD_scale(args.Number(0), args.Number(1)), line);
        return nothing;
    case kTranslate:
        args.ExpectCount(2);
        Check(RD_translate(args.Number(0), args.Number(1)), line);
        return nothing;
    case kRotate:
        args.ExpectCount(1);
        Check(RD_rotate(args.Number(0)), line);
        return nothing;
    case kDrawStyle:
        args.ExpectCount(1);
        Check(RD_gc_draw_style(StyleNumber(
                  args.Text(0), {"odd_even", "nonzero_winding", "winding_counting", "stroked"})),
              line);
        return nothing;
    case kLineCapStyle:
        args.ExpectCount(1);
        Check(RD_gc_line_cap_style(StyleNumber(args.Text(0), {"round", "butt", "projected"})),
              line);
        return nothing;
    case kLineJoinStyle:
        args.ExpectCount(1);
        Check(RD_gc_line_join_style(StyleNumber(args.Text(0), {"round", "miter", "bevel"})), line);
        return nothing;
    case kStrokeWidth:
        args.ExpectCount(1);
        Check(RD_gc_stroke_width(args.NonNegative(0)), line);
        return nothing;
    case kDash: {
        if (args.Count() < 1 || args.Count() > limits_.maxDashes + 1) {
            args.Fail("gc_dash takes an offset and up to " + std::to_string(limits_.maxDashes) +
                      " lengths");
        }
        std::vector<float> lengths;
        for (std::size_t i = 1; i < args.Count(); ++i) {
            lengths.push_back(static_cast<float>(args.NonNegative(i)));
        }
        Check(RD_gc_dash(args.Number(0), static_cast<int>(lengths.size()),
                         lengths.empty() ? nullptr : lengths.data()),
              line);
        return nothing;
    }
    case kColor:
        if (args.Count() == 3) {
            Check(RD_gc_color_flat(args.Number(0), args.Number(1), args.Number(2)), line);
        } else if (args.Count() == 10) {
            Check(RD_gc_color_blend(args.Number(0), args.Number(1), args.Number(2), args.Number(3),
                                    args.Number(4), args.Number(5), args.Number(6), args.Number(7),
                                    args.Number(8), args.Number(9)),
                  line);
        } else {
            args.Fail("gc_color takes 3 numbers (flat) or 10 (blend)");
        }
        return nothing;
    case kColorSpace:
        args.ExpectCount(1);
        Check(RD_gc_color_space(args.Text(0).c_str()), line);
        return nothing;
    case kOpacity:
        if (args.Count() == 1) {
            Check(RD_gc_opacity_flat(args.Number(0)), line);
        } else if (args.Count() == 2) {
            Check(RD_gc_opacity_edge_blend(args.Number(0), args.Number(1)), line);
        } else if (args.Count() == 6) {
            Check(RD_gc_opacity_blend(args.Number(0), args.Number(1), args.Number(2),
                                      args.Number(3), args.Number(4), args.Number(5)),
                  line);
        } else {
            args.Fail("gc_opacity takes 1 number (flat), 2 (edge blend) or 6 (blend)");
        }
        return nothing;
    case kAntialiasing:
        args.ExpectCount(1);
        Check(RD_gc_set_antialiasing(args.Integer(0)), line);
        return nothing;
    case kImageTransformStyle:
        args.ExpectCount(4);
        Check(RD_gc_image_transform_style(args.Text(0).c_str(), args.Integer(1), args.Integer(2),
                                          args.Integer(3)),
              line);
        return nothing;
    case kFont:
        args.ExpectCount(1);
        Check(RD_gc_font(args.Expect(0, ValueKind::Font).font, 0, 0), line);
        return nothing;
    case kFontMatrix: {
        double m[6] = {1, 0, 0, 1, 0, 0};
        if (args.Count() == 4) {
            for (std::size_t i = 0; i < 4; ++i) {
                m[i] = args.Number(i);
            }
        } else {
            args.ExpectCount(1);
            MatrixFields(args, 0, m);
        }
        Check(RD_gc_font_matrix(m[0], m[1], m[2], m[3]), line);
        return nothing;
    }
    case kFontScale: {
        args.ExpectCount(1);
        const double s = args.Number(0);
        Check(RD_gc_font_concat_matrix(s, 0, 0, s), line);
        return nothing;
    }
    case kFontRotate: {
        args.ExpectCount(1);
        const double angle = args.Number(0);
        Check(RD_gc_font_concat_matrix(std::cos(angle), std::sin(angle), -std::sin(angle),
                                       std::cos(angle)),
              line);
        return nothing;
    }
    case kSetDevParam:
        SetDeviceParam(call, values);
        return nothing;
    case kSetRenderColorSpace:
        args.ExpectCount(1);
        Check(RD_set_render_color_space(args.Text(0).c_str()), line);
        return nothing;
    case kLoadLocalFile:
        // The data comes from the "#hex" block that follows; the statement reads no file.
        args.ExpectCount(3);
        args.Expect(1, ValueKind::Reader);
        args.Expect(2, ValueKind::ReaderState);
        if (args.Text(0).empty()) {
            args.Fail("load_local_file needs a name");
        }
        pendingLocalFile_ = args.Text(0);
        return nothing;
    case kReadDataInit:
        args.ExpectCount(0);
        return Value::Of(ValueKind::ReaderState);
    case kPath:
        args.ExpectCount(0);
        return Value::Gob(CheckGob(RD_path(), line));
    case kDraw:
        args.ExpectCount(1);
        // Engine documents write their images as draw(image(...)); an image takes no graphic
        // state of its own, so drawing one gives the image itself.
        if (args.Gob(0) != nullptr && args.Gob(0)->kind == GobKind::Image) {
            return args.At(0);
        }
        return Value::Gob(CheckGob(RD_draw(args.Gob(0)), line));
    case kText:
        return MakeText(call, values);
    case kImage:
        args.ExpectCount(1);
        return Value::Gob(CheckGob(RD_image(ResolvePath(args.Text(0), line).c_str()), line));
    case kPageFill:
        args.ExpectCount(0);
        return Value::Gob(CheckGob(RD_page_fill(), line));
    case kEmpty:
        args.ExpectCount(0);
        return Value::Gob(CheckGob(RD_empty(), line));
    case kArray: {
        if (args.Count() > 1) {
            args.Fail("array takes one fill value or none");
        }
        Value result = Value::Of(ValueKind::Array);
        result.array = std::make_shared<ArrayValue>();
        result.array->Account(&budget_.liveElements, 0);
        if (args.Count() == 1) {
            if (args.At(0).kind == ValueKind::Array) {
                args.Fail("an array cannot hold an array");
            }
            result.array->fill = std::make_shared<Value>(args.At(0));
        } else {
            result.array->fill = std::make_shared<Value>(Value::Gob(CheckGob(RD_empty(), line)));
        }
        return result;
    }
    case kLoadFont: {
        args.ExpectCount(1);
        Value result = Value::Of(ValueKind::Font);
        result.font = RD_load_font(args.Text(0).c_str(), 0);
        if (result.font == nullptr) {
            throw ScriptFailure(line, EngineError());
        }
        return result;
    }
    case kLoadClipart: {
        args.ExpectCount(1);
        RD_clipart clipart = RD_load_clipart(ResolvePath(args.Text(0), line).c_str(), 0);
        if (clipart == nullptr) {
            throw ScriptFailure(line, EngineError());
        }
        Value result = Value::Of(ValueKind::Clipart);
        result.clipart = std::shared_ptr<RD_Clipart>(clipart, RD_free_clipart);
        return result;
    }
    default:
        break;
    }
    throw ScriptFailure(line, "unknown function " + call.text);
}

} // namespace rendara::script
