#include "tr/TR_RtfExporter.h"

#include "Style/ResolvedColour.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleAttributeResolver.h"
#include "Style/StyleColours.h"
#include "Style/StyleTable.h"
#include "Text/AttributeState.h"
#include "Text/Text.h"
#include "Text/TextPosition.h"
#include "Utility/UT_StringList.h"
#include "Utility/UT_TextHelpers.h"
#include "Utility/UT_Utf8.h"
#include "Utility/UT_Windows1252.h"
#include "tr/TR_TextTranslatorError.h"

#include <cstdio>
#include <functional>

namespace {

constexpr double kTwipsPerMicrometre = 0.056688378315561526;
constexpr double kHalfPointsPerMicrometre = 0.005668837831556153;
constexpr uint16_t kUnknownFamily = 7;
// Text this light would vanish on white paper in a word processor, so it is written grey.
constexpr uint8_t kPaleComponent = 200;
constexpr uint8_t kPaleReplacement = 100;

constexpr std::array<const char*, 8> kFamilyWords = {
    "\\fdecor", "\\fmodern", "\\froman", "\\fscript", "\\fswiss", "\\ftech", "\\fbidi", "\\fnil"};
constexpr std::array<const char*, 4> kAlignmentWords = {"\\ql", "\\qc", "\\qr", "\\qj"};

// Calls its function whenever the resolver sends its code.
class ResolverLink : public AttributeStateLink {
public:
    ResolverLink(uint32_t code, std::function<void()> handle)
        : AttributeStateLink(code), handle_(std::move(handle)) {}
    void Handle(AttributeStateSet&) override { handle_(); }

private:
    std::function<void()> handle_;
};

// Other control characters than tab and line feed have no meaning in a document, and readers
// (ours among them) refuse them in text: they are left out.
bool IsControlCharacter(char16_t c) {
    return c < 0x20 || c == 0x7F;
}

std::string HexEscape(uint8_t byte) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\'%02x", byte);
    return buffer;
}

// One character in Windows-1252: plain below 0x80 (the RTF specials escaped), "\'hh" for the
// rest of the code page, and "\uN" for everything else with an escaped question mark as the
// fallback of readers without \u (some drop the character after a plain one).
void AppendCharacter(std::string& out, char16_t c) {
    if (c == u'\\' || c == u'{' || c == u'}') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (const auto byte = EncodeWindows1252(c)) {
        out += HexEscape(*byte);
    } else {
        out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "\\'3f";
    }
}

// A name inside a table entry, in the document's code page like the text. The ';' that would
// end the entry and control characters are replaced, so a name never reads as control words.
std::string EscapeName(const std::string& name) {
    std::string out;
    for (const char16_t c : UT_Utf16FromUtf8(name)) {
        AppendCharacter(out, c == u';' || IsControlCharacter(c) ? u'_' : c);
    }
    return out;
}

bool IsHeavy(int32_t weight) {
    return weight >= 500 && weight <= 900 && weight % 100 == 0;
}

// Whether the paragraph format writes anything: its words and the space after them.
bool WritesParagraphFormat(const TR_RtfFormat& format) {
    return format.hasAlignment || format.hasLeftIndent || format.hasSpaceBefore ||
           format.hasSpaceAfter;
}

// Whether the character format writes any word. A weight too light for "\b" writes none, and
// no space either: after another word that space would be a character of the text.
bool WritesCharacterFormat(const TR_RtfFormat& format) {
    return format.hasFont || format.hasColour || (format.hasStrike && format.strike != 0) ||
           (format.hasUnderline && format.underline != 0) ||
           (format.hasItalic && format.italic != 0) ||
           (format.hasWeight && IsHeavy(format.weight)) || format.hasSize;
}

} // namespace

void TR_RtfStyleMap::Insert(const std::string& name, const TR_RtfFormat& format) {
    auto& bucket = buckets_[HashString(name) % kBucketCount];
    for (Entry& entry : bucket) {
        if (entry.first == name) {
            entry.second = format;
            return;
        }
    }
    bucket.emplace_back(name, format);
    ++count_;
}

const TR_RtfFormat* TR_RtfStyleMap::Find(const std::string& name) const {
    for (const Entry& entry : buckets_[HashString(name) % kBucketCount]) {
        if (entry.first == name) {
            return &entry.second;
        }
    }
    return nullptr;
}

void TR_RtfStyleMap::Clear() {
    for (auto& bucket : buckets_) {
        bucket.clear();
    }
    count_ = 0;
}

UT_TypedError TR_TextExporter::Export(Text& text, std::ostream& out) {
    text_ = &text;
    out_ = &out;
    styleList_ =
        dynamic_cast<StyleAttributeList*>(text.FindAttributeList(StyleAttributeList::kKindId));
    try {
        CollectStyles();
        WriteDocument();
    } catch (const TR_TextTranslatorError& error) {
        ClearTables();
        return error;
    } catch (...) {
        ClearTables();
        throw;
    }
    ClearTables();
    return UT_TypedError::Ok();
}

void TR_TextExporter::ClearTables() {
    fonts_.Clear();
    colours_.Clear();
    styles_.Clear();
    text_ = nullptr;
    out_ = nullptr;
    styleList_ = nullptr;
}

void TR_TextExporter::CollectStyles() {
    StyleTable* table = styleList_ != nullptr ? styleList_->GetTable() : nullptr;
    if (table == nullptr) {
        return;
    }
    UT_StringList names;
    table->CollectNames(names, kParagraphCategory);
    const size_t paragraphs = names.Count();
    table->CollectNames(names, kModifierCategory);
    size_t index = 0;
    for (const std::string& name : names) {
        if (const Style* style = table->FindStyle(name)) {
            AddStyle(*style,
                     index < paragraphs ? TR_RtfFormat::Paragraph : TR_RtfFormat::Character);
        }
        ++index;
    }
}

// A style without a name has no entry: readers (ours among them) refuse an entry without one,
// so its text goes out without the style.
void TR_TextExporter::AddStyle(const Style& style, TR_RtfFormat::Kind kind) {
    if (style.GetName().empty()) {
        return;
    }
    TR_RtfFormat format;
    format.kind = kind;
    format.number = static_cast<int32_t>(styles_.Count()) + 1;
    TR_RtfFontEntry font;
    if (style.GetString(style_attr::FontFace, font.name)) {
        if (!style.GetUShort(style_attr::FontFamily, font.family) || font.family > kUnknownFamily) {
            font.family = kUnknownFamily;
        }
        format.hasFont = true;
        format.font = fonts_.NumberOf(font);
    }
    ResolvedColour resolved;
    if (ResolveStylePaletteColour(style, resolved)) {
        UT_Colour colour = resolved.Colours().first;
        if (colour.red > kPaleComponent && colour.green > kPaleComponent &&
            colour.blue > kPaleComponent) {
            colour.red = colour.green = colour.blue = kPaleReplacement;
        }
        format.hasColour = true;
        format.colour = colours_.NumberOf(colour);
    }
    format.hasStrike = style.GetLong(style_attr::StrikeThrough, format.strike);
    format.hasUnderline = style.GetLong(style_attr::Underline, format.underline);
    format.hasItalic = style.GetLong(style_attr::Italic, format.italic);
    format.hasWeight = style.GetLong(style_attr::FontWeight, format.weight);
    format.hasSize = style.GetMeasure(style_attr::FontSize, format.size);
    format.hasAlignment = style.GetUShort(style_attr::Alignment, format.alignment);
    format.hasLeftIndent = style.GetMeasure(style_attr::LeftIndent, format.leftIndent);
    format.hasSpaceBefore = style.GetMeasure(style_attr::SpaceBefore, format.spaceBefore);
    format.hasSpaceAfter = style.GetMeasure(style_attr::SpaceAfter, format.spaceAfter);
    styles_.Insert(style.GetName(), format);
}

void TR_RtfExporter::WriteDocument() {
    *out_ << '{';
    WriteHeader();
    WriteBody();
    *out_ << '}';
    if (!*out_) {
        throw TR_TextTranslatorError(TR_TextTranslatorError::OutputFailed);
    }
}

void TR_RtfExporter::WriteHeader() {
    *out_ << "\\rtf1\\ansi ";
    WriteFontTable();
    WriteColourTable();
    WriteStyleSheet();
}

void TR_RtfExporter::WriteFontTable() {
    const std::vector<TR_RtfFontEntry>& fonts = fonts_.Entries();
    if (fonts.empty()) {
        *out_ << "\\deff4\\deflang1033{\\fonttbl{\\f4\\froman\\fcharset0\\fprq2 Times New Roman;}}";
        return;
    }
    *out_ << "{\\fonttbl";
    for (size_t i = 0; i < fonts.size(); ++i) {
        *out_ << "{\\f" << i << kFamilyWords[fonts[i].family] << ' ' << EscapeName(fonts[i].name)
              << ";}";
    }
    *out_ << '}';
}

void TR_RtfExporter::WriteColourTable() {
    if (colours_.Entries().empty()) {
        return;
    }
    *out_ << "{\\colortbl;";
    for (const UT_Colour& colour : colours_.Entries()) {
        *out_ << "\\red" << int{colour.red} << "\\green" << int{colour.green} << "\\blue"
              << int{colour.blue} << ';';
    }
    *out_ << '}';
}

void TR_RtfExporter::WriteStyleSheet() {
    if (styles_.Count() == 0) {
        return;
    }
    *out_ << "{\\stylesheet";
    for (const auto& bucket : styles_.Buckets()) {
        for (const auto& [name, format] : bucket) {
            *out_ << '{';
            WriteStyleWords(format.kind == TR_RtfFormat::Paragraph ? "\\s" : "\\*\\cs", format);
            *out_ << EscapeName(name) << ";}";
        }
    }
    *out_ << '}';
}

// The formats end the number with a word or with their own space; only when they write nothing
// does the number need one, so that text or a name starting with a digit keeps it.
void TR_RtfExporter::WriteStyleWords(const char* word, const TR_RtfFormat& format) {
    *out_ << word << format.number;
    if (!WritesParagraphFormat(format) && !WritesCharacterFormat(format)) {
        *out_ << ' ';
    }
    WriteParagraphFormat(format);
    WriteCharacterFormat(format);
}

void TR_RtfExporter::WriteParagraphFormat(const TR_RtfFormat& format) {
    if (format.hasAlignment && format.alignment < kAlignmentWords.size()) {
        *out_ << kAlignmentWords[format.alignment];
    }
    const auto twips = [](double micrometres) {
        return static_cast<int64_t>(micrometres * kTwipsPerMicrometre);
    };
    if (format.hasLeftIndent) {
        *out_ << "\\li" << twips(format.leftIndent);
    }
    if (format.hasSpaceBefore) {
        *out_ << "\\sb" << twips(format.spaceBefore);
    }
    if (format.hasSpaceAfter) {
        *out_ << "\\sa" << twips(format.spaceAfter);
    }
    if (WritesParagraphFormat(format)) {
        *out_ << ' ';
    }
}

void TR_RtfExporter::WriteCharacterFormat(const TR_RtfFormat& format) {
    if (format.hasFont) {
        *out_ << "\\f" << format.font;
    }
    if (format.hasColour) {
        *out_ << "\\cf" << format.colour;
    }
    if (format.hasStrike && format.strike != 0) {
        *out_ << "\\strike";
    }
    if (format.hasUnderline && format.underline != 0) {
        *out_ << "\\ul";
    }
    if (format.hasItalic && format.italic != 0) {
        *out_ << "\\i";
    }
    if (format.hasWeight && IsHeavy(format.weight)) {
        *out_ << "\\b";
    }
    if (format.hasSize) {
        *out_ << "\\fs" << RoundHalfAway(format.size * kHalfPointsPerMicrometre);
    }
    if (WritesCharacterFormat(format)) {
        *out_ << ' ';
    }
}

void TR_RtfExporter::WriteBody() {
    if (text_->Length() == 0) {
        return;
    }
    paragraphFormat_ = nullptr;
    characterFormat_ = nullptr;
    characterGroupOpen_ = false;
    TextPosition at = text_->PositionAt(0);
    at_ = &at;
    StyleAttributeResolver resolver;
    resolver.AttachAt(at);
    resolver_ = &resolver;
    ResolverLink paragraphLink(StyleAttributeResolver::CurrentChanged,
                               [this] { OnParagraphStyleChange(); });
    ResolverLink modifierLink(StyleAttributeResolver::ModifierChanged,
                              [this] { OnModifierChange(); });
    resolver.AddLink(&paragraphLink);
    resolver.AddLink(&modifierLink);
    WriteText();
    if (characterGroupOpen_) {
        *out_ << '}';
    }
    resolver.Detach();
    resolver_ = nullptr;
    at_ = nullptr;
}

// Runs of ordinary characters go out whole; a tab, a line feed or a change of style the resolver
// reports as the walk moves on ends the run.
void TR_RtfExporter::WriteText() {
    const std::u16string characters = text_->ToString();
    for (size_t i = 0; i < characters.size(); ++i) {
        const char16_t c = characters[i];
        if (c == u'\t') {
            WriteTextRun();
            *out_ << "\\tab ";
        } else if (c == u'\n') {
            WriteTextRun();
            *out_ << "\\par\n";
        } else if (!IsControlCharacter(c)) {
            run_ += c;
        }
        if (i + 1 < characters.size()) {
            at_->Move(1);
        }
    }
    WriteTextRun();
}

void TR_RtfExporter::WriteTextRun() {
    std::string bytes;
    for (const char16_t c : run_) {
        AppendCharacter(bytes, c);
    }
    *out_ << bytes;
    run_.clear();
}

void TR_RtfExporter::WriteParagraphHeader() {
    *out_ << "\\pard\\plain ";
    if (paragraphFormat_ != nullptr) {
        WriteStyleWords("\\s", *paragraphFormat_);
    }
}

void TR_RtfExporter::OpenCharacterStyle() {
    *out_ << "{\\cs" << characterFormat_->number << ' ';
    WriteParagraphFormat(*characterFormat_);
    WriteCharacterFormat(*characterFormat_);
    characterGroupOpen_ = true;
}

void TR_RtfExporter::CloseCharacterStyle() {
    *out_ << '}';
    characterGroupOpen_ = false;
}

const TR_RtfFormat* TR_RtfExporter::ParagraphFormatAt() const {
    const TR_RtfFormat* format =
        styleList_ != nullptr ? styles_.Find(styleList_->StyleNameAt(*at_)) : nullptr;
    return format != nullptr && format->kind == TR_RtfFormat::Paragraph ? format : nullptr;
}

// The resolver's modifier, not the list's name at the position: on a run end's own character
// the list still names the run, while the resolver has already taken it away, and that is where
// the group closes. A run that starts where one of the same style ends keeps the group open.
const TR_RtfFormat* TR_RtfExporter::CharacterFormatAt() const {
    const Style* style = resolver_->ModifierStyle();
    const TR_RtfFormat* format = style != nullptr ? styles_.Find(style->GetName()) : nullptr;
    return format != nullptr && format->kind == TR_RtfFormat::Character ? format : nullptr;
}

void TR_RtfExporter::OnParagraphStyleChange() {
    const TR_RtfFormat* format = ParagraphFormatAt();
    if (format == nullptr) {
        return;
    }
    WriteTextRun();
    paragraphFormat_ = format;
    if (characterGroupOpen_) {
        CloseCharacterStyle();
        WriteParagraphHeader();
        OpenCharacterStyle();
    } else {
        WriteParagraphHeader();
    }
}

void TR_RtfExporter::OnModifierChange() {
    const TR_RtfFormat* format = CharacterFormatAt();
    if (characterGroupOpen_ && format == characterFormat_) {
        return;
    }
    WriteTextRun();
    if (characterGroupOpen_) {
        CloseCharacterStyle();
    }
    characterFormat_ = format;
    if (format != nullptr) {
        OpenCharacterStyle();
    }
}

UT_TypedError TR_RtfWriter::Write(Text& text, std::ostream& out) const {
    TR_RtfExporter exporter;
    return exporter.Export(text, out);
}
