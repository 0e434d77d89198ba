#pragma once

#include "PersistentStorage/Persistent.h"
#include "PersistentStorage/UT_PersistentStringList.h"
#include "Style/AttributeGetter.h"
#include "Style/AttributeSet.h"

#include <cstdint>
#include <string>
#include <string_view>

class StyleTable;

// The category names that tag the kinds of styles, and the standard style names.
inline constexpr std::string_view kParagraphCategory = "Paragraph";
inline constexpr std::string_view kModifierCategory = "Modifier";
inline constexpr std::string_view kImageCategory = "Image";
inline constexpr std::string_view kNormalStyleName = "Normal";
inline constexpr std::string_view kHeading1StyleName = "Heading 1";
inline constexpr std::string_view kHeading2StyleName = "Heading 2";
inline constexpr std::string_view kHeading3StyleName = "Heading 3";

// A named, stored set of attributes. A style belongs to a style table and names its parent there;
// its own attributes override the parent's, and DefaultStyle supplies whatever no style in the
// chain sets. The typed getters answer the style's own attributes only; FindInChain walks the
// parents.
//
// The table is a back-link and does not own: a style in a table lives exactly as long as its
// place there, and a style kept outside (a copy being edited) must not outlive the table it
// names. The parent is a cache of the table's answer for the parent name. It is refreshed
// whenever the table's generation moves on (a style of the table or of a table it searches
// deleted, renamed or re-parented, a chain or a link changed), so it never points at a deleted
// style and follows the table's current answers.
//
// Stored form (version 1.2): name, parent name, the table as a reference (file name, id, kind),
// the attribute set (1.1 on), the categories (1.2 on). Version 1.0 and earlier hold seven typed
// lists in place of the attribute set (LegacyStyleLists.h).
class Style : public AttributeSetter, public AttributeGetter, public PersistentObject {
public:
    Style();
    Style(std::string_view name, StyleTable* table, std::string_view parentName);
    // Shares the other's table; copies names, attributes and categories.
    Style(const Style& other);
    Style& operator=(const Style&) = delete;
    ~Style() override;

    const std::string& GetName() const { return name_; }
    void SetName(std::string_view name);
    const std::string& GetParentName() const { return parentName_; }
    void SetParentName(std::string_view name);
    StyleTable* GetTable() const { return table_; }
    // The table's style of the parent name, or none (also without a table or a parent name).
    // In a damaged book a chain of parents may loop; the walks below stop at the first repeat.
    const Style* GetParent() const;
    // Looks the parent up again now.
    void ResolveParent() const;

    AttributeSet& Attributes() { return attributes_; }
    const AttributeSet& Attributes() const { return attributes_; }
    // The value held for the id by this style or the nearest parent that holds it; none when no
    // style of the chain does. A looping chain is walked once.
    const AttributeValue* FindInChain(uint32_t id) const;

    // Adds the name unless a category equal to it, ignoring case, is there.
    void AddCategory(std::string_view name);
    bool HasCategory(std::string_view name) const;
    // Removes the first category equal to the name, case-sensitively.
    void RemoveCategory(std::string_view name);
    const UT_StringList& Categories() const { return categories_; }

    // Equal parents (both none, or equal in turn up the chains), equal names (case-sensitive) and
    // equal attribute sets; parent names, tables and categories take no part. Chains that loop
    // compare equal when they loop alike.
    bool IsEqual(const Style& other) const;

    bool GetTabStops(uint32_t id, TabStopList& out) const override;
    bool GetIntPair(uint32_t id, IntPair& out) const override;
    bool GetPlacement(uint32_t id, PlacementGeometry& out) const override;
    bool GetColour(uint32_t id, ScaleFactor& out) const override;
    bool GetPaletteColour(uint32_t id, PaletteColourRef& out) const override;
    bool GetFloat(uint32_t id, float& out) const override;
    bool GetGraphicValue(uint32_t id, RealArray& out) const override;
    bool GetFactorTriple(uint32_t id, FactorTriple& out) const override;
    bool GetSpacing(uint32_t id, SpacingParameters& out) const override;
    bool GetOptionalMeasure(uint32_t id, OptionalMeasure& out) const override;
    bool GetRelativeMeasure(uint32_t id, RelativeMeasure& out) const override;
    bool GetReal(uint32_t id, double& out) const override;
    bool GetMeasure(uint32_t id, double& out) const override;
    bool GetColourPair(uint32_t id, ColourPair& out) const override;
    bool GetString(uint32_t id, std::string& out) const override;
    bool GetRGB(uint32_t id, uint32_t& out) const override;
    bool GetLong(uint32_t id, int32_t& out) const override;
    bool GetUShort(uint32_t id, uint16_t& out) const override;
    bool GetShort(uint32_t id, int16_t& out) const override;

    void SetTabStops(uint32_t id, const TabStopList& value) override;
    void SetIntPair(uint32_t id, const IntPair& value) override;
    void SetPlacement(uint32_t id, const PlacementGeometry& value) override;
    void SetColour(uint32_t id, const ScaleFactor& value) override;
    void SetPaletteColour(uint32_t id, const PaletteColourRef& value) override;
    void SetFloat(uint32_t id, float value) override;
    void SetGraphicValue(uint32_t id, const RealArray& value) override;
    void SetFactorTriple(uint32_t id, const FactorTriple& value) override;
    void SetSpacing(uint32_t id, const SpacingParameters& value) override;
    void SetOptionalMeasure(uint32_t id, const OptionalMeasure& value) override;
    void SetRelativeMeasure(uint32_t id, const RelativeMeasure& value) override;
    void SetReal(uint32_t id, const double& value) override;
    void SetMeasure(uint32_t id, const double& value) override;
    void SetColourPair(uint32_t id, const ColourPair& value) override;
    void SetString(uint32_t id, const std::string& value) override;
    void SetRGB(uint32_t id, uint32_t value) override;
    void SetLong(uint32_t id, int32_t value) override;
    void SetUShort(uint32_t id, uint16_t value) override;
    void SetShort(uint32_t id, int16_t value) override;
    bool RemoveAttribute(uint32_t id) override;

    std::string_view TypeName() const override { return "Style"; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 2;
    }
    // A failure to read the attributes (an unknown kind, a stream that ends) is reported; the
    // table reference is read for its identity only, and a table it names that cannot be found
    // leaves the style without one.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    // The seven lists that follow a version 1.0 style's table reference, their entries put into
    // the attributes. The lists are local to each call, so a damaged style leaves nothing behind
    // for the next one.
    UT_TypedError ReadLegacyAttributes(coll::BinaryInStream& in);

private:
    friend class StyleSet;

    template <AttributeKind K>
    void Set(uint32_t id, const typename AttributePayload<K>::Type& value) {
        attributes_.Put(id, std::make_unique<TypedAttributeValue<K>>(value));
    }

    std::string name_;
    std::string parentName_;
    StyleTable* table_ = nullptr;
    mutable const Style* parent_ = nullptr;
    mutable uint64_t parentGeneration_ = 0;
    AttributeSet attributes_;
    UT_PersistentStringList categories_;
};
