#include "tr/ImportRtfText.h"

#include "Text/Text.h"
#include "Utility/UT_Windows1252.h"
#include "r2t/RtfLibraryFiles.h"
#include "r2t/RtfReader.h"
#include "tr/RtfTextBuilder.h"
#include "tr/TR_TextTranslatorError.h"

#include <array>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace {

// Destinations whose text is not part of the document's running text. "pntext" is the number
// of a list item written out for readers without lists; "fldinst" is a field's instruction (a
// hyperlink's address, say): a field reads as its result.
constexpr std::array<std::string_view, 17> kSkippedDestinations = {
    "file",       "revtbl", "nextfile", "template",  "pnseclvl", "header",
    "footer",     "pntxta", "pntxtb",   "bkmkstart", "bkmkend",  "footnote",
    "annotation", "txe",    "rxe",      "pntext",    "fldinst"};
// The newer form of "pntext", a word the table lacks; its group is skipped the same way.
constexpr std::string_view kListTextWord = "listtext";

struct SpecialCharacter {
    std::string_view word;
    char16_t character;
};

// Special words that stand for a character; every other special word is dropped.
constexpr std::array<SpecialCharacter, 18> kSpecialCharacters = {{
    {"cell", u' '},
    {"~", u' '},
    {"row", u'\n'},
    {"par", u'\n'},
    {"\n", u'\n'},
    {"\r", u'\n'},
    {"sect", u'\n'},
    {"page", u'\n'},
    {"line", u'\n'},
    {"tab", u'\t'},
    {"_", u'-'},
    {"emdash", u'\u2014'},
    {"endash", u'\u2013'},
    {"bullet", u'\u2022'},
    {"lquote", u'\u2018'},
    {"rquote", u'\u2019'},
    {"ldblquote", u'\u201C'},
    {"rdblquote", u'\u201D'},
}};

std::set<int32_t> SkippedDestinationMinors() {
    std::set<int32_t> minors;
    for (std::string_view word : kSkippedDestinations) {
        if (const ControlWordEntry* row = LookupControlWord(word)) {
            minors.insert(row->minor);
        }
    }
    return minors;
}

std::map<int32_t, char16_t> SpecialCharacterMinors() {
    std::map<int32_t, char16_t> minors;
    for (const SpecialCharacter& special : kSpecialCharacters) {
        if (const ControlWordEntry* row = LookupControlWord(special.word)) {
            minors.emplace(row->minor, special.character);
        }
    }
    return minors;
}

// One import: the reader's callbacks and what they share.
class RtfImport {
public:
    explicit RtfImport(RtfReader& reader) : reader_(reader) {}

    void InstallCallbacks() {
        reader_.SetClassCallback(RtfClass::Unknown, [this](RtfReader&) { ImportUnknownWord(); });
        reader_.SetClassCallback(RtfClass::Text, [this](RtfReader&) { ImportTextChar(); });
        reader_.SetClassCallback(RtfClass::Control, [this](RtfReader&) { ImportControlWord(); });
        reader_.SetReadHook([this](RtfReader&) { TrackGroupDepth(); });
    }

    RtfTextBuilder& Builder() { return builder_; }

    // Ends the runs of groups deeper than `depth`, innermost first (-1: every run, at the end
    // of the document).
    void CloseRuns(int32_t depth) {
        while (!openRuns_.empty() && openRuns_.back().depth > depth) {
            builder_.AddCharacterStyleRun(openRuns_.back().style, openRuns_.back().start);
            openRuns_.pop_back();
        }
    }

private:
    // The paragraph style belongs to the group it is set in, like the "\uc" count the reader
    // keeps: a group's end brings back that of the group around it.
    void TrackGroupDepth() {
        const RtfToken& token = reader_.Token();
        if (token.Is(RtfClass::Group, RtfGroup::Open)) {
            ++depth_;
            outerStyles_.push_back(builder_.ParagraphStyle());
        } else if (token.Is(RtfClass::Group, RtfGroup::Close)) {
            --depth_;
            if (!outerStyles_.empty()) {
                builder_.SetParagraphStyle(outerStyles_.back());
                outerStyles_.pop_back();
            }
            pendingFallback_ = 0;
            CloseRuns(depth_);
        }
    }

    void AddChar(char16_t c) {
        if (pendingFallback_ > 0) {
            --pendingFallback_;
            return;
        }
        builder_.AddChar(c);
    }

    // Bytes are read as Windows-1252: documents declared "ansi" are written in it, and its
    // printable characters at 0x80-0x9F are what those bytes mean in practice.
    void ImportTextChar() {
        AddChar(DecodeWindows1252(static_cast<uint8_t>(reader_.Token().major)));
    }

    // "\uN" gives a character by its UTF-16 value (negative values count from 65536) and is
    // followed by "\ucN" fallback characters for readers that do not know it.
    void ImportUnknownWord() {
        const RtfToken& token = reader_.Token();
        if (token.Word() == kListTextWord) {
            reader_.SkipGroup();
        } else if (token.IsUnicodeCharacter()) {
            pendingFallback_ = 0;
            builder_.AddChar(static_cast<char16_t>(token.param & 0xFFFF));
            pendingFallback_ = reader_.UnicodeFallbackCount();
        }
    }

    void ImportControlWord() {
        const RtfToken& token = reader_.Token();
        switch (token.major) {
        case RtfMajor::Destination:
            if (skippedDestinations_.contains(token.minor)) {
                reader_.SkipGroup();
            }
            break;
        case RtfMajor::SpecialCharacter:
            if (token.minor == RtfSpecial::OptionalDestination) {
                ReadOptionalDestination();
            } else if (auto it = specialCharacters_.find(token.minor);
                       it != specialCharacters_.end()) {
                AddChar(it->second);
            }
            break;
        case RtfMajor::ParagraphAttribute:
            if (token.minor == kParagraphStyleMinor) {
                builder_.SetParagraphStyle(token.param);
            } else if (token.minor == pardMinor_) {
                builder_.SetParagraphStyle(0);
            }
            break;
        case RtfMajor::CharacterAttribute:
            if (token.minor == kCharacterStyleMinor) {
                ReadCharacterStyleGroup(token.param);
            }
            break;
        default:
            break;
        }
    }

    // "\*" marks a destination that a reader which does not know it skips whole: the program's
    // name, page styles, list tables and the like. The tables the reader reads and a field's
    // result are known; any other word after the mark is read as if it stood alone.
    void ReadOptionalDestination() {
        const RtfToken& token = reader_.Token();
        int32_t cls;
        do {
            cls = reader_.NextSignificantToken();
        } while (token.Is(RtfClass::Control, RtfMajor::SpecialCharacter,
                          RtfSpecial::OptionalDestination));
        const bool unknown =
            cls == RtfClass::Unknown ||
            (token.Is(RtfClass::Control, RtfMajor::Destination) &&
             reader_.DestinationReader(token.minor) == nullptr && token.minor != resultMinor_);
        if (unknown) {
            reader_.SkipGroup();
        } else if (cls != RtfClass::EndOfInput) {
            reader_.RouteToken();
        }
    }

    // "\csN" styles the rest of its group: the run is open until the group ends. Another "\csN"
    // in the same group ends the run and starts its own. Runs are kept on a list, never read
    // inside one another, so a deep nesting of groups costs no stack.
    void ReadCharacterStyleGroup(int32_t style) {
        if (!openRuns_.empty() && openRuns_.back().depth == depth_) {
            OpenRun& run = openRuns_.back();
            builder_.AddCharacterStyleRun(run.style, run.start);
            run = {style, builder_.Length(), depth_};
            return;
        }
        openRuns_.push_back({style, builder_.Length(), depth_});
    }

    RtfReader& reader_;
    RtfTextBuilder builder_;
    int32_t depth_ = 0;
    struct OpenRun {
        int32_t style;
        int32_t start;
        int32_t depth; // of the group the run ends with
    };
    // The character-style runs being read, innermost last.
    std::vector<OpenRun> openRuns_;
    // The paragraph styles the enclosing groups had in force when the groups inside them opened.
    std::vector<int32_t> outerStyles_;
    int32_t pendingFallback_ = 0;
    std::set<int32_t> skippedDestinations_ = SkippedDestinationMinors();
    std::map<int32_t, char16_t> specialCharacters_ = SpecialCharacterMinors();
    int32_t pardMinor_ = LookupControlWord("pard")->minor;
    int32_t resultMinor_ = LookupControlWord("fldrslt")->minor;
};

struct ReaderRelease {
    RtfReader& reader;
    ~ReaderRelease() {
        reader.SetInput(nullptr);
        reader.ResetReaderState();
    }
};

// The message of the last import error, kept until the next one.
std::string lastTranslatorMessage;

// The reader's error hook: every reader error, whatever its severity, ends the import.
[[noreturn]] void ThrowTranslatorError(const std::string& message) {
    lastTranslatorMessage = std::string(kTranslatorMessagePrefix) + message;
    throw TR_TextTranslatorError(TR_TextTranslatorError::ReadFailed);
}

// Warnings are dropped; errors end the import.
void BeginRtfImport(RtfReader& reader) {
    reader.SetWarningHook([](const std::string&) {});
    reader.SetErrorHook(ThrowTranslatorError);
}

// The runs still open end with the document and become the text's style references.
std::unique_ptr<Text> FinishRtfImport(RtfImport& import, const RtfReader& reader) {
    import.CloseRuns(-1);
    import.Builder().ApplyStyles(reader);
    return import.Builder().TakeText();
}

} // namespace

UT_TypedError ImportRtfText(std::istream& in, std::unique_ptr<Text>& text, std::string& message) {
    text.reset();
    message.clear();
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    RtfMemoryInput input(bytes);

    RtfReader& reader = TheRtfReader();
    reader.SetInput(&input);
    reader.SetLibraryFileOpener(OpenReaderLibraryFile);
    // Whatever ends the reading, the reader lets go of the input and of the callbacks, which
    // point into this import.
    const ReaderRelease release{reader};
    try {
        BeginRtfImport(reader);
        RtfImport import(reader);
        reader.ResetReaderState();
        import.InstallCallbacks();
        reader.ParseRtfDocument();
        text = FinishRtfImport(import, reader);
    } catch (const TR_TextTranslatorError& error) {
        message = lastTranslatorMessage;
        return error;
    }
    return UT_TypedError::Ok();
}
