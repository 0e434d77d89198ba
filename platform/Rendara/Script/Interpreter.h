#pragma once

// Runs a parsed script through the engine's calls, item by item as the parser hands them over:
// each statement makes the same RD_ calls that the direct device makes for the operation the
// statement stands for, so a page drawn by script and the same page drawn call by call come out
// alike. Variables live in scopes (the script, each page, each sub-page, each function call);
// the engine's graphic state and matrix stacks are tracked so that a sub-page, a page, a failed
// run or a clip-art body can never leave saves behind.

#include "Rendara/Rendara.h"
#include "Rendara/Script/Limits.h"
#include "Rendara/Script/Syntax.h"
#include "Rendara/Script/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rendara::script {

// Counters shared by a run and the clip-art runs nested inside it (through RD_clipart_gob), so
// that nesting cannot multiply the bounds.
struct RunBudget {
    std::uint64_t steps = 0;
    int evalDepth = 0;
    int runDepth = 0;
    // Array elements and variables alive now: each value costs about a hundred bytes, far more
    // than the script text that makes it, so these are what bound a run's memory.
    std::int64_t liveElements = 0;
    std::int64_t liveVariables = 0;
};

class Interpreter {
public:
    // sourceName: the script's file, whose folder relative paths are taken from; empty for a
    // script from memory (relative paths are then refused).
    Interpreter(const Limits& limits, std::string sourceName, RunBudget& budget);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // A whole script: each page is rendered when it closes.
    void RunDocument(std::string_view text);
    // A clip-art or page body: statements and sub-pages in the current graphic state; answers
    // what the body left in `page`.
    GobRef RunFragment(std::string_view text);

    // What the built-ins (Builtins.h) ask of the run.
    const Limits& GetLimits() const { return limits_; }
    RunBudget& Budget() { return budget_; }
    void SaveMatrix(int line);
    void SaveGc(int line);
    void RestoreMatrix(int line);
    void RestoreGc(int line);
    // The file a script names: a full path as given, a relative one from the script's folder.
    std::string ResolvePath(const std::string& path, int line) const;
    // The next data block holds the in-script file of this name.
    void ExpectLocalFile(std::string name) { pendingLocalFile_ = std::move(name); }
    // Something left out while the run goes on; the caller reads it with RD_warning.
    void Warn(int line, const std::string& what) const;

private:
    using Scope = std::unordered_map<std::string, Value>;
    enum class BlockKind { Page, Subpage, Fragment };
    struct Block {
        BlockKind kind;
        int matrixBase;
        int gcBase;
    };

    // Items and blocks (Interpreter.cpp).
    void RunItem(const Item& item);
    void Define(const Item& item);
    void BeginBlock(BlockKind kind);
    void EndBlockSaves();
    void OpenPageScope();
    RD_gob PageObject(int line);
    void Step(int line);

    // Statements and variables (InterpreterStatements.cpp).
    void Execute(const Stmt& stmt);
    void Store(const Stmt& stmt, Value value);
    Value* Lookup(const std::string& name);
    void PopScope();
    void CheckElements(int line) const;
    void Declare(const std::string& name, Value value, int line);

    // Expressions and calls (InterpreterExpressions.cpp).
    Value Evaluate(const Expr& expr);
    Value Compose(const Expr& expr);
    Value ArrayLiteral(const Expr& expr);
    Value StructLiteral(const Expr& expr);
    Value Call(const Expr& call);
    Value CallFunction(const Expr& call, std::vector<Value>& args);
    Value CallLeftOut(const Expr& call, std::vector<Value>& args);
    Value CallMethod(const Expr& call, std::vector<Value>& args);
    Value Index(const Expr& expr, const Value& array, const Value& index);

    const Limits& limits_;
    std::string sourceName_;
    RunBudget& budget_;

    std::vector<Scope> scopes_;
    // The scope of the running user function: inside a function body only its parameters and
    // locals are visible.
    Scope* functionScope_ = nullptr;
    int callDepth_ = 0;
    bool returning_ = false;
    Value returnValue_;

    std::map<std::string, std::shared_ptr<const FunctionDef>> functions_;
    std::size_t functionStatements_ = 0;
    // Definitions left out because their name is a built-in's, with their parameter counts: a
    // call that fits the definition and not the built-in stands for the definition.
    std::map<std::string, std::size_t> leftOutDefinitions_;
    std::vector<Block> blocks_;
    int matrixDepth_ = 0;
    int gcDepth_ = 0;

    std::string deviceName_;
    std::string deviceClassName_;
    bool documentOpen_ = false;
    // A load_local_file waiting for its data block, and the data blocks received.
    std::string pendingLocalFile_;
    std::map<std::string, std::vector<std::uint8_t>> localFiles_;
    std::size_t localFileBytes_ = 0;
};

} // namespace rendara::script
