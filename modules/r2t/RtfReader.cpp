/*
 * Pulls bytes from the input, builds one token at a time in token_, maps text bytes through the
 * character-set maps and routes each token to a destination reader or a class callback.
 * ParseRtfDocument drives the loop, but the readers and callbacks it calls may pull further tokens
 * themselves, which replaces the current token and moves the shared position and group state.
 * ResetReaderState has to run before each new input, because pushed-back tokens, line counts and
 * the group stack otherwise carry over. Errors go through ReaderError, which ends in an exception.
 */
#include "r2t/RtfReader.h"

#include "r2t/ControlWordTable.h"
#include "r2t/RtfCharacters.h"
#include "r2t/RtfLibraryFiles.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace {

constexpr std::string_view kSignature = "{\\rtf";

std::string Format(const char* format, va_list args) {
    char buffer[kRtfBufferSize];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

// The entry with the number in a list of the newest first; -1 finds the newest.
template <class Entry>
const Entry* FindNumbered(const std::deque<Entry>& list, int32_t number) {
    if (number == -1) {
        return list.empty() ? nullptr : &list.front();
    }
    // When several entries share a number, the search from the front finds the newest. The pointer
    // goes into the list, so it must not be kept past ResetReaderState, which clears it.
    for (const Entry& entry : list) {
        if (entry.number == number) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

std::string_view RtfToken::Word() const {
    const std::string_view all = Text();
    // A letter must follow the backslash, so "\'e9" and "\*" give an empty word. The view points
    // into this token's text and changes with it.
    if (all.size() < 2 || all[0] != '\\' || !IsAsciiLetter(all[1])) {
        return {};
    }
    size_t end = 1;
    while (end < all.size() && IsAsciiLetter(all[end])) {
        ++end;
    }
    return all.substr(1, end - 1);
}

RtfReader::RtfReader() : opener_(OpenReaderLibraryFile) {}

RtfReader& TheRtfReader() {
    static RtfReader reader;
    return reader;
}

void RtfReader::ResetReaderState() {
    BuildControlWordIndex();
    // Callbacks set before this call are lost, so users install theirs after it.
    classCallbacks_.fill(nullptr);
    destinationReaders_.fill(nullptr);
    destinationReaders_[RtfDestination::FontTable] = [](RtfReader& r) { r.ReadFontTbl(); };
    destinationReaders_[RtfDestination::ColourTable] = [](RtfReader& r) { r.ReadColorTbl(); };
    destinationReaders_[RtfDestination::StyleSheet] = [](RtfReader& r) { r.ReadStyleSheet(); };
    for (int32_t skipped :
         {RtfDestination::Info, RtfDestination::Picture, RtfDestination::Object}) {
        destinationReaders_[skipped] = [](RtfReader& r) { r.SkipDestination(); };
    }
    readHook_ = nullptr;

    fonts_.clear();
    colours_.clear();
    styles_.clear();

    token_ = RtfToken{};
    pushedToken_ = RtfToken{};
    pushedChar_ = kNoChar;
    previousChar_ = kNoChar;
    lastCharAppended_ = false;
    line_ = 0;
    position_ = 0;
    ResetCharsetState();
    mapsRead_.clear();
    // An input that stopped inside open groups leaves entries on the stack; starting at zero keeps
    // them from counting against the next input.
    charsetDepth_ = 0;
    fallbackCount_ = 1;
    lastSeverity_ = 0;
    lastMessage_.clear();
}

void RtfReader::SetClassCallback(int32_t tokenClass, Callback callback) {
    if (tokenClass >= 0 && tokenClass < RtfClass::Count) {
        classCallbacks_[tokenClass] = std::move(callback);
    }
}

RtfReader::Callback RtfReader::ClassCallback(int32_t tokenClass) const {
    if (tokenClass >= 0 && tokenClass < RtfClass::Count) {
        return classCallbacks_[tokenClass];
    }
    return nullptr;
}

void RtfReader::SetDestinationReader(int32_t minor, Callback reader) {
    if (minor >= 0 && minor < RtfDestination::Count) {
        destinationReaders_[minor] = std::move(reader);
    }
}

RtfReader::Callback RtfReader::DestinationReader(int32_t minor) const {
    if (minor >= 0 && minor < RtfDestination::Count) {
        return destinationReaders_[minor];
    }
    return nullptr;
}

void RtfReader::ReaderWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = Format(format, args);
    va_end(args);
    if (warningHook_) {
        warningHook_(message);
    }
}

void RtfReader::ReaderError(int32_t severity, const char* format, ...) {
    lastSeverity_ = severity;
    va_list args;
    va_start(args, format);
    std::string message = Format(format, args);
    va_end(args);
    message += '\n';
    // Zero means that ReadRawByte has delivered nothing yet, so there is no token or place to
    // report.
    if (line_ > 0) {
        char where[kRtfBufferSize];
        std::snprintf(where, sizeof where,
                      "Last token read was \"%s\" near line %ld, position %d.\n",
                      std::string(token_.Text()).c_str(), static_cast<long>(line_), position_);
        message += where;
    }
    // Stored before the hook runs, because the hook may throw and the severity and message must be
    // readable even then.
    lastMessage_ = message;
    if (errorHook_) {
        errorHook_(message);
    }
    throw RtfReaderFailure(severity, message);
}

// Bytes are counted in lines and positions: a byte after a CR, a LF or a CR LF pair begins a
// new line; the LF of a pair belongs to the line its CR ended.
int RtfReader::ReadRawByte() {
    const int c = input_ != nullptr ? input_->ReadByte() : RtfInput::kEnd;
    if (c == RtfInput::kEnd) {
        return c;
    }
    if (line_ == 0) {
        line_ = 1;
        position_ = 1;
    } else if (previousChar_ == '\r' && c == '\n') {
        ++position_;
    } else if (previousChar_ == '\r' || previousChar_ == '\n') {
        ++line_;
        position_ = 1;
    } else if (position_ < std::numeric_limits<int32_t>::max()) {
        ++position_;
    }
    previousChar_ = c;
    return c;
}

bool RtfReader::AppendText(int c) {
    // At most 1023 characters are kept; later bytes are still consumed but left out of the text.
    // LexControlWord needs the flag to know whether its delimiter is in the text and has to be
    // taken off again.
    lastCharAppended_ = token_.length + 1 < kRtfBufferSize;
    if (lastCharAppended_) {
        token_.text[token_.length++] = static_cast<char>(c);
        token_.text[token_.length] = '\0';
    }
    return lastCharAppended_;
}

int RtfReader::ReadInputChar() {
    const int c = ReadRawByte();
    if (c != RtfInput::kEnd) {
        AppendText(c);
    }
    return c;
}

void RtfReader::LexToken() {
    // Unknown is the starting class, so whatever the lexer does not recognise comes out as Unknown
    // with its text kept.
    token_.tokenClass = RtfClass::Unknown;
    token_.major = 0;
    token_.minor = 0;
    token_.param = kRtfNoParam;
    token_.length = 0;
    token_.text[0] = '\0';

    int c;
    // The waiting character was counted by ReadRawByte when it was first read, so here it is just
    // added to the text.
    if (pushedChar_ != kNoChar) {
        c = pushedChar_;
        pushedChar_ = kNoChar;
        AppendText(c);
    } else {
        c = ReadInputChar();
    }
    if (c == RtfInput::kEnd) {
        token_.tokenClass = RtfClass::EndOfInput;
        return;
    }
    // A raw tab becomes the same control token as the special character Tab, so callbacks handle a
    // single form.
    if (c == '\t') {
        token_.tokenClass = RtfClass::Control;
        token_.major = RtfMajor::SpecialCharacter;
        token_.minor = RtfSpecial::Tab;
        return;
    }
    if (c == '{' || c == '}') {
        token_.tokenClass = RtfClass::Group;
        token_.major = c == '{' ? RtfGroup::Open : RtfGroup::Close;
        return;
    }
    if (c != '\\') {
        token_.tokenClass = RtfClass::Text;
        token_.major = c;
        return;
    }
    LexEscape();
}

// Entered with the backslash read: a control word, a hexadecimal character, an escaped
// character or a control symbol.
void RtfReader::LexEscape() {
    const int c = ReadInputChar();
    // A backslash at the very end stays an Unknown token; the end itself is reported by the next
    // call.
    if (c == RtfInput::kEnd) {
        return;
    }
    if (IsAsciiLetter(c)) {
        LexControlWord();
        return;
    }
    if (c == '\'') {
        // "\'e9" gives 14 * 16 + 9 = 233. A wrong first digit leaves the second unread, and the
        // end of the input counts as a wrong digit; either way the token stays Unknown.
        const int high = HexDigitValue(ReadInputChar());
        const int low = high < 0 ? -1 : HexDigitValue(ReadInputChar());
        if (low >= 0) {
            token_.tokenClass = RtfClass::Text;
            token_.major = high * 16 + low;
        }
        return;
    }
    if (c == ':' || c == '\\' || c == '{' || c == '}') {
        token_.tokenClass = RtfClass::Text;
        token_.major = c;
        return;
    }
    const char symbol = static_cast<char>(c);
    if (const ControlWordEntry* row = LookupControlWord(std::string_view(&symbol, 1))) {
        token_.tokenClass = RtfClass::Control;
        token_.major = row->major;
        token_.minor = row->minor;
    }
}

// Entered with the backslash and the first letter read.
void RtfReader::LexControlWord() {
    int c = ReadInputChar();
    while (IsAsciiLetter(c)) {
        c = ReadInputChar();
    }
    // The text holds the backslash, the letters and (when it was kept) the character after.
    const size_t letters = token_.length - 1 - (c != RtfInput::kEnd && lastCharAppended_ ? 1 : 0);
    if (const ControlWordEntry* row = LookupControlWord(token_.Text().substr(1, letters))) {
        token_.tokenClass = RtfClass::Control;
        token_.major = row->major;
        token_.minor = row->minor;
    }

    const bool negative = c == '-';
    // A minus sign without digits after it is consumed and stays in the text, and the parameter
    // remains kRtfNoParam.
    if (negative) {
        c = ReadInputChar();
    }
    if (IsDecimalDigit(c)) {
        // Digits beyond the 32-bit range saturate rather than wrap.
        constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
        int64_t value = 0;
        while (IsDecimalDigit(c)) {
            value = std::min(value * 10 + (c - '0'), limit);
            c = ReadInputChar();
        }
        // The limit is one above the largest positive value, so that -2147483648 can be reached:
        // 9999999999 becomes 2147483647 and -9999999999 becomes -2147483648.
        value = negative ? -value : std::min<int64_t>(value, limit - 1);
        token_.param = static_cast<int32_t>(value);
    }

    // The character that ended the word is not part of it and leaves the text. A space is dropped
    // as a delimiter; any other character waits in pushedChar_ to begin the next token, as the
    // brace does in "\b0{".
    if (c != RtfInput::kEnd) {
        if (lastCharAppended_) {
            token_.text[--token_.length] = '\0';
        }
        if (c != ' ') {
            pushedChar_ = c;
        }
    }
    // The data is skipped before the token is returned, so no caller can lex it by mistake. The
    // test for a positive count also rules out kRtfNoParam.
    if (token_.Is(RtfClass::Control, RtfMajor::PictureAttribute, kBinaryDataMinor) &&
        token_.param > 0) {
        SkipBinaryData(token_.param);
    }
}

// Binary data is taken byte for byte, so braces and backslashes inside it never count as
// RTF. A delimiter that was not a space is its first byte.
void RtfReader::SkipBinaryData(int32_t count) {
    if (pushedChar_ != kNoChar) {
        pushedChar_ = kNoChar;
        --count;
    }
    // ReadRawByte keeps the data out of the token text while lines and positions still advance.
    // Data shorter than its count ends at the end of the input.
    while (count > 0 && ReadRawByte() != RtfInput::kEnd) {
        --count;
    }
}

int32_t RtfReader::RTFGetToken() {
    // A pushed-back token already went through mapping and FollowCharset. Repeating that would
    // save or restore a group's state twice and unbalance the stack.
    if (pushedToken_.tokenClass >= 0) {
        token_ = pushedToken_;
        pushedToken_.tokenClass = RtfClass::None;
        return token_.tokenClass;
    }
    LexToken();
    if (token_.tokenClass == RtfClass::Text) {
        token_.minor = MapTextChar(token_.major);
    }
    FollowCharset();
    return token_.tokenClass;
}

// Keeps the state that follows the tokens: the character-set maps, and with the groups the
// selected map and the "\uc" count.
void RtfReader::FollowCharset() {
    if (loadOnCharsetWord_ && token_.Is(RtfClass::Control, RtfMajor::CharacterSet)) {
        LoadCharsetMaps();
        return;
    }
    if (!followFontsAndGroups_) {
        return;
    }
    if (token_.Is(RtfClass::Control, RtfMajor::CharacterAttribute, kFontNumberMinor)) {
        // The font must already be in the list, so the font table has to come before the text that
        // uses it. An unknown number keeps the current map.
        if (const RtfFontEntry* font = FindFontEntry(token_.param)) {
            const bool symbol = font->name.has_value() && font->name->starts_with(u"Symbol");
            SelectCharsetMap(symbol ? RtfCharsetMap::Symbol : RtfCharsetMap::General);
        }
    } else if (token_.Is(RtfClass::Group, RtfGroup::Open)) {
        // The stack has kRtfMaxGroupDepth elements, so this check must precede the store below.
        if (charsetDepth_ >= kRtfMaxGroupDepth) {
            ReaderError(RtfErrorSeverity::TokenStack, "_RTFGetToken: stack overflow");
        }
        charsetStack_[charsetDepth_++] = {selectedMap_, fallbackCount_};
    } else if (token_.Is(RtfClass::Group, RtfGroup::Close)) {
        if (charsetDepth_ <= 0) {
            ReaderError(RtfErrorSeverity::TokenStack, "_RTFGetToken: stack underflow");
        }
        const GroupState& outer = charsetStack_[--charsetDepth_];
        selectedMap_ = outer.map;
        fallbackCount_ = outer.fallbackCount;
    } else if (token_.IsUnicodeFallbackCount()) {
        // A negative count is taken as zero.
        fallbackCount_ = std::max(token_.param, 0);
    }
}

int32_t RtfReader::NextSignificantToken() {
    for (;;) {
        RTFGetToken();
        if (readHook_) {
            readHook_(*this);
        }
        // The test looks at the character code, so a line feed written as "\'0a" is dropped like a
        // raw one. The read hook has already seen it.
        const bool ignorable =
            token_.tokenClass == RtfClass::Text &&
            (token_.major == '\0' || token_.major == '\n' || token_.major == '\r');
        if (!ignorable) {
            return token_.tokenClass;
        }
    }
}

// The current token stays in token_ as well; the copy is delivered by the next RTFGetToken.
void RtfReader::UngetToken() {
    if (pushedToken_.tokenClass >= 0) {
        ReaderError(RtfErrorSeverity::TokenStack, "cannot unget two tokens");
    }
    if (token_.tokenClass < 0) {
        ReaderError(RtfErrorSeverity::TokenStack, "no token to unget");
    }
    pushedToken_ = token_;
}

void RtfReader::RouteToken() {
    // The class indexes classCallbacks_ below, and None is -1 before the first token is read.
    if (token_.tokenClass < 0 || token_.tokenClass >= RtfClass::Count) {
        ReaderError(RtfErrorSeverity::MalformedInput, "Unknown class %d: %s (reader malfunction)",
                    token_.tokenClass, std::string(token_.Text()).c_str());
    }
    if (token_.Is(RtfClass::Control, RtfMajor::Destination)) {
        // This is a copy of the installed function, so a reader may replace its own entry while it
        // runs. A destination without a reader falls through to the control callback.
        if (Callback reader = DestinationReader(token_.minor)) {
            reader(*this);
            return;
        }
    }
    // NextSignificantToken has dropped NUL, LF and CR, and raw tabs are control tokens, so the
    // control characters left are errors; "\'09" is one of them.
    if (token_.tokenClass == RtfClass::Text &&
        ((token_.major >= 1 && token_.major <= 31) || token_.major == 127)) {
        ReaderError(RtfErrorSeverity::MalformedInput, "Control character \\x%x found in text",
                    static_cast<unsigned>(token_.major));
    }
    if (const Callback& callback = classCallbacks_[token_.tokenClass]) {
        callback(*this);
    }
}

void RtfReader::SkipGroup() {
    // The opening brace of the group must already have been read, hence the depth of 1. On return
    // the matching closing brace is the current token and has not been routed, so a caller whose
    // callbacks count groups must route it.
    int64_t depth = 1;
    for (;;) {
        const int32_t cls = NextSignificantToken();
        if (cls == RtfClass::EndOfInput) {
            return;
        }
        if (token_.Is(RtfClass::Group, RtfGroup::Open)) {
            ++depth;
        } else if (token_.Is(RtfClass::Group, RtfGroup::Close)) {
            if (depth == 1) {
                return;
            }
            --depth;
        }
    }
}

void RtfReader::ParseRtfDocument() {
    std::string start;
    if (input_ != nullptr) {
        for (int c;
             start.size() < kSignature.size() && (c = input_->ReadByte()) != RtfInput::kEnd;) {
            // The signature is read straight from the input, so the line count and the token state
            // do not move.
            start += static_cast<char>(c);
        }
    }
    // A missing input leaves the start empty and fails here, before the pointer is used below.
    if (start != kSignature) {
        ReaderError(RtfErrorSeverity::MalformedInput, "Non-RTF file.");
    }
    input_->Rewind();
    // After the rewind the signature is lexed again as ordinary tokens and reaches the callbacks.
    // The end-of-input token stops the loop without being routed.
    while (NextSignificantToken() != RtfClass::EndOfInput) {
        RouteToken();
    }
}

const RtfFontEntry* RtfReader::FindFontEntry(int32_t number) const {
    return FindNumbered(fonts_, number);
}

const RtfStyleEntry* RtfReader::FindStyleEntry(int32_t number) const {
    return FindNumbered(styles_, number);
}
