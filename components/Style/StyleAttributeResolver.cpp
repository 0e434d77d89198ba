/*
 * Works out, for a position moving through a text, which paragraph style, modifier style and scale
 * are in force, and answers style values from them. The state keeps a cursor on the last reference
 * at or before its position, and a walk: what the references up to the cursor leave in force. When
 * the cursor changes or the list refreshes it, the state hands its result to the resolver, which
 * turns names into styles of the table and notifies when those differ. The getters then ask
 * modifier, paragraph style, table default and DefaultStyle in turn. The state points at the
 * list's references, so Forget must run before one is deleted.
 */
#include "Style/StyleAttributeResolver.h"

#include "Style/DefaultStyle.h"
#include "Style/FactorTriple.h"
#include "Style/RelativeMeasure.h"
#include "Style/SpacingParameters.h"
#include "Style/Style.h"
#include "Style/StyleAttributeList.h"
#include "Text/Text.h"

#include <algorithm>
#include <limits>
#include <ostream>

// The state -----------------------------------------------------------------------------------

StyleAttributesState::StyleAttributesState(StyleAttributeList& list)
    : list_(&list), current_(&empty_), modifier_(&empty_),
      currentTag_(StyleAttributeList::kEmptyNameTag),
      modifierTag_(StyleAttributeList::kEmptyNameTag) {}

// The list keeps plain pointers to its states and calls them after each change, so a state has to
// leave that vector before it dies. A null list_ means there is nothing to leave.
StyleAttributesState::~StyleAttributesState() {
    if (list_ != nullptr) {
        auto& states = list_->states_;
        states.erase(std::remove(states.begin(), states.end(), this), states.end());
    }
}

// The measured offset is dropped because the change count cannot show that the position itself was
// replaced. Refresh, unlike Seek, also takes the styles away when the new position stands on no
// character.
void StyleAttributesState::Reset(const TextPosition& position) {
    position_.Rebind(position);
    offsetChanges_ = kUnmeasured;
    Refresh();
}

void StyleAttributesState::Moved(int32_t n) {
    Follow(n, nullptr);
}

// `n` must be the distance from the old position to `position`: while the text is unchanged, the
// new offset is computed from `n` alone and `position` is not measured.
void StyleAttributesState::MovedTo(const TextPosition& position, int32_t n) {
    Follow(n, &position);
}

namespace {

// A move farther than this, out of the references around the cursor, is expected to search.
constexpr int32_t kFar = 64;

} // namespace

void StyleAttributesState::Follow(int32_t n, const TextPosition* to) {
    // While the characters stand, the offset is where the last one was plus n: no marker needs
    // measuring, only the position's own move.
    const Text* text = position_.GetText();
    // An offset of -1, left by a move off the text, does not count as known, so the move after it
    // measures the position again. So does the first move after an edit, because the text's change
    // count differs.
    const bool known = text != nullptr && offset_ >= 0 && offsetChanges_ == text->Changes();
    // The sum is made in 64 bits so that a large `n` cannot overflow. The last test leaves out
    // targets inside the span where the cursor stays, as Seek returns at once for those. With
    // offset 100, a move of 64 is not searched ahead, one of 65 is.
    if (const int64_t moved = int64_t{offset_} + n;
        known && list_ != nullptr && (n < -kFar || n > kFar) && moved >= 0 &&
        moved < text->Length() &&
        !(stayChanges_ == offsetChanges_ && stayFrom_ <= moved && moved < stayTo_)) {
        // A long way to other runs: they are searched for there, and what the search reads
        // comes in while the paragraph style there is found and the position moves. The
        // paragraph style in force at the reference the search finds is that at the offset.
        list_->Fetch(static_cast<int32_t>(moved));
        paragraphHint_ =
            list_->LastOfSort(StyleAttributeList::Currents, static_cast<int32_t>(moved));
    }
    if (to != nullptr) {
        position_.MoveAlong(*to, n);
    } else {
        position_.Advance(n);
    }
    int32_t at = -1;
    // MoveAlong may have taken the position to another text, where the old offset plus `n` means
    // nothing; it is then measured. In the same text a target outside it becomes -1: offset 10
    // moved by 5 in a text of 12 characters gives 15, hence -1.
    if (known && position_.GetText() == text) {
        const int64_t moved = int64_t{offset_} + n;
        at = moved >= 0 && moved < text->Length() ? static_cast<int32_t>(moved) : -1;
    } else {
        at = position_.Offset();
    }
    Seek(at);
}

// Measures only when the text's change count moved on since the last time. Without a text there is
// no count to compare, so each call measures.
int32_t StyleAttributesState::Offset() {
    const Text* text = position_.GetText();
    if (text == nullptr || offsetChanges_ != text->Changes()) {
        offset_ = position_.Offset();
        offsetChanges_ = text != nullptr ? text->Changes() : kUnmeasured;
    }
    return offset_;
}

void StyleAttributesState::Refresh() {
    // The old cursor is still right when its reference is at or before the offset and the next one
    // is after it. With references at 0, 10 and 20 and the cursor on index 1, offset 15 keeps it,
    // offset 20 does not. The range test comes first, as references may have gone and left the old
    // index beyond the list.
    const ptrdiff_t was = cursor_;
    if (list_ == nullptr) {
        cursor_ = -1;
    } else {
        const int32_t at = Offset();
        // A position on no character stands before every reference. An edit seldom moves the
        // cursor, so where it stood is looked at before the whole list is searched.
        const auto count = static_cast<ptrdiff_t>(list_->Count());
        if (at < 0) {
            cursor_ = -1;
        } else if (was >= -1 && was < count &&
                   (was < 0 || list_->OffsetAt(static_cast<size_t>(was)) <= at) &&
                   (was + 1 == count || list_->OffsetAt(static_cast<size_t>(was + 1)) > at)) {
            cursor_ = was;
        } else {
            cursor_ = list_->LastAtOrBefore(at);
        }
    }
    // Makes the span empty, since no offset from 0 up is below -1; the next Seek then looks at the
    // references again instead of relying on borders from before the change.
    stayTo_ = -1;
    // An edit of characters no reference stood on leaves the walk as it was.
    if (list_ == nullptr || cursor_ != was || walkVersion_ != list_->Version()) {
        walk_ = WalkBackFrom(cursor_);
        walkVersion_ = list_ != nullptr ? list_->Version() : kNoWalk;
    }
    // Runs even when the walk was kept, so that the resolver also compares the table's generation
    // at each Refresh.
    Update();
}

void StyleAttributesState::Forget(const StyleReference* reference) {
    // The list refreshes every state once its change is complete; until then nothing may point
    // at a deleted reference.
    if (current_ == reference) {
        current_ = &empty_;
        currentTag_ = StyleAttributeList::kEmptyNameTag;
    }
    if (modifier_ == reference) {
        modifier_ = &empty_;
        modifierTag_ = StyleAttributeList::kEmptyNameTag;
    }
    // The tags in the walk may stay as they are: Update reads them only beside a pointer that is
    // not null.
    if (walk_.current == reference) {
        walk_.current = nullptr;
    }
    if (walk_.run == reference) {
        walk_.run = nullptr;
    }
    // With the reference gone, the walk cannot tell which earlier one takes its place, so the next
    // Refresh must make it anew even if the cursor index stays the same.
    walkVersion_ = kNoWalk;
    stayTo_ = -1;
}

// Brings cursor and walk to the offset, doing as little as the distance allows, and calls Update
// only when the cursor changed. An offset of -1 is recorded but leaves cursor and styles as they
// were.
void StyleAttributesState::Seek(int32_t offset) {
    const Text* text = position_.GetText();
    offset_ = offset;
    offsetChanges_ = text != nullptr ? text->Changes() : kUnmeasured;
    if (list_ == nullptr || offset < 0) {
        return;
    }
    // Between two neighbouring references nothing can change. With references at 10 and 20, a Seek
    // to 12 sets the span from 10 up to but not including 20, so 19 returns here and 20 goes on.
    // The change count guards against borders measured before an edit.
    if (text != nullptr && stayChanges_ == offsetChanges_ && stayFrom_ <= offset &&
        offset < stayTo_) {
        return;
    }
    const uint32_t stamp = list_->Stamp();
    const auto count = static_cast<ptrdiff_t>(list_->Count());
    const auto offsetAt = [&](ptrdiff_t index) {
        return list_->OffsetAt(static_cast<size_t>(index), stamp);
    };
    // Held to the list's last index, because the offsets are read by this index below.
    const ptrdiff_t from = std::min(cursor_, count - 1);
    ptrdiff_t cursor = from;
    Walk walk;
    // A walk keeps only the latest of each kind and cannot be undone, so going back before the
    // cursor's reference means starting again from the front of the list. A move back that stays
    // at or after that reference falls through to the last branch and passes nothing.
    if (cursor >= 0 && offsetAt(cursor) > offset) {
        cursor = list_->LastAtOrBefore(offset);
        walk = WalkBackFrom(cursor);
    } else if (constexpr ptrdiff_t kSteps = 4;
               from + kSteps < count && offsetAt(from + kSteps) <= offset) {
        // A longer way forward is searched.
        cursor = list_->LastAtOrBefore(offset);
        walk = WalkOn(walk_, from, cursor);
    } else {
        // A few references are passed one by one.
        walk = walk_;
        // At most three references are passed here: had the fourth after `from` been at or before
        // the offset, the branch above would have taken it.
        while (cursor + 1 < count && offsetAt(cursor + 1) <= offset) {
            ++cursor;
            Pass(walk, cursor, stamp);
        }
    }
    // Before the first reference the span starts at 0, and after the last one it runs to the end
    // of the text.
    if (text != nullptr) {
        stayChanges_ = offsetChanges_;
        stayFrom_ = cursor >= 0 ? offsetAt(cursor) : 0;
        stayTo_ = cursor + 1 < count ? offsetAt(cursor + 1) : static_cast<int32_t>(text->Length());
    }
    if (cursor == cursor_) {
        return;
    }
    cursor_ = cursor;
    walk_ = walk;
    // A walk carried here by moves is not tied to a list version, so the next Refresh makes it
    // again from the list.
    walkVersion_ = kNoWalk;
    Update();
}

// Ends are taken as well as starts. An end replaces the start before it and leaves runStarts
// false, from which Update concludes that no modifier is in force.
void StyleAttributesState::Walk::TakeRun(const StyleReference& reference,
                                         const OffsetProbes::Probe& probe) {
    run = &reference;
    runTag = probe.tag;
    runStarts = probe.role == StyleAttributeList::RunStart;
}

// Adds one reference to the walk; references must be passed in list order, as a later one
// overrides an earlier one of its kind. A scale of 0 overrides nothing, so the last scale above 0
// stays in force.
void StyleAttributesState::Pass(Walk& walk, ptrdiff_t index, uint32_t stamp) const {
    const auto at = static_cast<size_t>(index);
    const StyleAttributeList::Probe& probe = list_->ProbeAt(at, stamp);
    if (probe.role == StyleAttributeList::Paragraph) {
        walk.current = &list_->At(at);
        walk.currentTag = probe.tag;
    } else if (StyleAttributeList::BoundsRun(probe)) {
        walk.TakeRun(list_->At(at), probe);
    }
    if (list_->HasScales() && list_->At(at).Scale() > 0.0f) {
        walk.scale = list_->At(at).Scale();
    }
}

// Carries a walk that covers everything up to `from` on to `to`, both included in the result. What
// is not met on the way keeps the value `walk` came with. A longer way is read backwards from
// `to`, where the first reference found of each kind is the one that counts.
StyleAttributesState::Walk StyleAttributesState::WalkOn(Walk walk, ptrdiff_t from,
                                                        ptrdiff_t to) const {
    if (list_ == nullptr || to <= from) {
        return walk;
    }
    const uint32_t stamp = list_->Stamp();
    // A short way is passed reference by reference.
    constexpr ptrdiff_t kSteps = 8;
    if (to - from <= kSteps) {
        for (ptrdiff_t i = from + 1; i <= to; ++i) {
            Pass(walk, i, stamp);
        }
        return walk;
    }
    using Sort = StyleAttributeList::Sort;
    const int32_t at = list_->OffsetAt(static_cast<size_t>(to), stamp);
    // Only what stands after the reference at `from` was passed.
    const int32_t passedAfter = from >= 0 ? list_->OffsetAt(static_cast<size_t>(from), stamp)
                                          : std::numeric_limits<int32_t>::min();
    // A find in a sort may stand at or before `from`, where the walk already took it into account;
    // only one at a greater offset may replace what the walk holds.
    const auto passed = [&](Sort sort, ptrdiff_t place) {
        return from < 0 || list_->OffsetOfSort(sort, place, stamp) > passedAfter;
    };
    // The nearest run boundary and scale usually stand close behind: a few references are
    // looked at first, and a paragraph style met on the way is taken too.
    bool haveCurrent = false;
    bool haveRun = false;
    // Without scales in the list there is none to look for, and the loop can stop at the first run
    // boundary.
    bool haveScale = !list_->HasScales();
    // The eight references looked at all stand after `from`, since shorter ways returned above.
    // From 2 to 20, indices 20 down to 13 are read. A missing paragraph style does not prolong the
    // loop, because its sort is searched afterwards.
    for (ptrdiff_t i = to; i > to - kSteps && !(haveRun && haveScale); --i) {
        const auto index = static_cast<size_t>(i);
        const StyleAttributeList::Probe& probe = list_->ProbeAt(index, stamp);
        if (!haveCurrent && probe.role == StyleAttributeList::Paragraph) {
            walk.current = &list_->At(index);
            walk.currentTag = probe.tag;
            haveCurrent = true;
        }
        if (!haveRun && StyleAttributeList::BoundsRun(probe)) {
            walk.TakeRun(list_->At(index), probe);
            haveRun = true;
        }
        if (!haveScale && list_->At(index).Scale() > 0.0f) {
            walk.scale = list_->At(index).Scale();
            haveScale = true;
        }
    }
    if (!haveCurrent) {
        // The hint comes from the search Follow made for a long move. It may be out of date, which
        // only costs a full search, as it is checked before it is used.
        if (const ptrdiff_t i = list_->LastOfSort(Sort::Currents, at, paragraphHint_);
            i >= 0 && passed(Sort::Currents, i)) {
            walk.current = &list_->OfSort(Sort::Currents, i);
            walk.currentTag = list_->ProbeOfSort(Sort::Currents, i, stamp).tag;
        }
    }
    if (!haveRun) {
        // Every modifier reference starts or ends a run.
        if (const ptrdiff_t run = list_->LastOfSort(Sort::Modifiers, at);
            run >= 0 && passed(Sort::Modifiers, run)) {
            walk.TakeRun(list_->OfSort(Sort::Modifiers, run),
                         list_->ProbeOfSort(Sort::Modifiers, run, stamp));
        }
    }
    if (!haveScale) {
        if (const ptrdiff_t i = list_->LastOfSort(Sort::Scaled, at);
            i >= 0 && passed(Sort::Scaled, i)) {
            walk.scale = list_->OfSort(Sort::Scaled, i).Scale();
        }
    }
    return walk;
}

// Index -1 gives the empty walk, as there is then nothing to pass.
StyleAttributesState::Walk StyleAttributesState::WalkBackFrom(ptrdiff_t index) const {
    // Everything up to the index was passed.
    return WalkOn(Walk{}, -1, index);
}

// Publishes the walk: without a passed reference, or when the last run boundary is an end, the
// matching pointer falls back to empty_, so neither pointer is ever null.
void StyleAttributesState::Update() {
    current_ = &empty_;
    modifier_ = &empty_;
    currentTag_ = StyleAttributeList::kEmptyNameTag;
    modifierTag_ = StyleAttributeList::kEmptyNameTag;
    if (list_ != nullptr && cursor_ >= 0) {
        if (walk_.current != nullptr) {
            current_ = walk_.current;
            currentTag_ = walk_.currentTag;
        }
        if (walk_.run != nullptr && walk_.runStarts) {
            modifier_ = walk_.run;
            modifierTag_ = walk_.runTag;
        }
    }
    // The cast is repeated only when the owner changes, as this runs for each change of the
    // cursor. An owner of another type leaves resolver_ null, and nobody is told.
    if (Owner() != seenOwner_) {
        seenOwner_ = Owner();
        resolver_ = dynamic_cast<StyleAttributeResolver*>(Owner());
    }
    if (resolver_ != nullptr) {
        resolver_->Update(*this);
    }
}

// Reads the name from the list's tag table where it can, which spares reading the reference; an
// untagged name is found only in the reference itself.
const std::string& StyleAttributesState::NameOf(const StyleReference& reference,
                                                uint32_t tag) const {
    return list_ != nullptr && tag != StyleAttributeList::kUntagged ? list_->NameOfTag(tag)
                                                                    : reference.Name();
}

void StyleAttributesState::Dump(std::ostream& out) const {
    out << "Dump of Style attributes state class\n";
    out << "Current Position is: " << position_ << '\n';
    // The address, not the name, tells that no style is in force, so a reference with an empty
    // name still counts as one.
    if (current_ == &empty_) {
        out << "There is no current style\n";
    } else {
        out << "Current Style is: " << current_->Name() << '\n';
    }
    if (modifier_ == &empty_) {
        out << "There is no modifier style active\n";
    } else {
        out << "Modifier style: " << modifier_->Name() << " is active\n";
    }
}

// The resolver --------------------------------------------------------------------------------

StyleAttributeResolver::StyleAttributeResolver() : AttributeStateSet(StyleAttributeList::kKindId) {}

StyleAttributeResolver::StyleAttributeResolver(const TextPosition& position)
    : StyleAttributeResolver() {
    AttachAt(position, 0);
}

StyleAttributeResolver::~StyleAttributeResolver() {
    StyleAttributeResolver::Detach();
}

// The style pointers belong to the table, so they go together with it. Afterwards the getters find
// only DefaultStyle and answer false.
void StyleAttributeResolver::Detach() {
    AttributeStateSet::Detach();
    table_.AssignPointer(nullptr);
    current_ = nullptr;
    modifier_ = nullptr;
    tableDefault_ = nullptr;
    lookedUp_ = false;
}

void StyleAttributeResolver::BindText(const TextPosition& position) {
    Text* text = position.GetText();
    if (text == nullptr) {
        return;
    }
    const auto* runs = dynamic_cast<const StyleAttributeList*>(
        text->GetAttributeList(StyleAttributeList::kKindId, 0));
    table_.AssignPointer(runs != nullptr ? runs->GetTable() : nullptr);
    // Another table may happen to have the same generation number as the last one, so equal
    // numbers must not let the styles found there pass as current.
    lookedUp_ = false;
}

void StyleAttributeResolver::Update() {
    if (const auto* state = dynamic_cast<const StyleAttributesState*>(State())) {
        Update(*state);
    }
}

// The old pointers are kept to tell which of the two styles changed. The specific notices go out
// before the three general ones, and a new scale alone sends none.
void StyleAttributeResolver::Update(const StyleAttributesState& state) {
    const Style* current = current_;
    const Style* modifier = modifier_;
    if (!LookUpStyles(state)) {
        return;
    }
    if (current_ != current) {
        Notify(CurrentChanged);
    }
    if (modifier_ != modifier) {
        Notify(ModifierChanged);
    }
    Notify(StylesChanged0);
    Notify(StylesChanged1);
    Notify(StylesChanged2);
}

bool StyleAttributeResolver::LookUpStyles() const {
    const auto* state = dynamic_cast<const StyleAttributesState*>(State());
    return state != nullptr && LookUpStyles(*state);
}

// Answers whether either style pointer changed. Without a table nothing is touched.
bool StyleAttributeResolver::LookUpStyles(const StyleAttributesState& state) const {
    if (!table_) {
        return false;
    }
    const StyleTable& table = *table_;
    const uint64_t generation = table.Generation();
    // Taken before the early return below, so that a new scale counts even when both names stayed
    // the same.
    scale_ = state.Scale();
    // The same names in an unchanged table give the same styles: only a name that changed is
    // looked up again. Tags of the same list tell without reading the names.
    const bool fresh = lookedUp_ && generation == generation_;
    const StyleAttributeList* names = state.Names();
    const bool byTags = names != nullptr && names == tagsOf_;
    const auto same = [&](uint32_t tag, uint32_t seenTag, const std::string& name,
                          const std::string& seen) {
        // Tags can be compared only within one list, and two different names may both be untagged;
        // in those cases the names themselves decide.
        if (byTags && tag != StyleAttributeList::kUntagged &&
            seenTag != StyleAttributeList::kUntagged) {
            return tag == seenTag;
        }
        return name == seen;
    };
    const bool sameCurrent =
        fresh && same(state.CurrentTag(), currentTag_, state.CurrentName(), currentName_);
    const bool sameModifier =
        fresh && same(state.ModifierTag(), modifierTag_, state.ModifierName(), modifierName_);
    // The tags stand for the names kept from here on: the same names, or those taken below.
    currentTag_ = state.CurrentTag();
    modifierTag_ = state.ModifierTag();
    tagsOf_ = names;
    if (sameCurrent && sameModifier) {
        return false;
    }
    // What was found by tag holds for one list and one table generation, since another list may
    // give the same tag to another name.
    if (!fresh || !byTags) {
        foundByTag_.reset();
    }
    // Each tag is looked up in the table once, and whatever FindStyle answered is kept. Tags run
    // from 0 to 254, so a vector of kUntagged entries has a place for each.
    const auto find = [&](uint32_t tag, const std::string& name) {
        if (names == nullptr || tag == StyleAttributeList::kUntagged) {
            return table.FindStyle(name);
        }
        if (!foundByTag_.test(tag)) {
            stylesByTag_.resize(StyleAttributeList::kUntagged);
            stylesByTag_[tag] = table.FindStyle(name);
            foundByTag_.set(tag);
        }
        return stylesByTag_[tag];
    };
    const Style* current = sameCurrent ? current_ : find(currentTag_, state.CurrentName());
    const Style* modifier = sameModifier ? modifier_ : find(modifierTag_, state.ModifierName());
    if (!sameCurrent) {
        currentName_ = state.CurrentName();
    }
    if (!sameModifier) {
        modifierName_ = state.ModifierName();
    }
    if (!fresh) {
        // DefaultStyle as the table's default style stands at the end of the cascade anyway,
        // where what it answers counts as not set and is never scaled.
        const Style* tableDefault = &table.DefaultStyle();
        tableDefault_ = tableDefault == &GetDefaultStyle() ? nullptr : tableDefault;
        generation_ = generation;
    }
    lookedUp_ = true;
    // Styles are compared, not names: a new name that leads to the same style is no change and
    // causes no notice.
    const bool changed = current != current_ || modifier != modifier_;
    current_ = current;
    modifier_ = modifier;
    return changed;
}

// The first style that answers true for the id wins: a value missing in the modifier but set in
// the paragraph style comes from the latter. When none has it, `out` gets what DefaultStyle
// answers, yet the result is false, so that callers can tell a set value from a fallback.
template <class T>
bool StyleAttributeResolver::Cascade(bool (Style::*get)(uint32_t, T&) const, uint32_t id,
                                     T& out) const {
    // The table may have changed since the last Update, and the kept pointers may no longer be its
    // styles. They are looked up again before use, without notices.
    if (table_ && generation_ != table_->Generation()) {
        (void)LookUpStyles();
    }
    if (modifier_ != nullptr && (modifier_->*get)(id, out)) {
        return true;
    }
    if (current_ != nullptr && (current_->*get)(id, out)) {
        return true;
    }
    if (tableDefault_ != nullptr && (tableDefault_->*get)(id, out)) {
        return true;
    }
    (void)(GetDefaultStyle().*get)(id, out);
    return false;
}

// The getters differ only in the Style getter they pass to Cascade, except that GetFactorTriple,
// GetSpacing, GetRelativeMeasure and GetMeasure also apply the scale.
bool StyleAttributeResolver::GetTabStops(uint32_t id, TabStopList& out) const {
    return Cascade(&Style::GetTabStops, id, out);
}

bool StyleAttributeResolver::GetIntPair(uint32_t id, IntPair& out) const {
    return Cascade(&Style::GetIntPair, id, out);
}

bool StyleAttributeResolver::GetPlacement(uint32_t id, PlacementGeometry& out) const {
    return Cascade(&Style::GetPlacement, id, out);
}

// Despite the type of `out`, the copy-fitting scale is not applied to it.
bool StyleAttributeResolver::GetColour(uint32_t id, ScaleFactor& out) const {
    return Cascade(&Style::GetColour, id, out);
}

bool StyleAttributeResolver::GetPaletteColour(uint32_t id, PaletteColourRef& out) const {
    return Cascade(&Style::GetPaletteColour, id, out);
}

bool StyleAttributeResolver::GetFloat(uint32_t id, float& out) const {
    return Cascade(&Style::GetFloat, id, out);
}

bool StyleAttributeResolver::GetGraphicValue(uint32_t id, RealArray& out) const {
    return Cascade(&Style::GetGraphicValue, id, out);
}

bool StyleAttributeResolver::GetFactorTriple(uint32_t id, FactorTriple& out) const {
    if (!Cascade(&Style::GetFactorTriple, id, out)) {
        return false;
    }
    // Reached only for a value some style set. Factors 10, 12 and 14 at scale 0.5 become 5, 6 and
    // 7.
    if (Scaling()) {
        out.SetValues(out.GetFactor(0) * scale_, out.GetFactor(1) * scale_,
                      out.GetFactor(2) * scale_);
    }
    return true;
}

bool StyleAttributeResolver::GetSpacing(uint32_t id, SpacingParameters& out) const {
    if (!Cascade(&Style::GetSpacing, id, out)) {
        return false;
    }
    if (Scaling()) {
        out.SetValues(out.GetFactor(0) * scale_, out.GetFactor(1) * scale_,
                      out.GetFactor(2) * scale_, out.GetFactor(3) * scale_,
                      out.GetFactor(4) * scale_);
    }
    return true;
}

// Passed on unscaled, unlike GetRelativeMeasure and GetMeasure.
bool StyleAttributeResolver::GetOptionalMeasure(uint32_t id, OptionalMeasure& out) const {
    return Cascade(&Style::GetOptionalMeasure, id, out);
}

bool StyleAttributeResolver::GetRelativeMeasure(uint32_t id, RelativeMeasure& out) const {
    if (!Cascade(&Style::GetRelativeMeasure, id, out)) {
        return false;
    }
    // Only a measure that yields an absolute length is scaled: 12 at scale 0.5 is replaced by an
    // absolute 6. Others are returned as the style has them.
    if (double length = 0.0; Scaling() && out.GetAbsolute(length)) {
        out = RelativeMeasure::MakeAbsolute(length * scale_);
    }
    return true;
}

// Same type as GetMeasure but never scaled, so a length that must follow copy fitting has to be
// asked for there.
bool StyleAttributeResolver::GetReal(uint32_t id, double& out) const {
    return Cascade(&Style::GetReal, id, out);
}

bool StyleAttributeResolver::GetMeasure(uint32_t id, double& out) const {
    if (!Cascade(&Style::GetMeasure, id, out)) {
        return false;
    }
    if (Scaling()) {
        out *= scale_;
    }
    return true;
}

bool StyleAttributeResolver::GetColourPair(uint32_t id, ColourPair& out) const {
    return Cascade(&Style::GetColourPair, id, out);
}

// A false result does not tell whether DefaultStyle wrote to `out`; where that matters, the caller
// should set it beforehand. This holds for each getter.
bool StyleAttributeResolver::GetString(uint32_t id, std::string& out) const {
    return Cascade(&Style::GetString, id, out);
}

bool StyleAttributeResolver::GetRGB(uint32_t id, uint32_t& out) const {
    return Cascade(&Style::GetRGB, id, out);
}

bool StyleAttributeResolver::GetLong(uint32_t id, int32_t& out) const {
    return Cascade(&Style::GetLong, id, out);
}

bool StyleAttributeResolver::GetUShort(uint32_t id, uint16_t& out) const {
    return Cascade(&Style::GetUShort, id, out);
}

bool StyleAttributeResolver::GetShort(uint32_t id, int16_t& out) const {
    return Cascade(&Style::GetShort, id, out);
}
