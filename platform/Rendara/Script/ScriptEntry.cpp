// The engine's script entry point: runs a script or a clip-art body through the interpreter and
// turns the first error into the caller's result.

#include "Rendara/ScriptParser.h"

#include "Rendara/Engine.h"
#include "Rendara/Script/Interpreter.h"
#include "Rendara/Script/Parser.h"
#include "Rendara/Script/ScriptFailure.h"

#include <algorithm>
#include <new>

namespace rendara {

namespace {

// The run in progress: clip art drawn inside a script (RD_clipart_gob) comes back here and
// shares its budget, so nesting cannot multiply the bounds.
script::RunBudget* activeBudget = nullptr;

class BudgetScope {
public:
    BudgetScope() : outer_(activeBudget) {
        budget_ = outer_ != nullptr ? outer_ : &own_;
        activeBudget = budget_;
        ++budget_->runDepth;
    }
    ~BudgetScope() {
        --budget_->runDepth;
        activeBudget = outer_;
    }
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;

    script::RunBudget& Budget() { return *budget_; }

private:
    script::RunBudget own_;
    script::RunBudget* outer_;
    script::RunBudget* budget_;
};

} // namespace

bool ParseScript(std::string_view text, const ParseOptions& options, ParseResult& result) {
    result = ParseResult{};
    script::Limits limits;
    // The caller may tighten the nesting bounds, never loosen them past what the stack allows.
    limits.maxExpressionDepth = std::clamp(options.maxNestingDepth, 1, limits.maxExpressionDepth);
    limits.maxCallDepth = std::clamp(options.maxCallDepth, 1, limits.maxCallDepth);
    BudgetScope scope;
    // Clip art drawn inside a script adds to the script's warnings; every other run starts
    // with none.
    if (scope.Budget().runDepth == 1) {
        StartWarnings();
    }
    try {
        if (text.size() > limits.maxScriptBytes) {
            throw script::ScriptFailure(0, "script is larger than " +
                                               std::to_string(limits.maxScriptBytes) + " bytes");
        }
        if (scope.Budget().runDepth > limits.maxClipartDepth + 1) {
            throw script::ScriptFailure(0, "clip art is nested more than " +
                                               std::to_string(limits.maxClipartDepth) + " deep");
        }
        script::Interpreter interpreter(limits, options.sourceName, scope.Budget());
        if (options.mode == ScriptMode::Fragment) {
            result.page = interpreter.RunFragment(text).Get();
        } else {
            interpreter.RunDocument(text);
        }
        return true;
    } catch (const script::ScriptFailure& failure) {
        result.page = nullptr;
        result.error = failure.what();
        result.line = failure.Line();
    } catch (const std::bad_alloc&) {
        result.page = nullptr;
        result.error = "out of memory";
        result.line = 0;
    }
    return false;
}

bool CheckDefinition(std::string_view text, ParseResult& result) {
    result = ParseResult{};
    const script::Limits limits;
    try {
        if (text.size() > limits.maxScriptBytes) {
            throw script::ScriptFailure(0, "definition is larger than " +
                                               std::to_string(limits.maxScriptBytes) + " bytes");
        }
        script::Parser parser(text, limits, script::SourceKind::Body);
        script::Item item;
        if (!parser.Next(item) || item.kind != script::ItemKind::Function) {
            throw script::ScriptFailure(std::max(item.line, 1), "expected a function definition");
        }
        if (parser.Next(item)) {
            throw script::ScriptFailure(item.line, "text follows the function definition");
        }
        return true;
    } catch (const script::ScriptFailure& failure) {
        result.error = failure.what();
        result.line = failure.Line();
    } catch (const std::bad_alloc&) {
        result.error = "out of memory";
        result.line = 0;
    }
    return false;
}

} // namespace rendara
