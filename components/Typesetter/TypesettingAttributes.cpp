#include "Typesetter/TypesettingAttributes.h"

#include "Collections/BinaryStream.h"
#include "Text/Text.h"
#include "Typesetter/BoxItem.h"
#include "Typesetter/TypesetCursor.h"
#include "Utility/UT_FactoryTable.h"

#include <ostream>
#include <string>

TypesettingAttributes::TypesettingAttributes() = default;
TypesettingAttributes::~TypesettingAttributes() = default;

// Building ------------------------------------------------------------------------------------

void TypesettingAttributes::AddLine(const BaselinePath& baseline) {
    lines_.Items().push_back(std::make_unique<TypesetLine>(baseline));
}

void TypesettingAttributes::AddWord() {
    if (!lines_.Items().empty()) {
        (void)lines_.Items().back()->AddWord();
    }
}

TypesetWord* TypesettingAttributes::LastWord() {
    if (lines_.Items().empty()) {
        return nullptr;
    }
    TypesetLine& line = *lines_.Items().back();
    return line.WordCount() == 0 ? nullptr : &line.WordAt(line.WordCount() - 1);
}

void TypesettingAttributes::AddLetter(const TextPosition& position, double parameter) {
    if (TypesetWord* word = LastWord()) {
        word->AddLetter(position, parameter);
    }
}

void TypesettingAttributes::AddLetter(const BoxItem& letter, double parameter) {
    TypesetWord* word = LastWord();
    if (word == nullptr) {
        return;
    }
    // Only the first letter's place is kept: the others follow it character by character.
    if (word->LetterCount() == 0) {
        lines_.Items().back()->PlaceWordAt(*word, letter);
    }
    word->Letters().Append(parameter);
}

void TypesettingAttributes::ExpectWords(size_t count) {
    if (!lines_.Items().empty()) {
        lines_.Items().back()->ReserveWords(count);
    }
}

void TypesettingAttributes::AddLetters(std::span<const BoxItem* const> letters,
                                       std::span<const double> parameters) {
    TypesetWord* word = LastWord();
    if (word == nullptr || letters.empty()) {
        return;
    }
    if (word->LetterCount() == 0) {
        lines_.Items().back()->PlaceWordAt(*word, *letters.front());
    }
    word->Letters().Append(parameters);
}

void TypesettingAttributes::SetWordEnd(double parameter) {
    if (TypesetWord* word = LastWord()) {
        word->SetEndParameter(parameter);
    }
}

void TypesettingAttributes::SetLineExtents(double top, double bottom) {
    if (!lines_.Items().empty()) {
        lines_.Items().back()->SetExtents(top, bottom);
    }
}

// Maintenance ---------------------------------------------------------------------------------

void TypesettingAttributes::RemoveLinesIn(const TextRange& range) {
    if (!range.Start().IsValid() || !range.End().IsValid()) {
        return;
    }
    const int32_t from = range.Start().Offset();
    const int32_t to = range.End().Offset();
    std::erase_if(lines_.Items(), [&](const auto& line) {
        const int32_t start = line->StartOffset();
        return line->WordCount() > 0 && start >= from && start <= to;
    });
}

void TypesettingAttributes::ShiftLines(const RealVector& by) {
    for (const auto& line : lines_.Items()) {
        line->Move(by);
    }
}

void TypesettingAttributes::RemoveDeletedLetters(const TextRange& range) {
    if (!range.Start().IsValid() || !range.End().IsValid()) {
        return;
    }
    const int32_t from = range.Start().Offset();
    const int32_t to = range.End().Offset();
    auto& lines = lines_.Items();
    for (size_t l = lines.size(); l-- > 0;) {
        TypesetLine& line = *lines[l];
        if (line.DeletionMovesWords(from, to)) {
            line.MakeWordPositions();
        }
        for (size_t w = line.WordCount(); w-- > 0;) {
            TypesetWord& word = line.WordAt(w);
            const int32_t start = word.StartOffset();
            if (start < 0) {
                continue;
            }
            for (size_t i = word.LetterCount(); i-- > 0;) {
                const int64_t at = static_cast<int64_t>(start) + static_cast<int64_t>(i);
                if (at >= from && at <= to) {
                    word.Letters().RemoveAt(i);
                }
            }
            if (word.LetterCount() == 0) {
                line.RemoveWordAt(w);
            } else if (start >= from && start <= to) {
                Text* text = word.GetText();
                word.SetFirstPosition(text->PositionAt(static_cast<int64_t>(to) + 1));
            }
        }
        if (line.WordCount() == 0) {
            lines.erase(lines.begin() + static_cast<ptrdiff_t>(l));
        }
    }
}

// AttributeList -------------------------------------------------------------------------------

UT_TypedError TypesettingAttributes::Read(coll::BinaryInStream& in) {
    UT_TypedError status = lines_.ReadVersioned(in);
    if (!status.IsOk()) {
        return status;
    }
    index_ = 0;
    if (VersionAtLeast(1, 1)) {
        in.Get(index_);
    }
    return UT_TypedError::Ok();
}

UT_TypedError TypesettingAttributes::Write(coll::BinaryOutStream& out, bool inPlace) {
    UT_TypedError status = lines_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    out.Put(index_);
    return UT_TypedError::Ok();
}

void TypesettingAttributes::CurrentVersion(int16_t& major, int16_t& minor) const {
    major = 1;
    minor = 1;
}

std::unique_ptr<AttributeList> TypesettingAttributes::Clone(UT_ReferenceResolver&) const {
    auto copy = std::make_unique<TypesettingAttributes>();
    for (const auto& line : lines_.Items()) {
        copy->lines_.Items().push_back(line->Copy());
    }
    copy->index_ = index_;
    return copy;
}

void TypesettingAttributes::CopyInto(Text& text) const {
    auto* target = dynamic_cast<TypesettingAttributes*>(text.GetAttributeList(kKindId, SubKind()));
    if (target == nullptr || target == this) {
        return;
    }
    target->lines_.Items().clear();
    for (const auto& line : lines_.Items()) {
        target->lines_.Items().push_back(line->Copy(&text));
    }
    target->index_ = index_;
}

std::unique_ptr<AttributeState> TypesettingAttributes::CreateState() {
    return std::make_unique<TypesetAttributesState>(*this);
}

void TypesettingAttributes::Dump(std::ostream& out) const {
    const auto& lines = lines_.Items();
    out << "Dump of typesetting attributes\n"
        << "There are: " << lines.size() << " lines\n";
    const std::string indent(4, ' ');
    for (size_t i = 0; i < lines.size(); ++i) {
        out << "Line: " << i << '\n';
        lines[i]->Dump(out, indent);
    }
}

void TypesettingAttributes::AttachText(Text& text) {
    for (const auto& line : lines_.Items()) {
        line->BindToText(text);
    }
}

bool TypesettingAttributes::AllowDelete(const TextRange& range) {
    RemoveDeletedLetters(range);
    return true;
}

void TypesettingAttributes::Inserted(const TextRange& range) {
    if (!range.Start().IsValid() || !range.End().IsValid()) {
        return;
    }
    const int32_t at = range.Start().Offset();
    const int32_t count = range.End().Offset() - at + 1;
    for (const auto& line : lines_.Items()) {
        line->Inserted(at, count);
    }
}

void TypesettingAttributes::BeforeStore() {
    for (const auto& line : lines_.Items()) {
        line->MakeWordPositions();
    }
}

// Registration --------------------------------------------------------------------------------

namespace {

class TypesettingKind final : public AttributeListKind {
public:
    TypesettingKind() : AttributeListKind(TypesettingAttributes::kKindId) {}
    std::unique_ptr<AttributeList> Create() const override {
        return std::make_unique<TypesettingAttributes>();
    }
};

} // namespace

void RegisterTypesettingKind() {
    static const TypesettingKind kind;
    (void)UT_FactoryTable<AttributeList>::Shared().SetCreator(
        static_cast<int32_t>(TypesettingAttributes::kFactoryIndex),
        [](int32_t) -> std::unique_ptr<AttributeList> {
            return std::make_unique<TypesettingAttributes>();
        });
}
