/*
 * Loads script function definitions from a text file into a table, keeping those the script parser
 * accepts. The reader cuts the file into lines, sorts each by its first character alone and
 * gathers header, opening brace, indented body and closing brace into one record. LoadDefinitions
 * draws records until it gets null and has each one checked. A refused definition is reported and
 * skipped, while a break in the structure ends the loading. The reader keeps the line numbers and
 * the stop reason of its latest ReadDefinition call only, so they must be used before the next
 * one.
 */
#include "Book/Tables/FunctionDefinitionReader.h"

#include "Rendara/ScriptParser.h"

#include <algorithm>
#include <array>
#include <ios>

namespace {

// ParseHeader compares the text before the first space with these words exactly, so a tab after
// the word or a capital letter makes the line no header.
constexpr std::array<std::string_view, 3> kHeaderKeywords = {"extern", "static", "auto"};
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// The result is a view into the argument and lives only as long as that text. Once one character
// that is not white space is found, the search from the back must find one too, so the length is
// at least 1.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

} // namespace

// The result of Open is dropped here because it stays in the state, which the caller asks for
// before reading.
FunctionDefinitionReader::FunctionDefinitionReader(const FileName& file) : file_(file) {
    (void)Open(file_);
}

FunctionDefinitionReader::State FunctionDefinitionReader::Open(const FileName& file) {
    if (state_ != NotOpen) {
        stream_.close();
        state_ = NotOpen;
    }
    file_ = file;
    nextLine_ = 1;
    stream_.clear();
    // Binary mode keeps each carriage return as stored, so TakeLineEnd alone decides what ends a
    // line.
    stream_.open(file_.FullPath(), std::ios::in | std::ios::binary);
    if (stream_.good()) {
        // Peeking takes no byte, so it can tell an empty file from a readable one without losing
        // the first character. A file that fails to open leaves the state at NotOpen.
        state_ = stream_.peek() == std::ifstream::traits_type::eof() ? Empty : Readable;
    }
    return state_;
}

// Takes a line feed, or a carriage return followed by one, and counts the line. A carriage return
// on its own ends no line: it is put back and becomes part of the text.
bool FunctionDefinitionReader::TakeLineEnd() {
    const int next = stream_.peek();
    if (next == '\n') {
        stream_.get();
        ++nextLine_;
        return true;
    }
    if (next == '\r') {
        stream_.get();
        if (stream_.peek() == '\n') {
            stream_.get();
            ++nextLine_;
            return true;
        }
        // If the carriage return is the last byte of the file, the second peek sets the end flag.
        // It is cleared so that the byte put back can still be read.
        stream_.clear(stream_.rdstate() & ~std::ios::eofbit);
        stream_.unget();
    }
    return false;
}

// Gives a line without its own ending but with one line feed added, or an empty string for a blank
// line. A line longer than kMaxLineChars comes in pieces, which share one line number because the
// count moves on only at a line end.
bool FunctionDefinitionReader::ReadLine(std::string& line) {
    line.clear();
    if (state_ != Readable) {
        return false;
    }
    // The flag was set by an earlier call that ran into the end. A file ending in a line feed
    // therefore gives one more empty line before false, which ReadDefinition skips.
    if (stream_.eof()) {
        state_ = AtEnd;
        return false;
    }
    lineNumber_ = nextLine_;
    bool ended = false;
    while (line.size() < kMaxLineChars) {
        if (TakeLineEnd()) {
            ended = true;
            break;
        }
        const int c = stream_.get();
        if (c == std::ifstream::traits_type::eof()) {
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    // A line of exactly the piece's length ends with it, as a line that fits does.
    if (!ended && line.size() == kMaxLineChars) {
        (void)TakeLineEnd();
    }
    if (!line.empty()) {
        line.push_back('\n');
    }
    return true;
}

// Indentation decides: a closing brace in the first column ends the definition, while an indented
// one is part of the body.
FunctionDefinitionReader::LineKind FunctionDefinitionReader::ClassifyLine(std::string_view line) {
    const char first = line.empty() ? '\0' : line.front();
    switch (first) {
    case ' ':
    case '\t':
        return LineKind::Body;
    case '{':
        return LineKind::Opening;
    case '}':
        return LineKind::Closing;
    default:
        return LineKind::Header;
    }
}

// Leaves the name empty when the line is no header. For "static f (x)" the space is at 6 and the
// parenthesis at 9, so "f " is cut out and trimmed to "f".
void FunctionDefinitionReader::ParseHeader(std::string_view line, std::string& name) {
    name.clear();
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos ||
        std::find(kHeaderKeywords.begin(), kHeaderKeywords.end(), line.substr(0, blank)) ==
            kHeaderKeywords.end()) {
        return;
    }
    const size_t open = line.find('(');
    if (open == std::string_view::npos || open < blank) {
        return;
    }
    name = Trimmed(line.substr(blank + 1, open - blank - 1));
}

// Null alone does not tell a stop from the end of the file; the reason does, as it stays empty at
// an ordinary end.
std::unique_ptr<FunctionDefinitionRecord> FunctionDefinitionReader::Stop(std::string reason,
                                                                         int line) {
    stopReason_ = std::move(reason);
    stopLine_ = line;
    return nullptr;
}

std::unique_ptr<FunctionDefinitionRecord> FunctionDefinitionReader::ReadDefinition() {
    enum class Phase { WaitingForHeader, HeaderSeen, InBraces };
    Phase phase = Phase::WaitingForHeader;
    std::string name;
    std::string text;
    definitionLines_.clear();
    stopReason_.clear();
    stopLine_ = 0;
    std::string line;
    // Text and line numbers grow together, so line n of the text has its file line at index n - 1.
    auto append = [&] {
        text += line;
        definitionLines_.push_back(lineNumber_);
    };
    while (ReadLine(line)) {
        if (line.empty()) {
            continue;
        }
        // Checked before the line is added, so a text of exactly the limit still passes.
        if (text.size() + line.size() > FunctionDefinitionRecord::kMaxTextBytes) {
            return Stop("the definition of " + name + " is longer than " +
                            std::to_string(FunctionDefinitionRecord::kMaxTextBytes) + " bytes",
                        definitionLines_.front());
        }
        switch (ClassifyLine(line)) {
        case LineKind::Header:
            // Any line that starts with neither a blank, a tab nor a brace lands here, so an
            // unindented statement inside the braces also stops the reading.
            if (phase != Phase::WaitingForHeader) {
                return Stop("a header line inside the definition of " + name, lineNumber_);
            }
            ParseHeader(line, name);
            if (name.empty()) {
                return Stop("not a definition header", lineNumber_);
            }
            append();
            phase = Phase::HeaderSeen;
            break;
        case LineKind::Opening:
            if (phase != Phase::HeaderSeen) {
                return Stop("a { line outside a definition header", lineNumber_);
            }
            append();
            phase = Phase::InBraces;
            break;
        case LineKind::Body:
            // Indented lines outside the braces are dropped without an error. They leave gaps
            // between text lines and file lines, which is why each line's number is kept instead
            // of a single offset.
            if (phase == Phase::InBraces) {
                append();
            }
            break;
        case LineKind::Closing:
            if (phase != Phase::InBraces) {
                return Stop("a } line outside a definition", lineNumber_);
            }
            append();
            return std::make_unique<FunctionDefinitionRecord>(name, text);
        }
    }
    if (phase != Phase::WaitingForHeader) {
        return Stop("the definition of " + name + " is never closed", definitionLines_.front());
    }
    return nullptr;
}

namespace {

// Limits the report to kMaxMessages entries and counts the rest. Finish adds one closing entry
// beyond that limit, so it has to come after the last Add.
class Messages {
public:
    Messages(DefinitionLoadReport& report, std::string path)
        : report_(report), path_(std::move(path)) {}

    void Add(int line, std::string_view what) {
        if (report_.messages.size() == DefinitionLoadReport::kMaxMessages) {
            ++leftOut_;
            return;
        }
        report_.messages.push_back(path_ + ":" + std::to_string(line) + ": " + std::string(what));
    }
    void Finish() {
        if (leftOut_ > 0) {
            report_.messages.push_back(path_ + ": " + std::to_string(leftOut_) +
                                       " more messages left out");
        }
    }

private:
    DefinitionLoadReport& report_;
    std::string path_;
    size_t leftOut_ = 0;
};

// The file line of a line of the definition's text (counted from 1); the header's when the
// engine names no line.
int FileLineOf(const std::vector<int>& lines, int textLine) {
    if (textLine >= 1 && static_cast<size_t>(textLine) <= lines.size()) {
        return lines[static_cast<size_t>(textLine) - 1];
    }
    return lines.empty() ? 0 : lines.front();
}

} // namespace

DefinitionLoadReport LoadDefinitions(const FileName& file, FunctionDefinitionTable& definitions) {
    DefinitionLoadReport report;
    FunctionDefinitionReader reader(file);
    if (reader.GetState() != FunctionDefinitionReader::Readable) {
        return report;
    }
    report.read = true;
    // Cleared only once the file proved readable, so a missing or empty file leaves the former
    // definitions in place.
    definitions.Clear();
    Messages messages(report, file.FullPath());
    while (std::unique_ptr<FunctionDefinitionRecord> record = reader.ReadDefinition()) {
        rendara::ParseResult parsed;
        if (!rendara::CheckDefinition(record->GetText(), parsed)) {
            messages.Add(FileLineOf(reader.DefinitionLines(), parsed.line),
                         "the definition of " + record->GetName() + " is refused: " + parsed.error);
            continue;
        }
        (void)definitions.Add(std::move(record));
        ++report.added;
    }
    if (!reader.StopReason().empty()) {
        messages.Add(reader.StopLine(), reader.StopReason() + "; the loading ends here");
    }
    messages.Finish();
    return report;
}
