#include "tr/ImportRtfText.h"

#include "Text/Text.h"
#include "Utility/UT_Windows1252.h"
#include "r2t/RtfLibraryFiles.h"
#include "r2t/RtfReader.h"
#include "tr/RtfTextBuilder.h"
#include "tr/TR_TextTranslatorError.h"

#include <array>
#include <cctype>
#include <iterator>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace {

// Destinations whose text is not part of the document's running text.
constexpr std::array<std::string_view, 15> kSkippedDestinations = {
    "file",   "revtbl",    "nextfile", "template", "pnseclvl",   "header", "footer", "pntxta",
    "pntxtb", "bkmkstart", "bkmkend",  "footnote", "annotation", "txe",    "rxe"};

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

// The letters of a control word the table lacks ("u" of "\u8364").
std::string_view WordOf(const RtfToken& token) {
    std::string_view text = token.Text();
    if (text.empty() || text[0] != '\\') {
        return {};
    }
    size_t end = 1;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    return text.substr(1, end - 1);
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

private:
    void TrackGroupDepth() {
        const RtfToken& token = reader_.Token();
        if (token.Is(RtfClass::Group, RtfGroup::Open)) {
            ++depth_;
            fallbackCounts_.push_back(fallbackCounts_.back());
        } else if (token.Is(RtfClass::Group, RtfGroup::Close)) {
            --depth_;
            if (fallbackCounts_.size() > 1) {
                fallbackCounts_.pop_back();
            }
            pendingFallback_ = 0;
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
        const std::string_view word = WordOf(token);
        if (token.param == kRtfNoParam) {
            return;
        }
        if (word == "uc") {
            fallbackCounts_.back() = std::max(token.param, 0);
        } else if (word == "u") {
            pendingFallback_ = 0;
            builder_.AddChar(static_cast<char16_t>(token.param & 0xFFFF));
            pendingFallback_ = fallbackCounts_.back();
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
            if (auto it = specialCharacters_.find(token.minor); it != specialCharacters_.end()) {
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

    // The rest of the group holding "\csN" is read here, so its text becomes the run.
    void ReadCharacterStyleGroup(int32_t style) {
        const int32_t start = builder_.Length();
        const int32_t depth = depth_;
        while (reader_.NextSignificantToken() != RtfClass::EndOfInput) {
            if (depth_ < depth) {
                break;
            }
            reader_.RouteToken();
        }
        builder_.AddCharacterStyleRun(style, start);
    }

    RtfReader& reader_;
    RtfTextBuilder builder_;
    int32_t depth_ = 0;
    std::vector<int32_t> fallbackCounts_{1};
    int32_t pendingFallback_ = 0;
    std::set<int32_t> skippedDestinations_ = SkippedDestinationMinors();
    std::map<int32_t, char16_t> specialCharacters_ = SpecialCharacterMinors();
    int32_t pardMinor_ = LookupControlWord("pard")->minor;
};

struct ReaderRelease {
    RtfReader& reader;
    ~ReaderRelease() {
        reader.SetInput(nullptr);
        reader.ResetReaderState();
    }
};

} // namespace

UT_TypedError ImportRtfText(std::istream& in, std::unique_ptr<Text>& text, std::string& message) {
    text.reset();
    message.clear();
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    RtfMemoryInput input(bytes);

    RtfReader& reader = TheRtfReader();
    reader.SetInput(&input);
    reader.SetLibraryFileOpener(OpenReaderLibraryFile);
    reader.SetWarningHook([](const std::string&) {});
    reader.SetErrorHook([](const std::string&) {});
    reader.ResetReaderState();

    RtfImport import(reader);
    import.InstallCallbacks();
    // Whatever ends the reading, the reader lets go of the input and of the callbacks, which
    // point into this import.
    const ReaderRelease release{reader};
    try {
        reader.ParseRtfDocument();
    } catch (const RtfReaderFailure& failure) {
        message = std::string(kTranslatorMessagePrefix) + failure.what();
        return TR_TextTranslatorError(TR_TextTranslatorError::ReadFailed);
    }
    import.Builder().ApplyStyles(reader);
    text = import.Builder().TakeText();
    return UT_TypedError::Ok();
}
