#pragma once

#include "Utility/UT_Colour.h"
#include "Utility/UT_TypedError.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class Style;
class StyleAttributeList;
class StyleAttributeResolver;
class Text;
class TextPosition;

// The RTF attributes of one style of the text, and its number in the style sheet.
struct TR_RtfFormat {
    enum Kind : int32_t { Paragraph = 0, Character = 1 };

    Kind kind = Paragraph;
    int32_t number = 0;
    bool hasFont = false, hasColour = false, hasStrike = false, hasItalic = false,
         hasUnderline = false;
    bool hasWeight = false, hasSize = false, hasAlignment = false, hasLeftIndent = false;
    bool hasSpaceBefore = false, hasSpaceAfter = false;
    int32_t font = 0, colour = 0, strike = 0, italic = 0, underline = 0, weight = 0;
    double size = 0;
    uint16_t alignment = 0;
    double leftIndent = 0, spaceBefore = 0, spaceAfter = 0;
};

struct TR_RtfFontEntry {
    std::string name;
    uint16_t family = 7;
    friend bool operator==(const TR_RtfFontEntry&, const TR_RtfFontEntry&) = default;
};

// The fonts or colours of the styles, each value once, numbered by place from the first number.
template <typename Value, int32_t kFirstNumber>
class TR_RtfTable {
public:
    // The number of the value, appended when it is new.
    int32_t NumberOf(const Value& value) {
        const auto it = std::find(entries_.begin(), entries_.end(), value);
        const auto number = static_cast<int32_t>(it - entries_.begin()) + kFirstNumber;
        if (it == entries_.end()) {
            entries_.push_back(value);
        }
        return number;
    }
    const std::vector<Value>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }

private:
    std::vector<Value> entries_;
};

// Fonts (face, family) are numbered from 0.
using TR_RtfFontTable = TR_RtfTable<TR_RtfFontEntry, 0>;
// The colour table is written after an empty first entry, the reader's automatic colour, so
// colours are numbered from 1: "\plain" sets colour 0, and the text of a style without a colour
// must not take the first style's.
using TR_RtfColourTable = TR_RtfTable<UT_Colour, 1>;

// Style names to formats in 20 buckets chosen by the hash of the name; the style sheet is
// written bucket by bucket, each in the order its names came.
class TR_RtfStyleMap {
public:
    static constexpr size_t kBucketCount = 20;
    using Entry = std::pair<std::string, TR_RtfFormat>;

    // Replaces the format of a name already present.
    void Insert(const std::string& name, const TR_RtfFormat& format);
    const TR_RtfFormat* Find(const std::string& name) const;
    size_t Count() const { return count_; }
    const std::array<std::vector<Entry>, kBucketCount>& Buckets() const { return buckets_; }
    void Clear();

private:
    std::array<std::vector<Entry>, kBucketCount> buckets_;
    size_t count_ = 0;
};

// One export run of a text: collects the fonts, colours and formats of the styles of the
// text's style table, lets the format's writer write the document, and empties the tables
// whatever happened.
class TR_TextExporter {
public:
    virtual ~TR_TextExporter() = default;

    // OK when the whole document was written, else the status of the TR_TextTranslatorError
    // that stopped it (OutputFailed when the stream failed).
    [[nodiscard]] virtual UT_TypedError Export(Text& text, std::ostream& out);

protected:
    // Throws TR_TextTranslatorError when the document cannot be written.
    virtual void WriteDocument() = 0;
    void CollectStyles();
    void AddStyle(const Style& style, TR_RtfFormat::Kind kind);
    void ClearTables();

    Text* text_ = nullptr;
    std::ostream* out_ = nullptr;
    StyleAttributeList* styleList_ = nullptr;
    TR_RtfFontTable fonts_;
    TR_RtfColourTable colours_;
    TR_RtfStyleMap styles_;
};

// One RTF export of a text: a font table, a colour table and a style sheet, then the characters
// with paragraph headers and character-style groups where the resolver reports the styles
// changing. Characters are written in Windows-1252, and those the code page lacks as "\uN".
class TR_RtfExporter : public TR_TextExporter {
protected:
    void WriteDocument() override;

private:
    void WriteHeader();
    void WriteFontTable();
    void WriteColourTable();
    void WriteStyleSheet();
    void WriteBody();
    void WriteText();
    void WriteTextRun();
    void WriteParagraphHeader();
    // "\sN" or "\csN" and the formats, with a space after the number when the formats write
    // nothing that ends it.
    void WriteStyleWords(const char* word, const TR_RtfFormat& format);
    void WriteParagraphFormat(const TR_RtfFormat& format);
    void WriteCharacterFormat(const TR_RtfFormat& format);
    void OpenCharacterStyle();
    void CloseCharacterStyle();
    void OnParagraphStyleChange();
    void OnModifierChange();
    // The format of the paragraph style, or of the modifier, named at the walk position: none
    // when the style has no format of that kind.
    const TR_RtfFormat* ParagraphFormatAt() const;
    const TR_RtfFormat* CharacterFormatAt() const;

    TextPosition* at_ = nullptr;
    StyleAttributeResolver* resolver_ = nullptr;
    const TR_RtfFormat* paragraphFormat_ = nullptr;
    const TR_RtfFormat* characterFormat_ = nullptr;
    bool characterGroupOpen_ = false;
    std::u16string run_;
};

// Writes a text with its styles as an RTF document.
class TR_RtfWriter {
public:
    virtual ~TR_RtfWriter() = default;
    [[nodiscard]] virtual UT_TypedError Write(Text& text, std::ostream& out) const;
};
