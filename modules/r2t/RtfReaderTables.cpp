// The destination readers for the document's font table, colour table and style sheet, and
// the one that skips a destination.

#include "r2t/ControlWordTable.h"
#include "r2t/RtfReader.h"

#include "Utility/UT_Windows1252.h"

namespace {

// Messages start with the name of the reader that raised them; CloseStyleEntry reports under the
// style sheet's name as well.
constexpr const char* kFontTable = "ReadFontTbl";
constexpr const char* kColourTable = "ReadColorTbl";
constexpr const char* kStyleSheet = "ReadStyleSheet";

// How the entries of a font table are written: Plain is "\f0\froman Times;\f1\fswiss Arial;",
// Braced puts each entry in a group, as in "{\f0\froman Times;}{\f1\fswiss Arial;}". ReadFontTbl
// settles it at the first entry and keeps it for the rest of the table.
enum class FontTableFormat { Undecided, Plain, Braced };

} // namespace

// Appends the characters of a name up to the next ";" (left as the current token), cut to the
// buffer size: bytes through Windows-1252, "\uN" as its unit with the fallback characters after
// it skipped. A ";" always ends the name, so an entry never reads past its end.
void RtfReader::CollectName(std::u16string& name, bool dropLeadingSpaces) {
    int32_t fallback = 0;
    for (; IsNameToken() || token_.IsUnicodeFallbackCount(); NextSignificantToken()) {
        char16_t c;
        if (token_.IsUnicodeFallbackCount()) {
            continue; // the reader keeps the count
        }
        if (token_.IsUnicodeCharacter()) {
            // RTF writes units above 32767 as negative numbers; the mask brings them back, so
            // -3913 becomes 61623 (0xF0B7).
            c = static_cast<char16_t>(token_.param & 0xFFFF);
            fallback = fallbackCount_;
        } else if (fallback > 0) {
            --fallback;
            continue;
        } else {
            c = DecodeWindows1252(static_cast<uint8_t>(token_.major));
        }
        const bool dropped = dropLeadingSpaces && name.empty() && c == u' ';
        // A name holds at most kRtfBufferSize - 1 units. Characters beyond that are still read,
        // only not stored, so the loop goes on to the token that ends the name.
        if (!dropped && name.size() + 1 < kRtfBufferSize) {
            name += c;
        }
    }
}

// Expects the entry's first token to be current: the "{" of a braced entry, or the font number of
// the first plain one. It finishes on the entry's last token, "}" or ";", because ReadFontTbl
// moves on before it looks at the next entry.
void RtfReader::ReadFontEntry(bool braced) {
    if (braced) {
        if (!token_.Is(RtfClass::Group, RtfGroup::Open)) {
            ReaderError(RtfErrorSeverity::MalformedInput, "%s: missing \"{\"", kFontTable);
        }
        NextSignificantToken();
    }
    // Entries go in at the front, so fonts_ runs from the newest font to the oldest, and front()
    // is the entry being filled.
    fonts_.emplace_front();
    RtfFontEntry& font = fonts_.front();
    while (!IsTextChar(';') && token_.tokenClass != RtfClass::EndOfInput) {
        if (token_.tokenClass == RtfClass::Control) {
            switch (token_.major) {
            case RtfMajor::FontFamily:
                font.family = token_.minor;
                break;
            case RtfMajor::CharacterAttribute:
                // Other character attributes in an entry are passed over without a warning.
                if (token_.minor == kFontNumberMinor) {
                    font.number = token_.param;
                }
                break;
            case RtfMajor::FontAttribute:
                switch (token_.minor) {
                case RtfFontWord::Charset:
                    font.charset = token_.param;
                    break;
                case RtfFontWord::Pitch:
                    font.pitch = token_.param;
                    break;
                case RtfFontWord::CodePage:
                    font.codePage = token_.param;
                    break;
                default:
                    // Every font attribute that is not a charset, pitch or code page ends up in
                    // the type field.
                    font.type = token_.param;
                    break;
                }
                break;
            default:
                ReaderWarning("%s: unknown token \"%s\"\n", kFontTable,
                              std::string(token_.Text()).c_str());
                break;
            }
        } else if (token_.Is(RtfClass::Group, RtfGroup::Open)) {
            SkipGroup();
        } else if (IsNameToken()) {
            // A name broken by a group (an alternative name, say) goes on after it.
            CollectName(font.name.emplace(font.name.value_or(u"")), false);
            // CollectName has already moved to the first token after the name. Reading another
            // here would step over the ";" and run on into the next entry.
            continue;
        } else {
            ReaderWarning("%s: unknown token \"%s\"\n", kFontTable,
                          std::string(token_.Text()).c_str());
        }
        NextSignificantToken();
    }
    // A braced entry must close directly after its ";". The "}" has to be consumed here, or
    // ReadFontTbl would take it for the end of the whole table.
    if (braced) {
        NextSignificantToken();
        if (!token_.Is(RtfClass::Group, RtfGroup::Close)) {
            ReaderError(RtfErrorSeverity::MalformedInput, "%s: missing \"}\"", kFontTable);
        }
    }
}

// Reads entries until the "}" of the table itself. The braces of single entries are taken by
// ReadFontEntry, so a "}" seen at the top of this loop can only be the table's.
void RtfReader::ReadFontTbl() {
    FontTableFormat format = FontTableFormat::Undecided;
    bool readEntry = false;
    for (;;) {
        NextSignificantToken();
        // The end of the input also ends a table; a table of plain entries would otherwise
        // start new entries at the end for ever.
        if (token_.Is(RtfClass::Group, RtfGroup::Close) ||
            token_.tokenClass == RtfClass::EndOfInput) {
            break;
        }
        if (format == FontTableFormat::Undecided) {
            if (token_.Is(RtfClass::Control, RtfMajor::CharacterAttribute, kFontNumberMinor)) {
                format = FontTableFormat::Plain;
            } else if (token_.Is(RtfClass::Group, RtfGroup::Open)) {
                format = FontTableFormat::Braced;
            } else {
                ReaderError(RtfErrorSeverity::MalformedInput, "%s: Cannot determine format",
                            kFontTable);
            }
        }
        ReadFontEntry(format == FontTableFormat::Braced);
        readEntry = true;
    }
    // Without readEntry, front() would be called on a list that may be empty when the table has no
    // entries. A number of -1 means that no font number was read for the entry.
    if (readEntry && fonts_.front().number == -1) {
        ReaderError(RtfErrorSeverity::MalformedInput, "%s: missing font number", kFontTable);
    }
    // The token that ended the table was read here, so it is handed on for the reader to handle as
    // usual.
    RouteToken();
}

// Each ";" closes one entry, and entries are numbered from 0 as they come.
// "\colortbl;\red255\green0\blue0;" gives entry 0 with all components at -1, then entry 1 with
// 255, 0, 0.
void RtfReader::ReadColorTbl() {
    int32_t index = 0;
    for (;;) {
        NextSignificantToken();
        if (token_.Is(RtfClass::Group, RtfGroup::Close)) {
            RouteToken();
            return;
        }
        // An entry with no components keeps its three -1 values, which sets it apart from black,
        // written as 0, 0, 0.
        colours_.push_front(RtfColourEntry{index++, -1, -1, -1});
        RtfColourEntry& colour = colours_.front();
        // Components may come in any order and may be left out; one that is repeated takes its
        // last value.
        while (token_.Is(RtfClass::Control, RtfMajor::ColourComponent)) {
            (token_.minor == 0   ? colour.red
             : token_.minor == 1 ? colour.green
                                 : colour.blue) = token_.param;
            NextSignificantToken();
        }
        if (!IsTextChar(';')) {
            ReaderError(RtfErrorSeverity::MalformedInput, "%s: malformed entry", kColourTable);
        }
    }
}

// Reads entries such as "{\s1\sbasedon0 heading 1;}". The inner loop gathers the parts up to the
// ";", then CloseStyleEntry takes the "}" and fills in what the entry left out.
void RtfReader::ReadStyleSheet() {
    for (;;) {
        NextSignificantToken();
        if (token_.Is(RtfClass::Group, RtfGroup::Close)) {
            RouteToken();
            return;
        }
        styles_.emplace_front();
        RtfStyleEntry& style = styles_.front();
        if (!token_.Is(RtfClass::Group, RtfGroup::Open)) {
            ReaderError(RtfErrorSeverity::MalformedInput, "%s: missing \"{\"", kStyleSheet);
        }
        for (;;) {
            NextSignificantToken();
            if (token_.tokenClass == RtfClass::EndOfInput || IsTextChar(';')) {
                break;
            }
            if (IsNameToken()) {
                CollectName(style.name.emplace(), true);
                // The ";" ends the entry; any other token that ended the name is dropped.
                if (IsTextChar(';')) {
                    // The inner loop starts by reading a token, so the ";" is put back for it to
                    // find; otherwise the loop would run past the end of the entry.
                    UngetToken();
                }
            } else if (token_.tokenClass == RtfClass::Control) {
                if (token_.Is(RtfClass::Control, RtfMajor::SpecialCharacter,
                              RtfSpecial::OptionalDestination)) {
                    // "\*" only marks the group as optional, as in "{\*\cs10 \additive Name;}", so
                    // it is not kept as part of the style.
                    continue;
                }
                // The control word that carries the style's number also tells its kind: paragraph,
                // character or section.
                if (token_.Is(RtfClass::Control, RtfMajor::ParagraphAttribute,
                              kParagraphStyleMinor)) {
                    style.kind = RtfStyleKind::Paragraph;
                    style.number = token_.param;
                } else if (token_.Is(RtfClass::Control, RtfMajor::CharacterAttribute,
                                     kCharacterStyleMinor)) {
                    style.kind = RtfStyleKind::Character;
                    style.number = token_.param;
                } else if (token_.Is(RtfClass::Control, RtfMajor::SectionAttribute,
                                     kSectionStyleMinor)) {
                    style.kind = RtfStyleKind::Section;
                    style.number = token_.param;
                } else if (token_.major == RtfMajor::StyleAttribute) {
                    if (token_.minor == RtfStyleWord::BasedOn) {
                        style.basedOn = token_.param;
                    } else if (token_.minor == RtfStyleWord::Additive) {
                        style.additive = true;
                    } else {
                        style.next = token_.param;
                    }
                } else {
                    // What is left is the style's formatting, kept in the order read. The text is
                    // copied into a string of its own because token_ changes with the next read.
                    style.elements.push_back(RtfStyleElement{token_.tokenClass, token_.major,
                                                             token_.minor, token_.param,
                                                             std::string(token_.Text())});
                }
            } else if (token_.Is(RtfClass::Group, RtfGroup::Open)) {
                SkipGroup();
            } else if (!token_.IsUnicodeFallbackCount()) {
                ReaderWarning("%s: unknown token \"%s\"\n", kStyleSheet,
                              std::string(token_.Text()).c_str());
            }
        }
        CloseStyleEntry(style);
    }
}

// Called with the entry's ";" as the current token, and leaves its "}" as the current one.
void RtfReader::CloseStyleEntry(RtfStyleEntry& style) {
    NextSignificantToken();
    if (!token_.Is(RtfClass::Group, RtfGroup::Close)) {
        ReaderError(RtfErrorSeverity::MalformedInput, "%s: missing \"}\"", kStyleSheet);
    }
    if (!style.name.has_value()) {
        ReaderError(RtfErrorSeverity::MalformedInput, "%s: missing style name", kStyleSheet);
    }
    // Only the default style may go without a number, and it gets 0. The test is on the start of
    // the name and minds case, so "Normal" and "Normal Table" pass but "normal" does not.
    if (style.number == -1) {
        if (!style.name->starts_with(u"Normal") && !style.name->starts_with(u"Standard")) {
            ReaderError(RtfErrorSeverity::MalformedInput, "%s: missing style number", kStyleSheet);
        }
        style.number = 0;
    }
    // A style that names no following style is followed by itself. This has to come after the
    // number is settled: "{Normal;}" gets number 0 and then next 0, where the other order would
    // leave next at -1.
    if (style.next == -1) {
        style.next = style.number;
    }
}

// The skipped group's contents are dropped, but the token SkipGroup stops on still goes through
// RouteToken, as at the end of the table readers.
void RtfReader::SkipDestination() {
    SkipGroup();
    RouteToken();
}
