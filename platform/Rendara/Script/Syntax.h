#pragma once

// The parsed form of a script: expressions, statements, function definitions and the block
// directives, each carrying the line it came from so that errors found while running can say
// where.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rendara::script {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
    Number,    // number
    String,    // text
    Name,      // text = the variable
    Call,      // text = the function (words joined by one blank), args
    Method,    // text = the method, args[0] = the object, further args
    Index,     // args[0] = the array, args[1] = the index
    Negate,    // args[0]
    Compose,   // op, args[0] op args[1]
    ArrayLit,  // args = the elements
    StructLit, // fields[i] = args[i]
};

enum class ComposeOp { In, Out, Over };

struct Expr {
    ExprKind kind = ExprKind::Number;
    int line = 0;
    double number = 0.0;
    std::string text;
    ComposeOp op = ComposeOp::Over;
    std::vector<ExprPtr> args;
    std::vector<std::string> fields;
};

enum class StmtKind {
    Declare,    // auto name = value;
    Assign,     // name = value;  name[index] = value;  (compose: ":=")
    Expression, // value;
    Return,     // return value;
};

struct Stmt {
    StmtKind kind = StmtKind::Expression;
    int line = 0;
    std::string name;
    ExprPtr index;
    bool compose = false;
    ExprPtr value;
};

// Function names match whatever their letter case: definitions and calls are compared by this.
inline std::string FunctionKey(std::string name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

struct FunctionDef {
    int line = 0;
    // Lower case, words joined by one blank: calls match it whatever their letter case.
    std::string name;
    std::vector<std::string> params;
    std::vector<Stmt> body;
};

enum class ItemKind {
    Statement,
    Function,
    Header,           // #!Rendara
    DeviceBegin,      // #[device name
    DeviceEnd,        // #]device
    DeviceClassBegin, // #[device-class name
    DeviceClassEnd,   // #]device-class
    DocumentBegin,    // #[document x0 y0 x1 y1
    DocumentEnd,      // #]document
    PageBegin,        // #[page [name]
    PageEnd,          // #]page
    SubpageBegin,     // #[subpage
    SubpageEnd,       // #]subpage
    Data,             // #hex n ... #end_data
};

// One top-level unit of a script, handed to the interpreter as soon as it is parsed.
struct Item {
    ItemKind kind = ItemKind::Statement;
    int line = 0;
    std::string name;
    double box[4] = {0, 0, 0, 0};
    Stmt statement;
    std::shared_ptr<const FunctionDef> function;
    std::vector<std::uint8_t> data;
};

} // namespace rendara::script
