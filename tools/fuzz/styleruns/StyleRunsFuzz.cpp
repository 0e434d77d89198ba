// Reads a stored text with its style runs (or, when the bytes hold none, makes a text with runs),
// then edits it as the input says while a resolver follows a position. After every step the
// references must stand on characters in offset order, and the names in force that the list's
// searches and the resolver find must be those a plain scan of the references finds.
//
// Input: one byte giving the length of the edit script, the script (two bytes a step), then the
// stored text.

#include "Collections/MemoryStreamBuf.h"
#include "Style/Style.h"
#include "Style/StyleAttributeList.h"
#include "Style/StyleAttributeResolver.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Text/TextRange.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

const std::string& NoName() {
    static const std::string empty;
    return empty;
}

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The names in force at an offset, found by walking the references one by one.
const std::string& ScannedStyleAt(const StyleAttributeList& runs, int32_t at) {
    const std::string* name = &NoName();
    for (size_t i = 0; i < runs.Count() && runs.At(i).Offset() <= at; ++i) {
        if (runs.At(i).IsCurrent()) {
            name = &runs.At(i).Name();
        }
    }
    return *name;
}

const std::string& ScannedModifierAt(const StyleAttributeList& runs, int32_t at) {
    size_t end = 0;
    while (end < runs.Count() && runs.At(end).Offset() <= at) {
        ++end;
    }
    // The last run start at or before the offset, unless a run end came after it; an end on the
    // offset itself still leaves its character in the run.
    for (size_t i = end; i-- > 0;) {
        const StyleReference& reference = runs.At(i);
        if (!reference.IsModifier()) {
            continue;
        }
        if (reference.StartsRun()) {
            return reference.Name();
        }
        if (reference.Offset() != at) {
            return NoName();
        }
    }
    return NoName();
}

void Check(Text& text, const StyleAttributeList& runs, const StyleAttributeResolver& resolver,
           const TextPosition& followed, int32_t probe) {
    int32_t previous = 0;
    for (size_t i = 0; i < runs.Count(); ++i) {
        const int32_t offset = runs.At(i).Offset();
        Require(offset >= previous && offset < static_cast<int32_t>(text.Length()));
        previous = offset;
    }
    const TextPosition at = text.PositionAt(probe);
    Require(runs.StyleNameAt(at) == ScannedStyleAt(runs, probe));
    Require(runs.ModifierNameAt(at) == ScannedModifierAt(runs, probe));
    if (followed.IsValid() && runs.GetTable() != nullptr) {
        const Style* expected = runs.GetTable()->FindStyle(ScannedStyleAt(runs, followed.Offset()));
        Require(resolver.CurrentStyle() == expected || expected == nullptr);
    }
}

// A text of letters with a paragraph style every 40 characters and a run every 9.
std::unique_ptr<Text> MadeText(StyleTable& table) {
    std::u16string letters;
    for (int i = 0; i < 400; ++i) {
        letters.push_back(static_cast<char16_t>(u'a' + i % 26));
    }
    auto text = std::make_unique<Text>(letters);
    auto& runs =
        dynamic_cast<StyleAttributeList&>(*text->GetAttributeList(StyleAttributeList::kKindId));
    runs.SetTable(&table);
    for (int at = 0; at + 5 < 400; at += 9) {
        if (at % 40 < 9) {
            runs.AddReference(text->PositionAt(at), "P" + std::to_string(at % 3));
        }
        runs.AddModifierReference(TextRange(text->PositionAt(at + 1), text->PositionAt(at + 4)),
                                  "M" + std::to_string(at % 2));
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterStyleKinds();
    if (size == 0) {
        return 0;
    }
    const size_t scriptLength = std::min<size_t>(data[0], size - 1);
    const uint8_t* script = data + 1;
    coll::MemoryBinaryStream in(std::string_view(
        reinterpret_cast<const char*>(script + scriptLength), size - 1 - scriptLength));
    StyleTable table;
    for (const char* name : {"P0", "P1", "P2", "M0", "M1"}) {
        table.Styles().Insert(std::make_unique<Style>(name, &table, ""));
    }
    auto text = std::make_unique<Text>();
    if (!text->ReadVersioned(in).IsOk() || text->Length() < 2 ||
        text->FindAttributeList(StyleAttributeList::kKindId) == nullptr) {
        text = MadeText(table);
    }
    auto& runs =
        dynamic_cast<StyleAttributeList&>(*text->GetAttributeList(StyleAttributeList::kKindId));
    TextPosition followed = text->PositionAt(0);
    StyleAttributeResolver resolver(followed);
    for (size_t step = 0; step + 1 < scriptLength; step += 2) {
        if (text->Length() < 20) {
            text->Append(u"abcdefghijklmnopqrst");
        }
        const uint8_t op = script[step];
        const auto length = static_cast<int32_t>(text->Length());
        const int32_t at = script[step + 1] * (length - 1) / 255;
        const int32_t amount = op >> 3;
        switch (op & 7) {
        case 0:
            runs.AddReference(text->PositionAt(at), "P" + std::to_string(amount % 3));
            break;
        case 1:
            runs.AddModifierReference(
                TextRange(text->PositionAt(at),
                          text->PositionAt(std::min(length - 1, at + amount))),
                "M" + std::to_string(amount % 2));
            break;
        case 2:
            text->PositionAt(at).InsertString(
                std::u16string(static_cast<size_t>(1 + amount), u'+'));
            break;
        case 3:
            text->PositionAt(at).Delete(1 + amount % 8);
            break;
        case 4:
            runs.SetScaleAt(text->PositionAt(at), static_cast<float>(amount % 4) * 0.5f);
            break;
        case 5:
            followed.Move(amount - 16);
            break;
        case 6:
            if (runs.Count() != 0) {
                (void)runs.RemoveReferenceAt(static_cast<size_t>(at) % runs.Count());
            }
            break;
        default:
            followed = text->PositionAt(at);
            break;
        }
        if (!followed.IsValid()) {
            followed = text->PositionAt(at % static_cast<int32_t>(text->Length()));
        }
        Check(*text, runs, resolver, followed,
              (at * 7 + amount) % static_cast<int32_t>(text->Length()));
    }
    return 0;
}
