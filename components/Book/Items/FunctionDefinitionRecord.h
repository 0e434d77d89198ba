#pragma once

#include "PersistentStorage/Persistent.h"

#include <cstddef>
#include <string>
#include <string_view>

// One named function definition of a book's name table: the name, folded to lower case so that
// lookups ignore letter case, and the definition's text as the file reader assembled it.
//
// Stored form (versioned by the table, version 0.0): the name (string; a longer one is cut to
// UT_ReadStringLimit bytes), then the text as a counted string of at most kMaxTextBytes.
class FunctionDefinitionRecord : public PersistentObject {
public:
    // Far beyond any definition file; a longer stored length is damage.
    static constexpr size_t kMaxTextBytes = size_t{16} << 20;

    FunctionDefinitionRecord() = default;
    // Folds the name with FoldFunctionName.
    FunctionDefinitionRecord(std::string_view name, std::string_view text);

    // The record's interface: its name and its text.
    virtual const std::string& GetName() const { return name_; }
    // How a name table of records folds the names it is asked for.
    static std::string FoldName(std::string_view name);
    virtual const std::string& GetText() const { return text_; }

    // Changes the record only when both strings were read; the name read is folded too.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in) override;
    // Fails for a text longer than kMaxTextBytes, which could not be read back.
    [[nodiscard]] UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

private:
    std::string name_;
    std::string text_;
};

// The case folding of function names, for the records and for every name looked up among them:
// ASCII letters to lower case, whatever the locale; other bytes (UTF-8 sequences included)
// unchanged.
std::string FoldFunctionName(std::string_view name);
