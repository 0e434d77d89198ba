#pragma once

#include "rd/FrameCombination.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

class FunctionDefinitionRecord;
template <class Entry>
class NameTable;
using FunctionDefinitionTable = NameTable<FunctionDefinitionRecord>;

// The book's function definitions as the page renderer's table of named combinations. A
// function is found by its name in any letter case, as the book files it, and is called by the
// name its definition's header gives it: the name a frame entry stores is never written into a
// script. A definition whose header names no identifier is not offered.
class BookCombinationTable : public CombinationTable {
public:
    // The table is borrowed and must outlive this.
    explicit BookCombinationTable(const FunctionDefinitionTable& definitions)
        : definitions_(definitions) {}

    const CombinationFunction* Lookup(std::string_view name) const override;

private:
    const FunctionDefinitionTable& definitions_;
    // What was looked up, by folded name: the renderer keeps the answer while it writes.
    mutable std::map<std::string, CombinationFunction, std::less<>> found_;
};
