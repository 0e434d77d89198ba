#include "Style/StyleAttributeList.h"

#include "Collections/BinaryStream.h"
#include "Style/StyleAttributeResolver.h"
#include "Text/Text.h"
#include "Text/TextRange.h"
#include "Utility/UT_FactoryTable.h"

#include <algorithm>
#include <ostream>
#include <utility>

namespace {

const std::string& NoName() {
    static const std::string empty;
    return empty;
}

} // namespace

StyleAttributeList::StyleAttributeList() = default;

StyleAttributeList::~StyleAttributeList() {
    // A text destroys the states of a list before the list; a list destroyed on its own leaves
    // any state it made walking nothing rather than walking freed references.
    for (StyleAttributesState* state : states_) {
        state->ListGone();
    }
}

// Finding and placing references ------------------------------------------------------------

uint32_t StyleAttributeList::Stamp() const {
    const Text* text = TextOfReferences();
    const uint64_t changes = text != nullptr ? text->Changes() : 0;
    if (changes != seenChanges_) {
        const uint64_t seen = seenChanges_;
        seenChanges_ = changes;
        const Text::Shift& shift = text != nullptr ? text->LastShift() : Text::Shift{};
        if (text == nullptr || shift.before != seen || shift.after != changes ||
            !FollowShift(shift)) {
            NextStamp();
        }
    }
    return stamp_;
}

bool StyleAttributeList::FollowShift(const Text::Shift& shift) const {
    bool followed = probes_.Shift(shift.at, shift.delta, stamp_,
                                  [this](size_t i) { return refs_.At(i).Offset(); });
    for (Sorted& sorted : sorted_) {
        followed = followed &&
                   sorted.probes.Shift(shift.at, shift.delta, stamp_,
                                       [&sorted](size_t i) { return sorted.refs[i]->Offset(); });
    }
    return followed;
}

void StyleAttributeList::NextStamp() const {
    stamp_ = (stamp_ + 1) & OffsetProbes::kStampMask;
    if (stamp_ != 0) {
        return;
    }
    // Round the clock: no offset may pass for one measured 2^30 stamps ago.
    stamp_ = 1;
    probes_.Forget();
    for (Sorted& sorted : sorted_) {
        sorted.probes.Forget();
    }
}

void StyleAttributeList::FetchHandles(size_t first, size_t count) const {
    const auto* handles = refs_.Refs().data() + first;
    for (size_t i = 0; i < count; i += 8) {
        __builtin_prefetch(handles + i);
    }
}

size_t StyleAttributeList::UpperBound(int32_t offset) const {
    // A walk reads the references found next: their handles come in while the group is
    // searched.
    return probes_.CountAtOrBefore(
        offset, Stamp(), [this](size_t i) { return refs_.At(i).Offset(); },
        [this](size_t first, size_t count) { FetchHandles(first, count); });
}

void StyleAttributeList::Fetch(int32_t offset) const {
    probes_.Fetch(
        offset, Stamp(), [this](size_t i) { return refs_.At(i).Offset(); },
        [this](size_t first, size_t count) { FetchHandles(first, count); });
}

uint32_t StyleAttributeList::TagOf(const std::string& name) const {
    if (const auto found = tags_.find(name); found != tags_.end()) {
        return found->second;
    }
    if (tagNames_.size() == kUntagged) {
        return kUntagged;
    }
    const auto tag = static_cast<uint32_t>(tagNames_.size());
    tagNames_.push_back(name);
    tags_.emplace(name, tag);
    return tag;
}

StyleAttributeList::Role StyleAttributeList::RoleOf(const StyleReference& reference) {
    if (reference.IsCurrent()) {
        return Paragraph;
    }
    if (reference.StartsRun()) {
        return RunStart;
    }
    return reference.EndsRun() ? RunEnd : Unknown;
}

bool StyleAttributeList::IsOfSort(const StyleReference& reference, Sort sort) {
    switch (sort) {
    case Currents:
        return reference.IsCurrent();
    case Modifiers:
        return reference.IsModifier();
    case Scaled:
        return reference.Scale() > 0.0f;
    case SortCount:
        break;
    }
    return false;
}

ptrdiff_t StyleAttributeList::LastOfSort(Sort sort, int32_t offset) const {
    const uint32_t stamp = Stamp();
    const Sorted& sorted = sorted_[sort];
    const size_t count = sorted.probes.CountAtOrBefore(
        offset, stamp, [&sorted](size_t i) { return sorted.refs[i]->Offset(); });
    return static_cast<ptrdiff_t>(count) - 1;
}

ptrdiff_t StyleAttributeList::LastOfSort(Sort sort, int32_t offset, ptrdiff_t hint) const {
    const auto count = static_cast<ptrdiff_t>(sorted_[sort].refs.size());
    if (const uint32_t stamp = Stamp();
        hint >= -1 && hint < count && (hint < 0 || OffsetOfSort(sort, hint, stamp) <= offset) &&
        (hint + 1 == count || OffsetOfSort(sort, hint + 1, stamp) > offset)) {
        return hint;
    }
    return LastOfSort(sort, offset);
}

void StyleAttributeList::SortAll() {
    ++version_;
    probes_.Clear();
    for (const auto& reference : refs_.Refs()) {
        probes_.Insert(probes_.Size(), ProbeOf(*reference, -1, 0));
    }
    for (size_t sort = 0; sort < SortCount; ++sort) {
        Sorted& sorted = sorted_[sort];
        sorted.refs.clear();
        sorted.probes.Clear();
        for (const auto& reference : refs_.Refs()) {
            if (IsOfSort(*reference, static_cast<Sort>(sort))) {
                sorted.refs.push_back(reference.get());
                sorted.probes.Insert(sorted.probes.Size(), ProbeOf(*reference, -1, 0));
            }
        }
    }
}

void StyleAttributeList::SortIn(size_t index) {
    ++version_;
    StyleReference* reference = &refs_.At(index);
    const uint32_t stamp = Stamp();
    const int32_t at = OffsetAt(index, stamp);
    for (size_t sort = 0; sort < SortCount; ++sort) {
        const auto s = static_cast<Sort>(sort);
        if (!IsOfSort(*reference, s)) {
            continue;
        }
        // After the references of the sort at lower offsets and those at this offset before it.
        Sorted& sorted = sorted_[sort];
        auto place = static_cast<size_t>(LastOfSort(s, at - 1) + 1);
        for (size_t i = index; i > 0 && OffsetAt(i - 1, stamp) == at; --i) {
            if (IsOfSort(refs_.At(i - 1), s)) {
                ++place;
            }
        }
        sorted.refs.insert(sorted.refs.begin() + static_cast<ptrdiff_t>(place), reference);
        sorted.probes.Insert(place, ProbeOf(*reference, at, stamp));
    }
}

void StyleAttributeList::SortOut(const StyleReference* reference) {
    ++version_;
    const uint32_t stamp = Stamp();
    const int32_t at = reference->Offset();
    for (size_t sort = 0; sort < SortCount; ++sort) {
        const auto s = static_cast<Sort>(sort);
        // A kind never changes, so a reference is looked for only in the sort of its kind; it
        // is looked for among the scaled ones whatever its scale now is.
        if (s != Scaled && !IsOfSort(*reference, s)) {
            continue;
        }
        Sorted& sorted = sorted_[sort];
        auto place = LastOfSort(s, at - 1) + 1;
        const auto count = static_cast<ptrdiff_t>(sorted.refs.size());
        while (place < count && sorted.refs[static_cast<size_t>(place)] != reference &&
               OffsetOfSort(s, place, stamp) == at) {
            ++place;
        }
        if (place == count || sorted.refs[static_cast<size_t>(place)] != reference) {
            place =
                std::find(sorted.refs.begin(), sorted.refs.end(), reference) - sorted.refs.begin();
        }
        if (place != count) {
            sorted.refs.erase(sorted.refs.begin() + place);
            sorted.probes.Erase(static_cast<size_t>(place), static_cast<size_t>(place) + 1);
        }
    }
}

StyleReference* StyleAttributeList::InsertReference(std::unique_ptr<StyleReference> reference) {
    if (reference == nullptr) {
        return nullptr;
    }
    const int32_t at = reference->Offset();
    size_t index = UpperBound(at);
    // A reference of the same slot at exactly this position is replaced. All references at the
    // position are looked at, not only the last: a run start added after a paragraph style at
    // the same character must not keep a second paragraph style from replacing the first.
    for (size_t i = index; i > 0 && OffsetAt(i - 1) == at; --i) {
        const StyleReference& before = refs_.At(i - 1);
        if (before.Position() == reference->Position() && before.FillsSameSlot(*reference)) {
            EraseAt(i - 1);
            --index;
            break;
        }
    }
    auto& refs = refs_.Refs();
    StyleReference* placed = reference.get();
    refs.insert(refs.begin() + static_cast<ptrdiff_t>(index), std::move(reference));
    probes_.Insert(index, ProbeOf(*placed, at, Stamp()));
    SortIn(index);
    RefreshStates();
    return placed;
}

StyleReference* StyleAttributeList::AddReference(const TextPosition& position,
                                                 std::string_view name) {
    return InsertReference(
        std::make_unique<StyleReference>(name, StyleReference::Current, position));
}

void StyleAttributeList::AddModifierReference(const TextRange& range, std::string_view name) {
    // A run needs characters to cover: a range with an end before its start, or on no
    // character, adds nothing.
    if (!range.Start().IsValid() || !range.End().IsValid() || !(range.Start() <= range.End())) {
        return;
    }
    InsertReference(
        std::make_unique<StyleReference>(name, StyleReference::Modifier, range.Start()));
    InsertReference(std::make_unique<StyleReference>("", StyleReference::Modifier, range.End()));
}

void StyleAttributeList::AddModifierRun(const TextRange& letters, std::string_view name) {
    if (!letters.Start().IsValid() || !letters.End().IsValid() ||
        !(letters.Start() <= letters.End())) {
        return;
    }
    InsertReference(
        std::make_unique<StyleReference>(name, StyleReference::Modifier, letters.Start()));
    // The state lets the run go on its end's own character.
    if (const TextPosition after = letters.End() + 1; after.IsValid()) {
        InsertReference(std::make_unique<StyleReference>("", StyleReference::Modifier, after));
    }
}

const std::string& StyleAttributeList::StyleNameAt(const TextPosition& position) const {
    const ptrdiff_t place = LastOfSort(Currents, position.Offset());
    return place >= 0 ? OfSort(Currents, place).Name() : NoName();
}

const std::string& StyleAttributeList::ModifierNameAt(const TextPosition& position) const {
    const ptrdiff_t open = OpenRunAt(position.Offset());
    return open >= 0 ? OfSort(Modifiers, open).Name() : NoName();
}

ptrdiff_t StyleAttributeList::OpenRunAt(int32_t at) const {
    // An end on the offset itself still leaves its character in the run.
    const uint32_t stamp = Stamp();
    for (ptrdiff_t i = LastOfSort(Modifiers, at); i >= 0; --i) {
        const Probe probe = ProbeOfSort(Modifiers, i, stamp);
        if (probe.role == RunStart) {
            return i;
        }
        if (probe.offset != at) {
            return -1;
        }
    }
    return -1;
}

void StyleAttributeList::SetScaleAt(const TextPosition& position, float scale) {
    if (refs_.Empty()) {
        return;
    }
    const ptrdiff_t last = LastAtOrBefore(position.Offset());
    const size_t index = last < 0 ? 0 : static_cast<size_t>(last);
    StyleReference& reference = refs_.At(index);
    SortOut(&reference);
    reference.SetScale(scale);
    SortIn(index);
    RefreshStates();
}

void StyleAttributeList::ResetFirstScale() {
    for (const auto& reference : refs_.Refs()) {
        reference->SetScale(0.0f);
    }
    sorted_[Scaled].refs.clear();
    sorted_[Scaled].probes.Clear();
    RefreshStates();
}

bool StyleAttributeList::RemoveReference(const StyleReference* reference) {
    return RemoveReferenceAt(refs_.IndexOf(reference));
}

bool StyleAttributeList::RemoveReferenceAt(size_t index) {
    if (index >= refs_.Count()) {
        return false;
    }
    EraseAt(index);
    RefreshStates();
    return true;
}

void StyleAttributeList::EraseAt(size_t index) {
    ++version_;
    auto& refs = refs_.Refs();
    for (StyleAttributesState* state : states_) {
        state->Forget(refs[index].get());
    }
    SortOut(refs[index].get());
    refs.erase(refs.begin() + static_cast<ptrdiff_t>(index));
    probes_.Erase(index, index + 1);
}

void StyleAttributeList::MoveTo(size_t from, size_t to) {
    ++version_;
    auto& refs = refs_.Refs();
    if (from > to) {
        std::rotate(refs.begin() + static_cast<ptrdiff_t>(to),
                    refs.begin() + static_cast<ptrdiff_t>(from),
                    refs.begin() + static_cast<ptrdiff_t>(from) + 1);
        probes_.MoveBack(from, to);
    }
}

void StyleAttributeList::RefreshStates(bool changed) {
    if (changed) {
        ++version_;
    }
    // By index: a listener told of a change may attach or detach resolvers.
    for (size_t i = 0; i < states_.size(); ++i) {
        states_[i]->Refresh();
    }
}

// Edits ---------------------------------------------------------------------------------------

bool StyleAttributeList::AllowDelete(const TextRange& range) {
    const int32_t first = range.Start().Offset();
    const int32_t last = range.End().Offset();
    if (first < 0 || last < first || refs_.Empty()) {
        return true;
    }
    // Only the references on the range, [lo, hi), move or go; the others keep their places.
    auto& refs = refs_.Refs();
    const size_t hi = UpperBound(last);
    size_t lo = hi;
    while (lo > 0 && OffsetAt(lo - 1) >= first) {
        --lo;
    }
    if (lo == hi) {
        // No reference stands on the range: nothing moves or goes.
        RefreshStates(false);
        return true;
    }
    const TextPosition after = range.End() + 1;
    const bool afterExists = after.IsValid();
    const int32_t afterOffset = afterExists ? after.Offset() : -1;
    // The references on the character after the range join the window: a run whose letters
    // all stand on the range has its end there, and goes with it.
    size_t end = hi;
    while (afterExists && end < refs.size() && OffsetAt(end) == afterOffset) {
        ++end;
    }
    // Where the window's references stand in the sorts, found while they stand on it.
    std::array<std::pair<size_t, size_t>, SortCount> sortedRange{};
    for (size_t sort = 0; sort < SortCount; ++sort) {
        const auto s = static_cast<Sort>(sort);
        sortedRange[sort] = {static_cast<size_t>(LastOfSort(s, first - 1) + 1),
                             static_cast<size_t>(LastOfSort(s, end > hi ? afterOffset : last) + 1)};
    }
    bool move = afterExists;
    for (size_t i = hi; move && i < end; ++i) {
        if (refs[i]->IsCurrent()) {
            move = false; // a paragraph style already starts right after the range
        }
    }

    enum Fate : uint8_t { Stays, Goes, EndsAfter };
    std::vector<Fate> fate(end - lo, Stays);
    // Run ends whose start has not been met yet, the innermost last: a start met inside the
    // range closes the innermost open end, and the run goes with both.
    std::vector<size_t> openEnds;
    for (size_t i = end; i-- > lo;) {
        StyleReference& reference = *refs[i];
        Fate& mine = fate[i - lo];
        if (i >= hi) {
            // After the range: only its run ends may go, with a start on the range.
            if (reference.EndsRun()) {
                openEnds.push_back(i);
            }
        } else if (reference.IsCurrent()) {
            if (move) {
                reference.Position() = after;
                move = false;
            } else {
                mine = Goes;
            }
        } else if (reference.StartsRun()) {
            if (openEnds.empty()) {
                // The run goes on past the range.
                if (afterExists) {
                    reference.Position() = after;
                } else {
                    mine = Goes;
                }
            } else {
                fate[openEnds.back() - lo] = Goes;
                openEnds.pop_back();
                mine = Goes;
            }
        } else if (reference.EndsRun()) {
            openEnds.push_back(i);
        } else {
            // A kind this system does not know has nothing to move to.
            mine = Goes;
        }
    }

    // Runs that began before the range and end inside it now end on the character after it,
    // the first one they leave, so the letters before the range stay in them; a range that
    // reaches the text's end leaves them running to the end.
    for (const size_t open : openEnds) {
        if (open >= hi) {
            continue; // already there
        }
        if (afterExists) {
            refs[open]->Position() = after;
            fate[open - lo] = EndsAfter;
        } else {
            fate[open - lo] = Goes;
        }
    }

    // The window's references in position order, all on the character after the range: the
    // run ends moved there first, so that a run starting there still holds. Their offsets are
    // known, so none is measured again; the deletion then moves them back.
    const uint32_t stamp = Stamp();
    StyleReferenceList::Items kept;
    std::vector<int32_t> keptAt;
    kept.reserve(end - lo);
    for (size_t i = lo; i < end; ++i) {
        if (fate[i - lo] == Goes) {
            for (StyleAttributesState* state : states_) {
                state->Forget(refs[i].get());
            }
        }
    }
    for (const Fate wanted : {EndsAfter, Stays}) {
        for (size_t i = lo; i < end; ++i) {
            if (fate[i - lo] == wanted) {
                kept.push_back(std::move(refs[i]));
                keptAt.push_back(afterOffset);
            }
        }
    }
    for (size_t sort = 0; sort < SortCount; ++sort) {
        Sorted& sorted = sorted_[sort];
        const auto [from, to] = sortedRange[sort];
        // In place; the rest of the sort moves only for references that went.
        size_t place = from;
        for (size_t k = 0; k < kept.size(); ++k) {
            if (IsOfSort(*kept[k], static_cast<Sort>(sort))) {
                sorted.refs[place] = kept[k].get();
                sorted.probes.Set(place, keptAt[k], stamp);
                sorted.probes.SetLabel(place, ProbeOf(*kept[k], -1, 0));
                ++place;
            }
        }
        sorted.refs.erase(sorted.refs.begin() + static_cast<ptrdiff_t>(place),
                          sorted.refs.begin() + static_cast<ptrdiff_t>(to));
        sorted.probes.Erase(place, to);
    }
    const size_t keptCount = kept.size();
    for (size_t k = 0; k < keptCount; ++k) {
        probes_.Set(lo + k, keptAt[k], stamp);
        probes_.SetLabel(lo + k, ProbeOf(*kept[k], -1, 0));
    }
    std::move(kept.begin(), kept.end(), refs.begin() + static_cast<ptrdiff_t>(lo));
    refs.erase(refs.begin() + static_cast<ptrdiff_t>(lo + keptCount),
               refs.begin() + static_cast<ptrdiff_t>(end));
    probes_.Erase(lo + keptCount, end);
    RefreshStates();
    return true;
}

void StyleAttributeList::Inserted(const TextRange& range) {
    const int32_t last = range.End().Offset();
    if (last < 0) {
        return;
    }
    // The character that followed the insertion point, which its references still name.
    const int32_t follower = last + 1;
    const size_t start = UpperBound(last);
    bool moved = false;
    for (size_t i = start; i < refs_.Count() && OffsetAt(i) == follower; ++i) {
        StyleReference& reference = refs_.At(i);
        if (reference.IsCurrent()) {
            SortOut(&reference);
            reference.Position() = range.Start();
            // Ahead of the references left on the follower, to keep position order.
            MoveTo(i, start);
            probes_.Set(start, range.Start().Offset(), Stamp());
            SortIn(start);
            moved = true;
            break;
        }
    }
    // Also when nothing moved: the states look at their positions afresh after the insertion.
    RefreshStates(moved);
}

void StyleAttributeList::Deleted(int32_t, int32_t) {
    // The probes follow the deletion now, while it is the text's last change.
    (void)Stamp();
}

// Copies --------------------------------------------------------------------------------------

std::unique_ptr<AttributeList> StyleAttributeList::Clone(UT_ReferenceResolver& resolver) const {
    auto copy = std::make_unique<StyleAttributeList>();
    for (const auto& reference : refs_.Refs()) {
        copy->refs_.Append(std::make_unique<StyleReference>(reference->Name(), reference->GetKind(),
                                                            reference->Position()));
    }
    copy->SortAll();
    copy->table_.ResolveCopyOf(table_, resolver);
    return copy;
}

void StyleAttributeList::CopyInto(Text& text) const {
    auto* target = dynamic_cast<StyleAttributeList*>(text.GetAttributeList(kKindId, 0));
    if (target == nullptr) {
        return;
    }
    for (const auto& reference : refs_.Refs()) {
        TextPosition position = text.PositionAt(reference->Offset());
        if (!position.IsValid()) {
            continue;
        }
        target->InsertReference(std::make_unique<StyleReference>(
            reference->Name(), reference->GetKind(), position, reference->Scale()));
    }
    target->SetTable(table_.Get());
}

// States --------------------------------------------------------------------------------------

std::unique_ptr<AttributeState> StyleAttributeList::CreateState() {
    auto state = std::make_unique<StyleAttributesState>(*this);
    states_.push_back(state.get());
    return state;
}

// Stored form and text ------------------------------------------------------------------------

void StyleAttributeList::AttachText(Text& text) {
    auto& refs = refs_.Refs();
    for (const auto& reference : refs) {
        reference->Position().SetText(text);
    }
    Moved();
    // A stored serial that names no character of the text (a damaged file) leaves a reference
    // on nothing; it cannot style anything and would upset the order.
    std::vector<std::pair<int32_t, std::unique_ptr<StyleReference>>> placed;
    placed.reserve(refs.size());
    for (auto& reference : refs) {
        if (reference->Position().IsValid()) {
            const int32_t at = reference->Offset();
            placed.emplace_back(at, std::move(reference));
        }
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    refs.clear();
    for (auto& entry : placed) {
        refs.push_back(std::move(entry.second));
    }
    SortAll();
    RefreshStates();
}

UT_TypedError StyleAttributeList::Read(coll::BinaryInStream& in) {
    UT_TypedError status = refs_.ReadVersioned(in);
    Moved();
    SortAll();
    if (status.IsOk()) {
        status = table_.ReadVersioned(in);
    }
    return status;
}

UT_TypedError StyleAttributeList::Write(coll::BinaryOutStream& out, bool inPlace) {
    UT_TypedError status = refs_.WriteVersioned(out, inPlace);
    if (status.IsOk()) {
        status = table_.WriteVersioned(out, inPlace);
    }
    return status;
}

void StyleAttributeList::Dump(std::ostream& out) const {
    out << "Dump of style attributes\n";
    for (const auto& reference : refs_.Refs()) {
        out << (reference->IsCurrent() ? "Current " : "Modifier ") << "style: " << reference->Name()
            << " referenced at TCHAR: ";
        // A reference on no character has no character code to show.
        if (const char16_t* c = reference->Position().ConstCharPtr();
            c != nullptr && reference->Position().IsValid()) {
            out << static_cast<unsigned>(*c);
        } else {
            out << "none";
        }
        out << " index: " << reference->Position() << '\n';
    }
}

std::string StyleAttributeList::NamedItemValue(std::string_view) const {
    // Named items show the empty value of the table; without a table there is nothing either.
    return table_ ? StyleTable::EmptyName() : std::string();
}

// Registration --------------------------------------------------------------------------------

namespace {

class StyleRunKind final : public AttributeListKind {
public:
    StyleRunKind() : AttributeListKind(StyleAttributeList::kKindId) {}
    std::unique_ptr<AttributeList> Create() const override {
        return std::make_unique<StyleAttributeList>();
    }
};

} // namespace

void RegisterStyleRunKind() {
    static const StyleRunKind kind;
    (void)UT_FactoryTable<AttributeList>::Shared().SetCreator(
        static_cast<int32_t>(StyleAttributeList::kFactoryIndex),
        [](int32_t) -> std::unique_ptr<AttributeList> {
            return std::make_unique<StyleAttributeList>();
        });
}
