#pragma once

#include "Utility/UT_Colour.h"
#include "Utility/UT_TypedError.h"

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

private:
    std::array<std::vector<Entry>, kBucketCount> buckets_;
    size_t count_ = 0;
};

// One RTF export of a text: a font table, a colour table and a style sheet made from the styles
// of the text's style table, then the characters with paragraph headers and character-style groups
// where the resolver reports the styles changing. Characters are written in Windows-1252, and those
// the code page lacks as "\uN?".
class TR_RtfExporter {
public:
    // OK when the whole document was written; TR_TextTranslatorError OutputFailed when the
    // stream failed.
    [[nodiscard]] UT_TypedError Export(Text& text, std::ostream& out);

private:
    void CollectStyles();
    void AddStyle(const Style& style, TR_RtfFormat::Kind kind);
    void WriteDocument();
    void WriteHeader();
    void WriteFontTable();
    void WriteColourTable();
    void WriteStyleSheet();
    void WriteBody();
    void WriteTextRun();
    void WriteParagraphHeader();
    void OpenCharacterStyle();
    void OnParagraphStyleChange();
    void OnModifierChange();
    // "\sN" or "\csN" and the formats; a space after the number unless a word follows.
    void WriteStyleWords(const char* word, const TR_RtfFormat& format);
    std::string ParagraphFormat(const TR_RtfFormat& format) const;
    std::string CharacterFormat(const TR_RtfFormat& format) const;

    Text* text_ = nullptr;
    std::ostream* out_ = nullptr;
    StyleAttributeList* styleList_ = nullptr;
    StyleAttributeResolver* resolver_ = nullptr;
    std::vector<TR_RtfFontEntry> fonts_;
    // The main colours of the styles, each once; entry i is written as colour i + 1.
    std::vector<UT_Colour> colours_;
    TR_RtfStyleMap styles_;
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
