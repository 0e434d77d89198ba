#pragma once

#include "Book/Items/FunctionDefinitionRecord.h"
#include "Book/Tables/NameTable.h"
#include "FileStorage/FileName.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The book's function definitions, by lower-cased name.
using FunctionDefinitionTable = NameTable<FunctionDefinitionRecord>;

// Reads a text file of function definitions in the engine's script language, one definition at
// a time. A definition is a header line ("extern", "static" or "auto", a blank, the name, then
// "(" and the parameters), a "{" line, body lines that begin with a blank or a tab, and a "}"
// line; empty lines are skipped, and body lines outside braces are ignored. Lines are read in
// pieces of at most kMaxLineChars characters, as the files were always read: the rest of a
// longer line is read as further lines. A CR before an LF is not part of a line.
class FunctionDefinitionReader {
public:
    enum State : int32_t {
        NotOpen = 0,
        Readable = 1,
        Empty = 2,
        AtEnd = 3,
    };
    enum class LineKind {
        Body,
        Opening,
        Closing,
        Header,
    };
    static constexpr size_t kMaxLineChars = 159;

    explicit FunctionDefinitionReader(const FileName& file);
    FunctionDefinitionReader(const FunctionDefinitionReader&) = delete;
    FunctionDefinitionReader& operator=(const FunctionDefinitionReader&) = delete;

    State Open(const FileName& file);
    State GetState() const { return state_; }
    const FileName& GetFileName() const { return file_; }

    // The next piece of a line with a line feed appended, or empty for an empty line; false
    // once the file is not readable or at its end.
    bool ReadLine(std::string& line);
    static LineKind ClassifyLine(std::string_view line);
    // The name of an accepted header (leading and trailing white space removed); empty when
    // the line is not one.
    static void ParseHeader(std::string_view line, std::string& name);
    // The next definition, or none at the end of the file or at the first line that breaks the
    // grammar (StopReason then says why).
    std::unique_ptr<FunctionDefinitionRecord> ReadDefinition();

    // The file line (from 1) on which each line of the last definition read begins.
    const std::vector<int>& DefinitionLines() const { return definitionLines_; }
    // Why the last ReadDefinition gave none before the end of the file, and the file line;
    // empty when it simply reached the end.
    const std::string& StopReason() const { return stopReason_; }
    int StopLine() const { return stopLine_; }

private:
    // Consumes an LF or a CR LF when one comes next.
    bool TakeLineEnd();
    std::unique_ptr<FunctionDefinitionRecord> Stop(std::string reason, int line);

    std::ifstream stream_;
    FileName file_;
    State state_ = NotOpen;
    int nextLine_ = 1;
    int lineNumber_ = 0;
    std::vector<int> definitionLines_;
    std::string stopReason_;
    int stopLine_ = 0;
};

// What loading a definition file did: whether the file was read (opened and not empty, so the
// table was cleared and filled), how many definitions were added, and one message for each
// definition refused or for the line that ended the loading, as "path:line: what".
struct DefinitionLoadReport {
    // More messages than this are counted in one last message.
    static constexpr size_t kMaxMessages = 100;

    bool read = false;
    size_t added = 0;
    std::vector<std::string> messages;
};

// Fills the table from the file. A file that cannot be opened or is empty leaves the table as
// it was; otherwise the table is cleared and every definition up to the end of the file, or up
// to the first line that breaks the file's grammar, is added (a later one of the same name
// replaces an earlier). A definition that the engine cannot parse is refused, so a broken file
// never reaches a page render; the definitions around it are kept.
DefinitionLoadReport LoadDefinitions(const FileName& file, FunctionDefinitionTable& definitions);
