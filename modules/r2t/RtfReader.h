#pragma once

#include "r2t/ControlWordTable.h"
#include "r2t/RtfInput.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The RTF reader: turns an RTF byte stream into tokens and hands each token to callbacks. It
// reads the font table, colour table and style sheet into lists of its own and skips a few
// destinations; everything else is left to the callbacks its user installs. One input is read
// at a time; TheRtfReader() is the process's reader.

namespace RtfClass {
inline constexpr int32_t None = -1; // before the first token of an input
inline constexpr int32_t Unknown = 0;
inline constexpr int32_t Group = 1;
inline constexpr int32_t Text = 2;
inline constexpr int32_t Control = 3;
inline constexpr int32_t EndOfInput = 4;
inline constexpr int32_t Count = 5;
} // namespace RtfClass

namespace RtfGroup {
inline constexpr int32_t Open = 0;
inline constexpr int32_t Close = 1;
} // namespace RtfGroup

namespace RtfErrorSeverity {
inline constexpr int32_t Memory = 1;
inline constexpr int32_t MalformedInput = 2;
inline constexpr int32_t CharsetMap = 3;
inline constexpr int32_t TokenStack = 4;
} // namespace RtfErrorSeverity

namespace RtfCharsetMap {
inline constexpr int32_t General = 0;
inline constexpr int32_t Symbol = 1;
} // namespace RtfCharsetMap

// Token text, names and messages are bounded by buffers of this size (the last byte ends them);
// longer ones are cut.
inline constexpr size_t kRtfBufferSize = 1024;
// The parameter of a control word that has none.
inline constexpr int32_t kRtfNoParam = -1000000;
// Groups an input may nest: the depth of the character-set stack. Documents of other writers
// nest tables, fields, shapes and their properties a few dozen groups deep; the bound keeps
// what a hostile file can make the reader and its importers hold small.
inline constexpr int32_t kRtfMaxGroupDepth = 1000;

struct RtfToken {
    int32_t tokenClass = RtfClass::None;
    int32_t major = 0;
    int32_t minor = 0;
    int32_t param = kRtfNoParam;
    std::array<char, kRtfBufferSize> text{};
    size_t length = 0;

    std::string_view Text() const { return {text.data(), length}; }
    // The letters of a control word ("u" of "\u8364"), also of one the table lacks; empty for
    // other tokens.
    std::string_view Word() const;
    // "\uN", a character by its UTF-16 value, which the table lacks.
    bool IsUnicodeCharacter() const {
        return tokenClass == RtfClass::Unknown && param != kRtfNoParam && Word() == "u";
    }
    // "\ucN", the count of fallback characters after each "\uN".
    bool IsUnicodeFallbackCount() const {
        return tokenClass == RtfClass::Unknown && param != kRtfNoParam && Word() == "uc";
    }
    bool Is(int32_t cls, int32_t maj) const { return tokenClass == cls && major == maj; }
    bool Is(int32_t cls, int32_t maj, int32_t min) const { return Is(cls, maj) && minor == min; }
};

// Font and style names are read as characters: bytes through Windows-1252 (the code page of
// "ansi" documents), "\uN" as its UTF-16 unit.
struct RtfFontEntry {
    std::optional<std::u16string> name;
    int32_t number = -1;
    int32_t family = 0;
    int32_t charset = 0;
    int32_t pitch = 0;
    int32_t type = 0;
    int32_t codePage = 0;
};

struct RtfColourEntry {
    int32_t index = 0;
    int32_t red = -1;
    int32_t green = -1;
    int32_t blue = -1;
};

struct RtfStyleElement {
    int32_t tokenClass = 0;
    int32_t major = 0;
    int32_t minor = 0;
    int32_t param = kRtfNoParam;
    std::string text;
};

namespace RtfStyleKind {
inline constexpr int32_t Paragraph = 0;
inline constexpr int32_t Character = 1;
inline constexpr int32_t Section = 2;
} // namespace RtfStyleKind

struct RtfStyleEntry {
    static constexpr int32_t kNoBase = 222;

    std::optional<std::u16string> name;
    int32_t kind = RtfStyleKind::Paragraph;
    bool additive = false;
    int32_t number = -1;
    int32_t basedOn = kNoBase;
    int32_t next = -1;
    std::vector<RtfStyleElement> elements;
};

// What stops the reader: thrown after the error hook has seen the message (unless the hook
// throws first). The reader does not go on after an error.
class RtfReaderFailure : public std::runtime_error {
public:
    RtfReaderFailure(int32_t severity, const std::string& message)
        : std::runtime_error(message), severity_(severity) {}
    int32_t Severity() const { return severity_; }

private:
    int32_t severity_;
};

class RtfReader {
public:
    using Callback = std::function<void(RtfReader&)>;
    using MessageHook = std::function<void(const std::string& message)>;
    using LibraryFileOpener = std::function<std::unique_ptr<RtfInput>(const std::string& name)>;

    RtfReader();
    RtfReader(const RtfReader&) = delete;
    RtfReader& operator=(const RtfReader&) = delete;

    // The input to read from its start; borrowed, it must outlive the reading.
    void SetInput(RtfInput* input) { input_ = input; }
    // Prepares for a new input: callbacks cleared and the table readers installed, the tables
    // emptied, token and character-set state back to the start. The warning and error hooks
    // and the library-file opener stay.
    void ResetReaderState();

    void SetClassCallback(int32_t tokenClass, Callback callback);
    Callback ClassCallback(int32_t tokenClass) const;
    void SetDestinationReader(int32_t minor, Callback reader);
    Callback DestinationReader(int32_t minor) const;
    // Called with every token NextSignificantToken reads, before it is looked at.
    void SetReadHook(Callback hook) { readHook_ = std::move(hook); }
    void SetWarningHook(MessageHook hook) { warningHook_ = std::move(hook); }
    // The hook sees each error message; the reader then throws RtfReaderFailure.
    void SetErrorHook(MessageHook hook) { errorHook_ = std::move(hook); }
    // Opens the character-set map files; OpenReaderLibraryFile by default.
    void SetLibraryFileOpener(LibraryFileOpener opener) {
        opener_ = std::move(opener);
        mapsRead_.clear();
    }

    int32_t LastErrorSeverity() const { return lastSeverity_; }
    const std::string& LastErrorMessage() const { return lastMessage_; }

    // Checks the signature and routes every token to the end of the input.
    void ParseRtfDocument();
    // The next token that is not a NUL, LF or CR character; returns its class.
    int32_t NextSignificantToken();
    // The next raw token (the pushed-back one if any); returns its class.
    int32_t RTFGetToken();
    // Pushes the current token back; only one token can wait.
    void UngetToken();
    // Hands the current token to its destination reader or class callback.
    void RouteToken();
    // Reads and drops tokens until the open group closes.
    void SkipGroup();

    const RtfToken& Token() const { return token_; }
    // The fallback characters that follow a "\uN" for readers without it: the count of the
    // last "\ucN" in the open groups, 1 when none gave one.
    int32_t UnicodeFallbackCount() const { return fallbackCount_; }
    int64_t Line() const { return line_; }
    int32_t Position() const { return position_; }

    // The lists of the current input, newest first. The number -1 finds the newest entry.
    const std::deque<RtfFontEntry>& Fonts() const { return fonts_; }
    const std::deque<RtfColourEntry>& Colours() const { return colours_; }
    const std::deque<RtfStyleEntry>& Styles() const { return styles_; }
    const RtfFontEntry* FindFontEntry(int32_t number) const;
    const RtfStyleEntry* FindStyleEntry(int32_t number) const;

    // The destination readers that ResetReaderState installs.
    void ReadFontTbl();
    void ReadColorTbl();
    void ReadStyleSheet();
    void SkipDestination();

    // Character-set maps. Reads a map file into the general or the symbol map; false when the
    // map number is neither or the file cannot be opened. Bad lines are errors.
    bool RTFReadCharSetMap(const std::string& fileName, int32_t which);
    // Loads both maps of the character set of the current control word.
    void LoadCharsetMaps();
    // The standard character index of a byte under the selected map.
    int32_t MapTextChar(int32_t byte);
    void SelectCharsetMap(int32_t which);
    int32_t SelectedCharsetMap() const { return selectedMap_; }
    void ResetCharsetState();

    void ReaderWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    [[noreturn]] void ReaderError(int32_t severity, const char* format, ...)
        __attribute__((format(printf, 3, 4)));

private:
    static constexpr int kNoChar = -1;

    int ReadInputChar();
    int ReadRawByte();
    bool AppendText(int c);
    void LexToken();
    void LexEscape();
    void LexControlWord();
    void SkipBinaryData(int32_t count);
    void FollowCharset();
    bool IsTextChar(char c) const { return token_.Is(RtfClass::Text, c); }
    bool IsNameToken() const {
        return (token_.tokenClass == RtfClass::Text && token_.major != ';') ||
               token_.IsUnicodeCharacter();
    }
    void CollectName(std::u16string& name, bool dropLeadingSpaces);
    void ReadFontEntry(bool braced);
    using CharsetMapEntries = std::array<int32_t, 256>;
    bool ReadMapFileLine(RtfInput& file, const std::string& fileName,
                         std::array<char, kRtfBufferSize>& line);
    void ReadMapLine(char* line, CharsetMapEntries& map);
    void CloseStyleEntry(RtfStyleEntry& entry);

    RtfInput* input_ = nullptr;
    RtfToken token_;
    RtfToken pushedToken_;
    int pushedChar_ = kNoChar;
    int previousChar_ = kNoChar;
    bool lastCharAppended_ = false;
    int64_t line_ = 0;
    int32_t position_ = 0;

    std::deque<RtfFontEntry> fonts_;
    std::deque<RtfColourEntry> colours_;
    std::deque<RtfStyleEntry> styles_;

    std::array<Callback, RtfClass::Count> classCallbacks_;
    std::array<Callback, RtfDestination::Count> destinationReaders_;
    Callback readHook_;
    MessageHook warningHook_;
    MessageHook errorHook_;
    int32_t lastSeverity_ = 0;
    std::string lastMessage_;
    LibraryFileOpener opener_;

    std::array<CharsetMapEntries, 2> maps_{};
    // The map files read for the current input, by name: a document that names its character
    // set again and again reads each file once.
    std::map<std::string, CharsetMapEntries> mapsRead_;
    std::array<bool, 2> mapLoaded_{};
    int32_t selectedMap_ = RtfCharsetMap::General;
    bool loadOnCharsetWord_ = true;
    bool followFontsAndGroups_ = true;
    int32_t fallbackCount_ = 1;
    // What a group's end brings back: the map and the "\uc" count in force when it opened.
    struct GroupState {
        int32_t map;
        int32_t fallbackCount;
    };
    std::array<GroupState, kRtfMaxGroupDepth> charsetStack_{};
    int32_t charsetDepth_ = 0;
};

// The process's reader.
RtfReader& TheRtfReader();
