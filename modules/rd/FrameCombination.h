#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// How a child frame is combined with its parent when a page is drawn: by a plain composition
// (in, out or over) or by a named function that the book's definition file supplies.
class FrameCombination {
public:
    enum Mode : int32_t { In = 1, Out = 2 }; // any other mode composes "over"

    virtual ~FrameCombination() = default;
    virtual bool UsesNamedFunction() const = 0;
    virtual std::string FunctionName() const = 0;
    virtual int32_t GetMode() const = 0;
    // Told when the book has no function of its name: first the (empty) definition text, then 0.
    virtual void SetDefinitionText(std::string_view text) = 0;
    virtual void SetFound(int32_t found) = 0;
};

// A named combination function: its definition, written into the script before its first use.
struct CombinationFunction {
    std::string name;
    std::string definition;
};

// The book's table of named combination functions.
class CombinationTable {
public:
    virtual ~CombinationTable() = default;
    // The function of that name, or none.
    virtual const CombinationFunction* Lookup(std::string_view name) const = 0;
};
