#include "Style/Style.h"

#include "Collections/BinaryStream.h"
#include "PersistentStorage/PersistentRef.h"
#include "Style/LegacyStyleLists.h"
#include "Style/StyleTable.h"
#include "Utility/UT_StreamHelpers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Category names are compared ignoring the case of ASCII letters, whatever the process locale.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

// The stored reference to a style's table, read for the identity only: a table that is not
// registered yet is not made and loaded from the style's back-link (the table being read takes
// its styles in, and a style read alone stays without a table).
class TableBackLink : public VirtualRef<StyleTable> {
protected:
    std::unique_ptr<StyleTable> CreateTarget(coll::BinaryInStream& in,
                                             UT_TypedError& status) override {
        int32_t kind = 0;
        in.Get(kind);
        status = UT_TypedError::Ok();
        return nullptr;
    }
};

} // namespace

Style::Style() = default;

Style::Style(std::string_view name, StyleTable* table, std::string_view parentName)
    : name_(name), parentName_(parentName), table_(table) {
    ResolveParent();
}

Style::Style(const Style& other)
    : AttributeSetter(other), AttributeGetter(other), PersistentObject(other), name_(other.name_),
      parentName_(other.parentName_), table_(other.table_), attributes_(other.attributes_),
      categories_(other.categories_) {}

Style::~Style() = default;

void Style::SetName(std::string_view name) {
    name_ = name;
    if (table_ != nullptr) {
        table_->Invalidate();
    }
}

void Style::SetParentName(std::string_view name) {
    parentName_ = name;
    if (table_ != nullptr) {
        table_->Invalidate();
    }
}

void Style::ResolveParent() const {
    // A style outside any table has nothing to find its parent in.
    parentGeneration_ = table_ != nullptr ? table_->Generation() : 0;
    parent_ = table_ != nullptr && !parentName_.empty() ? table_->FindStyle(parentName_) : nullptr;
}

const Style* Style::GetParent() const {
    if (table_ != nullptr && parentGeneration_ != table_->Generation()) {
        ResolveParent();
    }
    return parent_;
}

const AttributeValue* Style::FindInChain(uint32_t id) const {
    // Brent's cycle detection: `mark` stays on one style for `limit` steps, then jumps to the
    // current one with the limit doubled; meeting it again means the chain loops.
    const Style* style = this;
    const Style* mark = this;
    size_t limit = 1;
    size_t steps = 0;
    while (style != nullptr) {
        if (const AttributeValue* value = style->attributes_.Find(id)) {
            return value;
        }
        style = style->GetParent();
        if (style == mark) {
            return nullptr;
        }
        if (++steps == limit) {
            mark = style;
            limit *= 2;
            steps = 0;
        }
    }
    return nullptr;
}

void Style::AddCategory(std::string_view name) {
    if (!HasCategory(name)) {
        (void)categories_.Append(name);
    }
}

bool Style::HasCategory(std::string_view name) const {
    return std::any_of(categories_.begin(), categories_.end(),
                       [name](const std::string& entry) { return EqualIgnoringCase(entry, name); });
}

void Style::RemoveCategory(std::string_view name) {
    (void)categories_.Remove(name);
}

bool Style::IsEqual(const Style& other) const {
    // The two chains are walked side by side; a pair met before closes a loop that both chains
    // take alike, with everything on it already compared.
    std::vector<std::pair<const Style*, const Style*>> seen;
    const Style* a = this;
    const Style* b = &other;
    while (a != b) {
        if (a == nullptr || b == nullptr) {
            return false;
        }
        const std::pair<const Style*, const Style*> pair(a, b);
        if (std::find(seen.begin(), seen.end(), pair) != seen.end()) {
            return true;
        }
        seen.push_back(pair);
        if (a->name_ != b->name_ || !a->attributes_.IsEqual(b->attributes_)) {
            return false;
        }
        a = a->GetParent();
        b = b->GetParent();
    }
    return true;
}

#define QM_STYLE_ACCESSORS(Name, Kind, In, Out)                                                    \
    bool Style::Get##Name(uint32_t id, Out out) const {                                            \
        return attributes_.Get<AttributeKind::Kind>(id, out);                                      \
    }                                                                                              \
    void Style::Set##Name(uint32_t id, In value) {                                                 \
        Set<AttributeKind::Kind>(id, value);                                                       \
    }
QM_STYLE_ACCESSORS(TabStops, TabStops, const TabStopList&, TabStopList&)
QM_STYLE_ACCESSORS(IntPair, IntPair, const IntPair&, IntPair&)
QM_STYLE_ACCESSORS(Placement, Placement, const PlacementGeometry&, PlacementGeometry&)
QM_STYLE_ACCESSORS(Colour, Colour, const ScaleFactor&, ScaleFactor&)
QM_STYLE_ACCESSORS(PaletteColour, PaletteColour, const PaletteColourRef&, PaletteColourRef&)
QM_STYLE_ACCESSORS(Float, Float, float, float&)
QM_STYLE_ACCESSORS(GraphicValue, GraphicValue, const RealArray&, RealArray&)
QM_STYLE_ACCESSORS(FactorTriple, FactorTriple, const FactorTriple&, FactorTriple&)
QM_STYLE_ACCESSORS(Spacing, Spacing, const SpacingParameters&, SpacingParameters&)
QM_STYLE_ACCESSORS(OptionalMeasure, OptionalMeasure, const OptionalMeasure&, OptionalMeasure&)
QM_STYLE_ACCESSORS(RelativeMeasure, RelativeMeasure, const RelativeMeasure&, RelativeMeasure&)
QM_STYLE_ACCESSORS(Real, Real, const double&, double&)
QM_STYLE_ACCESSORS(Measure, Measure, const double&, double&)
QM_STYLE_ACCESSORS(ColourPair, ColourPair, const ColourPair&, ColourPair&)
QM_STYLE_ACCESSORS(String, String, const std::string&, std::string&)
QM_STYLE_ACCESSORS(RGB, RGB, uint32_t, uint32_t&)
QM_STYLE_ACCESSORS(Long, Long, int32_t, int32_t&)
QM_STYLE_ACCESSORS(UShort, UShort, uint16_t, uint16_t&)
QM_STYLE_ACCESSORS(Short, Short, int16_t, int16_t&)
#undef QM_STYLE_ACCESSORS

bool Style::RemoveAttribute(uint32_t id) {
    return attributes_.Remove(id);
}

UT_TypedError Style::Read(coll::BinaryInStream& in) {
    ReadString(in, name_);
    ReadString(in, parentName_);
    {
        // The table that takes the style in becomes its table; a damaged reference shows in the
        // stream's state.
        TableBackLink table;
        (void)table.ReadVersioned(in);
        table_ = table.Get();
    }
    UT_TypedError status(0);
    if (VersionAtLeast(1, 1)) {
        status = attributes_.ReadVersioned(in);
        if (status.IsOk() && VersionAtLeast(1, 2)) {
            status = categories_.ReadVersioned(in);
        }
    } else {
        status = ReadLegacyAttributes(in);
    }
    ResolveParent();
    return status;
}

UT_TypedError Style::ReadLegacyAttributes(coll::BinaryInStream& in) {
    LegacyStyleLists lists;
    const UT_TypedError status = lists.Read(in);
    // What was read whole before a failure still reaches the style, as the lists stood.
    lists.MoveInto(attributes_);
    return status;
}

UT_TypedError Style::Write(coll::BinaryOutStream& out, bool inPlace) {
    WriteString(out, name_);
    WriteString(out, parentName_);
    {
        // A table without a file name has no identity to store: the empty name is written and a
        // reader takes the style without a table until one takes it in.
        VirtualRef<StyleTable> table(table_);
        (void)table.WriteVersioned(out, inPlace);
    }
    UT_TypedError status = attributes_.WriteVersioned(out, inPlace);
    if (status.IsOk()) {
        status = categories_.WriteVersioned(out, inPlace);
    }
    return status;
}
