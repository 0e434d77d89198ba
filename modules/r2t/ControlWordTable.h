#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The RTF control vocabulary: one fixed table of control words, each with the major number that
// groups it by kind and a minor number within the kind. Words compare byte for byte.

struct ControlWordEntry {
    int32_t major;
    int32_t minor;
    std::string_view word;
};

namespace RtfMajor {
inline constexpr int32_t Version = 0;
inline constexpr int32_t DefaultFont = 1;
inline constexpr int32_t CharacterSet = 2;
inline constexpr int32_t Destination = 3;
inline constexpr int32_t FontFamily = 4;
inline constexpr int32_t ColourComponent = 5;
inline constexpr int32_t SpecialCharacter = 6;
inline constexpr int32_t StyleAttribute = 7;
inline constexpr int32_t DocumentAttribute = 8;
inline constexpr int32_t SectionAttribute = 9;
inline constexpr int32_t TableAttribute = 10;
inline constexpr int32_t ParagraphAttribute = 11;
inline constexpr int32_t CharacterAttribute = 12;
inline constexpr int32_t PictureAttribute = 13;
inline constexpr int32_t BookmarkAttribute = 14;
inline constexpr int32_t GraphicSize = 15;
inline constexpr int32_t FieldAttribute = 16;
inline constexpr int32_t TocAttribute = 17;
inline constexpr int32_t PositionAttribute = 18;
inline constexpr int32_t ObjectAttribute = 19;
inline constexpr int32_t FootnoteAttribute = 20;
inline constexpr int32_t KeyCodeAttribute = 21;
inline constexpr int32_t AssociatedCharacterAttribute = 22;
inline constexpr int32_t FontAttribute = 23;
inline constexpr int32_t FileAttribute = 24;
inline constexpr int32_t FileSource = 25;
inline constexpr int32_t DrawingAttribute = 26;
inline constexpr int32_t IndexAttribute = 27;
} // namespace RtfMajor

// The minors the reader itself acts on.
namespace RtfDestination {
inline constexpr int32_t FontTable = 0;
inline constexpr int32_t ColourTable = 6;
inline constexpr int32_t StyleSheet = 7;
inline constexpr int32_t Info = 10;
inline constexpr int32_t Picture = 44;
inline constexpr int32_t Object = 45;
// Destination minors run from 0 to Count - 1.
inline constexpr int32_t Count = 74;
} // namespace RtfDestination

namespace RtfSpecial {
inline constexpr int32_t Par = 28;
inline constexpr int32_t Tab = 37;
inline constexpr int32_t OptionalDestination = 52; // "*"
} // namespace RtfSpecial

namespace RtfStyleWord {
inline constexpr int32_t Additive = 0;
inline constexpr int32_t BasedOn = 1;
inline constexpr int32_t Next = 2;
} // namespace RtfStyleWord

namespace RtfFontWord {
inline constexpr int32_t Charset = 0;
inline constexpr int32_t Pitch = 1;
inline constexpr int32_t CodePage = 2;
inline constexpr int32_t TypeNil = 3;
inline constexpr int32_t TypeTrueType = 4;
} // namespace RtfFontWord

inline constexpr int32_t kParagraphStyleMinor = 1;  // "s", paragraph attribute
inline constexpr int32_t kSectionStyleMinor = 4;    // "ds", section attribute
inline constexpr int32_t kFontNumberMinor = 10;     // "f", character attribute
inline constexpr int32_t kCharacterStyleMinor = 32; // "cs", character attribute
inline constexpr int32_t kBinaryDataMinor = 21;     // "bin", picture attribute

// The number of buckets of the lookup index.
inline constexpr size_t kControlWordBuckets = 997;

// Every row, grouped by major.
std::span<const ControlWordEntry> ControlWordTable();
// Builds the lookup index now rather than on the first lookup.
void BuildControlWordIndex();
// The row of the word, or null when the table lacks it.
const ControlWordEntry* LookupControlWord(std::string_view word);
