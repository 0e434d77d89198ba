/*
 * Looks up named combinations among the book's function definitions. Lookup finds the record,
 * CalledName takes the callable name from the definition's first line, and IsIdentifier decides
 * whether that name can be used. The pointer handed out refers to an entry of found_, which the
 * table itself owns.
 */
#include "rd/BookCombinationTable.h"

#include "Book/Tables/FunctionDefinitionReader.h"

#include <algorithm>

namespace {

bool IsIdentifier(std::string_view name) {
    // Plain ASCII ranges keep the test independent of the locale.
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    const auto letterOrDigit = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
    return !name.empty() && letter(name.front()) &&
           std::all_of(name.begin(), name.end(), letterOrDigit);
}

// The name a definition gives itself: the last word before its parameters ("extern int
// blend(gob a, gob b)" is called "blend"); empty when that is no identifier.
std::string CalledName(std::string_view definition) {
    std::string header;
    FunctionDefinitionReader::ParseHeader(definition.substr(0, definition.find('\n')), header);
    const std::string_view words(header);
    const size_t blank = words.find_last_of(" \t");
    // With no blank in the header, the whole header is the name.
    const std::string_view last = blank == std::string_view::npos ? words : words.substr(blank + 1);
    return IsIdentifier(last) ? std::string(last) : std::string();
}

} // namespace

const CombinationFunction* BookCombinationTable::Lookup(std::string_view name) const {
    const FunctionDefinitionRecord* record = definitions_.Find(name);
    if (record == nullptr) {
        return nullptr;
    }
    std::string called = CalledName(record->GetText());
    if (called.empty()) {
        return nullptr;
    }
    // Map entries keep their address as others are added, so earlier answers stay valid; a
    // repeated lookup refills the same entry.
    CombinationFunction& function = found_[record->GetName()];
    function.name = std::move(called);
    function.definition = record->GetText();
    return &function;
}
