// Expressions and calls: values, compositions, array and struct literals, indexing, and calls of
// built-ins, user functions and methods.

#include "Rendara/Script/Interpreter.h"

#include "Rendara/Script/Builtins.h"
#include "Rendara/Script/CallArgs.h"
#include "Rendara/Script/ScriptFailure.h"

#include <cmath>

namespace rendara::script {

namespace {

// Bound on Evaluate and call frames on the stack at once, over all nested runs: with the
// expression and call bounds each well inside it, it keeps the worst case far from the end of
// an ordinary 8 MB stack even in a sanitizer build.
constexpr int kMaxEvalDepth = 400;

// Counts one level of evaluation for as long as it lives, in a counter it holds by reference.
// Evaluate passes the one in RunBudget, so the depths of nested clip-art runs add up instead of
// each starting from zero.
class EvalGuard {
public:
    EvalGuard(int& depth, int line) : depth_(depth) {
        if (++depth_ > kMaxEvalDepth) {
            // A constructor that throws leaves no object to destroy, so the destructor will not
            // run and the level must be given back here; otherwise each refusal would leave the
            // shared depth one too high.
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

// Words a built-in's argument range for the failure in Call: bounds 1 and 1 give "1 argument", 2
// and kAny "at least 2 arguments", 1 and 3 "1 to 3 arguments". kAny is tested before the last
// return, or the marker itself would be printed as a count.
std::string CountText(const Builtin& builtin) {
    const auto plural = [](std::size_t n) { return n == 1 ? " argument" : " arguments"; };
    if (builtin.minArgs == builtin.maxArgs) {
        return std::to_string(builtin.minArgs) + plural(builtin.minArgs);
    }
    if (builtin.maxArgs == Builtin::kAny) {
        return "at least " + std::to_string(builtin.minArgs) + plural(builtin.minArgs);
    }
    return std::to_string(builtin.minArgs) + " to " + std::to_string(builtin.maxArgs) +
           " arguments";
}

} // namespace

// Works an expression out by recursion on the operands in expr.args. A ScriptFailure from any
// depth unwinds through the guards, so the shared depth is right again wherever it is caught.
Value Interpreter::Evaluate(const Expr& expr) {
    EvalGuard guard(budget_.evalDepth, expr.line);
    switch (expr.kind) {
    case ExprKind::Number:
        return Value::Number(expr.number);
    case ExprKind::String:
        return Value::String(expr.text);
    case ExprKind::Name: {
        // Tested before the scopes are searched, so a variable of this name would never be read.
        if (expr.text == "read_data") {
            return Value::Of(ValueKind::Reader);
        }
        Value* value = Lookup(expr.text);
        if (value == nullptr) {
            throw ScriptFailure(expr.line, "unknown name " + expr.text);
        }
        // Hands out a copy: Lookup's pointer leads into a scope, which may be gone by the time the
        // caller uses the value.
        return *value;
    }
    case ExprKind::Negate: {
        const Value value = Evaluate(*expr.args[0]);
        if (value.kind != ValueKind::Number) {
            throw ScriptFailure(expr.line, "'-' needs a number");
        }
        return Value::Number(-value.number);
    }
    case ExprKind::Compose:
        return Compose(expr);
    case ExprKind::Index:
        return Index(expr, Evaluate(*expr.args[0]), Evaluate(*expr.args[1]));
    case ExprKind::ArrayLit:
        return ArrayLiteral(expr);
    case ExprKind::StructLit:
        return StructLiteral(expr);
    case ExprKind::Call:
    case ExprKind::Method:
        return Call(expr);
    }
    throw ScriptFailure(expr.line, "unknown expression");
}

// Evaluates both operands, left first, before checking either. The failure names the left
// operand's kind if that one is wrong, and the right one's otherwise.
Value Interpreter::Compose(const Expr& expr) {
    const Value a = Evaluate(*expr.args[0]);
    const Value b = Evaluate(*expr.args[1]);
    if (a.kind != ValueKind::Gob || b.kind != ValueKind::Gob) {
        // Indexed by the numeric value of expr.op, so the words must stay in the order of
        // ComposeOp.
        static const char* const ops[] = {"in", "out", "over"};
        throw ScriptFailure(expr.line, std::string("'") + ops[static_cast<int>(expr.op)] +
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

// Builds a new array with its elements evaluated from left to right. The new elements are added to
// the run's live total once they are all there, and the total is checked before the array is
// handed out.
Value Interpreter::ArrayLiteral(const Expr& expr) {
    Step(expr.line);
    // The length is charged before any element is evaluated: a literal of 500 elements adds 500
    // steps here, besides the Step call above.
    budget_.steps += expr.args.size();
    auto array = std::make_shared<ArrayValue>();
    array->elements.reserve(expr.args.size());
    for (const ExprPtr& element : expr.args) {
        Value value = Evaluate(*element);
        // Arrays stay flat; Store refuses the same two kinds, so neither way of filling an array
        // can nest one in another.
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

// Pairs expr.args[i] with expr.fields[i], so the two lists must be equally long. Fields hold plain
// numbers and keep the order in which they are written; a repeated name is appended again, not
// merged.
Value Interpreter::StructLiteral(const Expr& expr) {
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

// Evaluates the arguments from left to right, then picks what runs: a method, a built-in, or else
// a function of the script. Built-ins are looked up first, so a function can never take over a
// built-in's name.
Value Interpreter::Call(const Expr& call) {
    Step(call.line);
    std::vector<Value> args;
    args.reserve(call.args.size());
    for (const ExprPtr& arg : call.args) {
        args.push_back(Evaluate(*arg));
    }
    if (call.kind == ExprKind::Method) {
        return CallMethod(call, args);
    }
    const Builtin* builtin = FindBuiltin(call.text);
    if (builtin == nullptr) {
        return CallFunction(call, args);
    }
    // The built-in wins whenever it accepts the count. If it takes 1 argument and a left-out
    // definition of its name has 2 parameters, a call with 1 runs the built-in, one with 2 goes to
    // CallLeftOut, and one with 3 fails.
    if (!builtin->Takes(args.size())) {
        const auto leftOut = leftOutDefinitions_.find(call.text);
        if (leftOut != leftOutDefinitions_.end() && leftOut->second == args.size()) {
            return CallLeftOut(call, args);
        }
        throw ScriptFailure(call.line, call.text + " takes " + CountText(*builtin));
    }
    return builtin->run(*this, CallArgs(call, args));
}

// A call of a definition that was left out (its name is a built-in's). The renderer calls
// definitions to combine a frame with its parent, (parent, child); standing in for one, the
// call lays its graphic objects over each other, each later one over those before it, as the
// renderer draws a combination it has no function for.
Value Interpreter::CallLeftOut(const Expr& call, std::vector<Value>& args) {
    Warn(call.line, call.text + " stands for a definition that was left out; its arguments are "
                                "laid over each other");
    Value result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].kind != ValueKind::Gob) {
            throw ScriptFailure(call.line, "argument " + std::to_string(i + 1) + " of " +
                                               call.text + " must be a graphic object");
        }
        // The first object is taken as it is and the rest are stacked on it: for a, b, c the
        // result is c over (b over a). With no arguments the result stays Nothing, which Declare
        // and Store refuse.
        result =
            result.kind == ValueKind::Nothing
                ? args[i]
                : Value::Gob(CheckGob(RD_over(args[i].gob.Get(), result.gob.Get()), call.line));
    }
    return result;
}

// Reads one element. All range tests are made on the double, before the conversion to size_t, so a
// huge or infinite index is refused rather than converted.
Value Interpreter::Index(const Expr& expr, const Value& array, const Value& index) {
    if (array.kind != ValueKind::Array) {
        throw ScriptFailure(expr.line, "only an array can be indexed, not " +
                                           std::string(KindName(array.kind)));
    }
    // NaN fails here because it is unequal even to itself; infinity equals its own floor and is
    // stopped by the range tests below.
    if (index.kind != ValueKind::Number || index.number != std::floor(index.number) ||
        index.number < 0) {
        throw ScriptFailure(expr.line, "array index must be a whole number from 0");
    }
    if (index.number < static_cast<double>(array.array->elements.size())) {
        return array.array->elements[static_cast<std::size_t>(index.number)];
    }
    // Reading past the end of an array with a fill value yields that value without growing the
    // array: with 3 elements stored, index 10 gives the fill and the size stays 3. The upper bound
    // is the one Store applies to writes.
    if (array.array->fill && index.number < static_cast<double>(limits_.maxArrayElements)) {
        return *array.array->fill;
    }
    throw ScriptFailure(expr.line, "array index " + FormatIndex(index.number) + " is past the end");
}

// Runs a function of the script in a fresh scope that hides all others, and puts the caller's
// state back whether the body ends, returns or throws.
Value Interpreter::CallFunction(const Expr& call, std::vector<Value>& args) {
    const std::string name = FunctionKey(call.text);
    const auto found = functions_.find(name);
    if (found == functions_.end()) {
        const auto leftOut = leftOutDefinitions_.find(name);
        if (leftOut != leftOutDefinitions_.end() && leftOut->second == args.size()) {
            return CallLeftOut(call, args);
        }
        throw ScriptFailure(call.line, "unknown function " + call.text);
    }
    // Keep the definition alive even if the body redefines it.
    const std::shared_ptr<const FunctionDef> def = found->second;
    if (args.size() != def->params.size()) {
        throw ScriptFailure(call.line, call.text + " takes " + std::to_string(def->params.size()) +
                                           " arguments");
    }
    // This bound counts the calls of this interpreter alone; the one in EvalGuard spans nested
    // runs.
    if (callDepth_ >= limits_.maxCallDepth) {
        throw ScriptFailure(call.line, "functions call each other more than " +
                                           std::to_string(limits_.maxCallDepth) + " deep");
    }
    Scope scope;
    for (std::size_t i = 0; i < args.size(); ++i) {
        scope[def->params[i]] = std::move(args[i]);
    }
    // The parameters are counted here and the locals by Declare, while the exits subtract the
    // scope's final size: 2 parameters and 3 locals add 2 and 3, then take off 5.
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
        // A body that ends without a return leaves returnValue_ as Nothing, so the call yields
        // Nothing.
        result = std::move(returnValue_);
    } catch (...) {
        // Must mirror the normal exit below. functionScope_ points at a local of this call, so
        // leaving it set would make later lookups read a destroyed scope.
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
    // Cleared so that a caller's own loop over its body does not take this return for its own and
    // stop early.
    returning_ = false;
    returnValue_ = Value();
    return result;
}

// The receiver is args[0], so args is never empty here and the count in the failure leaves the
// receiver out.
Value Interpreter::CallMethod(const Expr& call, std::vector<Value>& args) {
    if (call.text == "clipart" && args.size() == 1 && args[0].kind == ValueKind::Clipart) {
        // Clip art whose file could not be loaded was left out with a warning: it draws nothing.
        if (!args[0].clipart) {
            return Value::Gob(CheckGob(RD_empty(), call.line));
        }
        return Value::Gob(CheckGob(RD_clipart_gob(args[0].clipart.get()), call.line));
    }
    throw ScriptFailure(call.line, std::string(KindName(args[0].kind)) + " has no method " +
                                       call.text + " taking " + std::to_string(args.size() - 1) +
                                       " arguments");
}

} // namespace rendara::script
