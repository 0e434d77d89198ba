#include "Style/StyleAttributeResolver.h"

#include "Style/DefaultStyle.h"
#include "Style/FactorTriple.h"
#include "Style/RelativeMeasure.h"
#include "Style/SpacingParameters.h"
#include "Style/Style.h"
#include "Style/StyleAttributeList.h"
#include "Text/Text.h"

#include <algorithm>
#include <ostream>

// The state -----------------------------------------------------------------------------------

StyleAttributesState::StyleAttributesState(StyleAttributeList& list)
    : list_(&list), current_(&empty_), modifier_(&empty_) {}

StyleAttributesState::~StyleAttributesState() {
    if (list_ != nullptr) {
        auto& states = list_->states_;
        states.erase(std::remove(states.begin(), states.end(), this), states.end());
    }
}

void StyleAttributesState::Reset(const TextPosition& position) {
    position_.Rebind(position);
    Refresh();
}

void StyleAttributesState::Moved(int32_t n) {
    position_.Advance(n);
    Seek(position_.Offset());
}

namespace {

// A run end on the last character of its text: that character stays in the run.
bool EndsAtTextEnd(const StyleReference& reference) {
    const Text* text = reference.Position().GetText();
    return text != nullptr && reference.Offset() == static_cast<int32_t>(text->Length()) - 1;
}

bool BoundsRun(const StyleReference& reference) {
    return reference.StartsRun() || (reference.EndsRun() && !EndsAtTextEnd(reference));
}

} // namespace

void StyleAttributesState::Refresh() {
    if (list_ == nullptr) {
        cursor_ = -1;
    } else {
        const int32_t at = position_.Offset();
        // A position on no character stands before every reference.
        cursor_ = at < 0 ? -1 : list_->LastAtOrBefore(at);
    }
    walk_ = WalkBackFrom(cursor_);
    Update();
}

void StyleAttributesState::Forget(const StyleReference* reference) {
    // The list refreshes every state once its change is complete; until then nothing may point
    // at a deleted reference.
    if (current_ == reference) {
        current_ = &empty_;
    }
    if (modifier_ == reference) {
        modifier_ = &empty_;
    }
}

void StyleAttributesState::Seek(int32_t offset) {
    if (list_ == nullptr || offset < 0) {
        return;
    }
    const auto& refs = list_->refs_.Refs();
    const auto count = static_cast<ptrdiff_t>(refs.size());
    ptrdiff_t cursor = std::min(cursor_, count - 1);
    bool back = false;
    while (cursor >= 0 && refs[static_cast<size_t>(cursor)]->Offset() > offset) {
        --cursor;
        back = true;
    }
    Walk walk = back ? WalkBackFrom(cursor) : walk_;
    while (cursor + 1 < count && refs[static_cast<size_t>(cursor + 1)]->Offset() <= offset) {
        ++cursor;
        Pass(walk, cursor);
    }
    if (cursor == cursor_) {
        return;
    }
    cursor_ = cursor;
    walk_ = walk;
    Update();
}

void StyleAttributesState::Pass(Walk& walk, ptrdiff_t index) const {
    const StyleReference& reference = list_->refs_.At(static_cast<size_t>(index));
    if (reference.IsCurrent()) {
        walk.current = index;
    } else if (BoundsRun(reference)) {
        walk.run = index;
    }
    if (reference.Scale() > 0.0f) {
        walk.scale = reference.Scale();
    }
}

StyleAttributesState::Walk StyleAttributesState::WalkBackFrom(ptrdiff_t index) const {
    Walk walk;
    if (list_ == nullptr) {
        return walk;
    }
    bool haveRun = false;
    bool haveScale = false;
    for (ptrdiff_t i = index; i >= 0 && (walk.current < 0 || !haveRun || !haveScale); --i) {
        const StyleReference& reference = list_->refs_.At(static_cast<size_t>(i));
        if (walk.current < 0 && reference.IsCurrent()) {
            walk.current = i;
        }
        if (!haveRun && !reference.IsCurrent() && BoundsRun(reference)) {
            walk.run = i;
            haveRun = true;
        }
        if (!haveScale && reference.Scale() > 0.0f) {
            walk.scale = reference.Scale();
            haveScale = true;
        }
    }
    return walk;
}

void StyleAttributesState::Update() {
    current_ = &empty_;
    modifier_ = &empty_;
    if (list_ != nullptr && cursor_ >= 0) {
        if (walk_.current >= 0) {
            current_ = &list_->refs_.At(static_cast<size_t>(walk_.current));
        }
        if (walk_.run >= 0) {
            const StyleReference& run = list_->refs_.At(static_cast<size_t>(walk_.run));
            if (run.StartsRun()) {
                modifier_ = &run;
            }
        }
    }
    if (auto* resolver = dynamic_cast<StyleAttributeResolver*>(Owner())) {
        resolver->Update();
    }
}

void StyleAttributesState::Dump(std::ostream& out) const {
    out << "Dump of Style attributes state class\n";
    out << "Current Position is: " << position_ << '\n';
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

void StyleAttributeResolver::Detach() {
    AttributeStateSet::Detach();
    table_.AssignPointer(nullptr);
    current_ = nullptr;
    modifier_ = nullptr;
    tableDefault_ = nullptr;
}

void StyleAttributeResolver::BindText(const TextPosition& position) {
    Text* text = position.GetText();
    if (text == nullptr) {
        return;
    }
    const auto* runs = dynamic_cast<const StyleAttributeList*>(
        text->GetAttributeList(StyleAttributeList::kKindId, 0));
    table_.AssignPointer(runs != nullptr ? runs->GetTable() : nullptr);
}

void StyleAttributeResolver::Update() {
    const Style* current = current_;
    const Style* modifier = modifier_;
    if (!LookUpStyles()) {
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
    if (state == nullptr || !table_) {
        return false;
    }
    const StyleTable& table = *table_;
    const Style* current = table.FindStyle(state->CurrentReference().Name());
    const Style* modifier = table.FindStyle(state->ModifierReference().Name());
    scale_ = state->Scale();
    // DefaultStyle as the table's default style stands at the end of the cascade anyway, where
    // what it answers counts as not set and is never scaled.
    const Style* tableDefault = &table.DefaultStyle();
    tableDefault_ = tableDefault == &GetDefaultStyle() ? nullptr : tableDefault;
    generation_ = Style::Generation();
    const bool changed = current != current_ || modifier != modifier_;
    current_ = current;
    modifier_ = modifier;
    return changed;
}

template <class T>
bool StyleAttributeResolver::Cascade(bool (Style::*get)(uint32_t, T&) const, uint32_t id,
                                     T& out) const {
    if (generation_ != Style::Generation()) {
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

bool StyleAttributeResolver::GetTabStops(uint32_t id, TabStopList& out) const {
    return Cascade(&Style::GetTabStops, id, out);
}

bool StyleAttributeResolver::GetIntPair(uint32_t id, IntPair& out) const {
    return Cascade(&Style::GetIntPair, id, out);
}

bool StyleAttributeResolver::GetPlacement(uint32_t id, PlacementGeometry& out) const {
    return Cascade(&Style::GetPlacement, id, out);
}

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

bool StyleAttributeResolver::GetOptionalMeasure(uint32_t id, OptionalMeasure& out) const {
    return Cascade(&Style::GetOptionalMeasure, id, out);
}

bool StyleAttributeResolver::GetRelativeMeasure(uint32_t id, RelativeMeasure& out) const {
    if (!Cascade(&Style::GetRelativeMeasure, id, out)) {
        return false;
    }
    if (double length = 0.0; Scaling() && out.GetAbsolute(length)) {
        out = RelativeMeasure::MakeAbsolute(length * scale_);
    }
    return true;
}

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
