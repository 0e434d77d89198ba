/*
 * Collects text and style numbers while a document is read, then turns the numbers into named
 * styles on the text. Characters are appended at once, but runs wait in two lists until
 * ApplyStyles looks their numbers up in the reader, which must still hold its style sheet.
 * ApplyStyles has to come before TakeText, which gives the text away.
 */
#include "tr/RtfTextBuilder.h"

#include "Style/StyleAttributeList.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Utility/UT_Utf8.h"
#include "r2t/RtfReader.h"

RtfTextBuilder::RtfTextBuilder() : text_(std::make_unique<Text>()) {
    RegisterStyleRunKind();
    styleList_ =
        dynamic_cast<StyleAttributeList*>(text_->GetAttributeList(StyleAttributeList::kKindId));
}

RtfTextBuilder::~RtfTextBuilder() = default;

int32_t RtfTextBuilder::Length() const {
    return static_cast<int32_t>(text_->Length());
}

void RtfTextBuilder::AddChar(char16_t c) {
    text_->AppendChar(c);
    if (paragraphStylePending_) {
        // The run starts at the character just appended, so styles 1 and 2 set with no character
        // between them leave one run, for 2.
        paragraphRuns_.push_back({Length() - 1, paragraphStyle_});
        paragraphStylePending_ = false;
    }
}

void RtfTextBuilder::SetParagraphStyle(int32_t number) {
    if (number != paragraphStyle_) {
        paragraphStyle_ = number;
        paragraphStylePending_ = true;
    }
}

void RtfTextBuilder::AddCharacterStyleRun(int32_t number, int32_t start) {
    const int32_t end = Length();
    // A group that added no characters leaves no run.
    if (start < end) {
        characterRuns_.push_back({start, end, number});
    }
}

namespace {

// The name of the style sheet's entry with the number; none for a number the sheet lacks and
// for an entry without a name (or whose name was all spaces).
const std::u16string* StyleName(const RtfReader& reader, int32_t number) {
    const RtfStyleEntry* entry = reader.FindStyleEntry(number);
    if (entry == nullptr || !entry->name.has_value() || entry->name->empty()) {
        return nullptr;
    }
    return &*entry->name;
}

} // namespace

void RtfTextBuilder::ApplyStyles(const RtfReader& reader) {
    if (styleList_ == nullptr) {
        return;
    }
    const int32_t length = Length();
    for (const ParagraphRun& run : paragraphRuns_) {
        if (const std::u16string* name = StyleName(reader, run.style)) {
            styleList_->AddReference(text_->PositionAt(run.start), UT_Utf8FromUtf16(*name));
        }
    }
    for (const CharacterRun& run : characterRuns_) {
        const std::u16string* name = StyleName(reader, run.style);
        if (name == nullptr) {
            continue;
        }
        // The group's letters, its last one included.
        const int32_t last = std::min(run.end - 1, length - 1);
        // For start 5 and end 8, last is 7: the stored end is exclusive, while the range is given
        // its last letter's position.
        if (last < run.start) {
            continue;
        }
        styleList_->AddModifierRun(TextRange(text_->PositionAt(run.start), text_->PositionAt(last)),
                                   UT_Utf8FromUtf16(*name));
    }
}

std::unique_ptr<Text> RtfTextBuilder::TakeText() {
    // The list was obtained from the text, so the pointer is dropped with it; a later ApplyStyles
    // returns at once.
    styleList_ = nullptr;
    return std::move(text_);
}
