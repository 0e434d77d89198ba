#pragma once

#include "PersistentStorage/PersistentRef.h"
#include "Style/AttributeGetter.h"
#include "Style/OffsetProbes.h"
#include "Style/StyleReference.h"
#include "Style/StyleTable.h"
#include "Text/AttributeState.h"
#include "Text/TextPosition.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class Style;
class StyleAttributeList;
class StyleAttributeResolver;

// The walker of a text's style runs: it stands at a position and knows which current-style
// reference and which modifier run apply there, and the copy-fitting scale in force. Made by
// StyleAttributeList::CreateState; its owner is a StyleAttributeResolver.
class StyleAttributesState : public AttributeState {
public:
    explicit StyleAttributesState(StyleAttributeList& list);
    ~StyleAttributesState() override;

    void Reset(const TextPosition& position) override;
    void Moved(int32_t n) override;
    void MovedTo(const TextPosition& position, int32_t n) override;
    void Dump(std::ostream& out) const override;

    // The references in force, or the empty reference (empty name) when none applies.
    const StyleReference& CurrentReference() const { return *current_; }
    const StyleReference& ModifierReference() const { return *modifier_; }
    // Their names, told by the tags of the list (StyleAttributeList::kUntagged when a name has
    // none): equal tags of one list are equal names, and a tagged name is read from the list
    // rather than from its reference.
    const StyleAttributeList* Names() const { return list_; }
    uint32_t CurrentTag() const { return currentTag_; }
    uint32_t ModifierTag() const { return modifierTag_; }
    const std::string& CurrentName() const { return NameOf(*current_, currentTag_); }
    const std::string& ModifierName() const { return NameOf(*modifier_, modifierTag_); }
    // The scale of the nearest reference at or before the position with a positive scale, or 0.
    float Scale() const { return walk_.scale; }
    const TextPosition& Position() const { return position_; }

private:
    friend class StyleAttributeList;

    static constexpr uint64_t kUnmeasured = ~uint64_t{0};

    // What the references up to the cursor give: the nearest current-style reference, the
    // nearest modifier reference (each starts or ends a run), the last positive scale.
    struct Walk {
        const StyleReference* current = nullptr;
        const StyleReference* run = nullptr;
        // Their tags, from their probes.
        uint32_t currentTag = 0;
        uint32_t runTag = 0;
        // Whether `run` starts its run, known from its role without reading it.
        bool runStarts = false;
        float scale = 0.0f;

        void TakeRun(const StyleReference& reference, const OffsetProbes::Probe& probe);
    };

    // The position moved by n, onto the character of `to` when there is one.
    void Follow(int32_t n, const TextPosition* to);
    // Puts the cursor on the last reference at or before the offset, the position's; Update when
    // that is another reference.
    void Seek(int32_t offset);
    // The position's offset, measured through its marker only after the characters changed.
    int32_t Offset();
    // Looks at the list afresh after it changed.
    void Refresh();
    // The reference is about to be deleted.
    void Forget(const StyleReference* reference);
    void ListGone() { list_ = nullptr; }
    // Takes the reference at the index into the walk, stepping forward.
    void Pass(Walk& walk, ptrdiff_t index, uint32_t stamp) const;
    // The walk up to the index, which is the last of the references at its offset.
    Walk WalkBackFrom(ptrdiff_t index) const;
    // The walk moved on from the index `from` to the index `to`, each the last of the references
    // at its offset, as passing every reference between would leave it.
    Walk WalkOn(Walk walk, ptrdiff_t from, ptrdiff_t to) const;
    void Update();
    const std::string& NameOf(const StyleReference& reference, uint32_t tag) const;

    StyleAttributeList* list_;
    // The owner as a resolver, found once for each owner.
    const AttributeStateSet* seenOwner_ = nullptr;
    StyleAttributeResolver* resolver_ = nullptr;
    // Index of the reference the state stands on; -1 before the first.
    ptrdiff_t cursor_ = -1;
    TextPosition position_;
    const StyleReference* current_;
    const StyleReference* modifier_;
    uint32_t currentTag_;
    uint32_t modifierTag_;
    StyleReference empty_;
    Walk walk_;
    // The list's version when Refresh made walk_ afresh; kNoWalk once a seek or a reference
    // about to go changed it. While it holds and the cursor stays, the walk is the same.
    static constexpr uint64_t kNoWalk = ~uint64_t{0};
    uint64_t walkVersion_ = kNoWalk;
    // The offsets between which the cursor stays (the cursor's reference's and the next one's),
    // valid while the text's characters and the list stand as they did when they were measured.
    int32_t stayFrom_ = 0;
    int32_t stayTo_ = -1;
    uint64_t stayChanges_ = 0;
    // The position's offset, while the text's characters stand as they did (offsetChanges_).
    int32_t offset_ = -1;
    uint64_t offsetChanges_ = kUnmeasured;
    // The place in the paragraph styles of the last one at or before the offset a far move
    // goes to, found while the references there are fetched; a walk checks it before using it.
    ptrdiff_t paragraphHint_ = -1;
};

// Reads the attributes in force at a position of a text: from the modifier style, else the
// current (paragraph) style, else the table's default style, else DefaultStyle. A getter answers
// true when one of the first three set the attribute; from DefaultStyle it fills `out` and
// answers false. Lengths, absolute relative measures, spacing and factor records found in a
// style of the table are multiplied by a positive copy-fitting scale; DefaultStyle's are not.
//
// It follows its position: as the position moves the state walks the runs and the resolver
// sends code 3 when the current style changed, 4 when the modifier style changed, then 0, 1
// and 2 when either did.
//
// The styles (and the table's default style) are looked up when the styles in force change
// (Update), and again, without events, before the next answer once the table's generation moved
// on (a style of the table, or of a table it searches, deleted, renamed or re-parented), so the
// resolver never reads a style that is gone.
class StyleAttributeResolver : public AttributeStateSet, public AttributeGetter {
public:
    enum Event : uint32_t {
        StylesChanged0 = 0,
        StylesChanged1 = 1,
        StylesChanged2 = 2,
        CurrentChanged = 3,
        ModifierChanged = 4,
    };

    StyleAttributeResolver();
    explicit StyleAttributeResolver(const TextPosition& position);
    ~StyleAttributeResolver() override;

    void Detach() override;
    // Takes the table of the text's style runs (making the runs when the text has none).
    void BindText(const TextPosition& position) override;
    // The state's references were looked at afresh: look the styles up and tell the listeners.
    void Update();

    StyleTable* GetTable() const { return table_.Get(); }
    const Style* CurrentStyle() const { return current_; }
    const Style* ModifierStyle() const { return modifier_; }
    float Scale() const { return scale_; }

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

private:
    friend class StyleAttributesState;

    // Update, told by the state itself.
    void Update(const StyleAttributesState& state);
    template <class T>
    bool Cascade(bool (Style::*get)(uint32_t, T&) const, uint32_t id, T& out) const;
    // Looks the styles in force up in the table; true when the current or modifier style changed.
    bool LookUpStyles() const;
    bool LookUpStyles(const StyleAttributesState& state) const;
    bool Scaling() const { return scale_ > 0.0f; }

    // Counted, so that a table the runs let go of while the resolver is attached stays valid.
    VirtualRef<StyleTable> table_;
    // A cache of look-ups by name, refreshed when the table's generation moves on.
    mutable const Style* current_ = nullptr;
    mutable const Style* modifier_ = nullptr;
    // The table's default style when it is a style of the table, not DefaultStyle itself.
    mutable const Style* tableDefault_ = nullptr;
    mutable uint64_t generation_ = 0;
    // The names the styles were looked up by, while lookedUp_ holds.
    mutable std::string currentName_;
    mutable std::string modifierName_;
    // Their tags in the list `tagsOf_`, which tell a name unchanged without reading it.
    mutable uint32_t currentTag_ = 0;
    mutable uint32_t modifierTag_ = 0;
    mutable const StyleAttributeList* tagsOf_ = nullptr;
    // The styles of the tags of that list at generation_, for the tags found.
    mutable std::vector<const Style*> stylesByTag_;
    mutable std::bitset<256> foundByTag_;
    mutable bool lookedUp_ = false;
    mutable float scale_ = 0.0f;
};
