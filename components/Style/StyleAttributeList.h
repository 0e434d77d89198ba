#pragma once

#include "PersistentStorage/PersistentRef.h"
#include "Style/OffsetProbes.h"
#include "Style/StyleReference.h"
#include "Style/StyleTable.h"
#include "Text/AttributeList.h"
#include "Text/Text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class StyleAttributesState;
class TextRange;

// The style runs of a text (attribute-list kind 1, sub-kind 0): in position order, where a
// paragraph style starts and which character ranges a modifier style covers, and the table the
// style names belong to. The text keeps the references on their characters through edits; the
// style resolver walks them.
//
// Order: references stand by the offsets of their positions; references at one position keep
// the order they were added in. Every change keeps that order, including the moves of an edit.
//
// Run ends: the resolver's state takes the modifier away on a run end's own character, while
// ModifierNameAt still names the run there. Runs are therefore made by AddModifierRun, which
// puts the end on the character after the run's last letter, or leaves a run that reaches the
// text's last character without an end: every letter of a run is then set, drawn and written
// in its style, and no other character is. A deletion that takes a run's end puts it on the
// character after the deleted range, so the letters left before the range stay in the run.
//
// Stored form (version 0.0): the references as a persistent list with its version words, then,
// when they were read whole, the table reference (identity and kind) with its version words.
class StyleAttributeList : public AttributeList {
public:
    static constexpr uint32_t kKindId = 1;
    static constexpr uint32_t kFactoryIndex = 1;
    // The tag of the empty name, and of a name met after every tag was given.
    static constexpr uint32_t kEmptyNameTag = 0;
    static constexpr uint32_t kUntagged = 255;

    StyleAttributeList();
    ~StyleAttributeList() override;

    // A current-style reference at the position (sharing its marker).
    StyleReference* AddReference(const TextPosition& position, std::string_view name);
    // A run start at the range's start and a run end at its end; nothing when the start comes
    // after the end. Runs are made with AddModifierRun.
    void AddModifierReference(const TextRange& range, std::string_view name);
    // A modifier run over the letters from the range's start to its end, both included: its
    // start on the first, its end on the character after the last (none when the last is the
    // text's last character). Nothing when the start comes after the end.
    void AddModifierRun(const TextRange& letters, std::string_view name);
    // Puts the reference after every reference at or before its position; one of the same slot
    // at exactly that position is replaced. The list takes it; answers where it stands.
    StyleReference* InsertReference(std::unique_ptr<StyleReference> reference);

    // The name of the last current-style reference at or before the position, or "".
    const std::string& StyleNameAt(const TextPosition& position) const;
    // The name of the last run started at or before the position, unless an end before the
    // position closed it (an end on the position itself still names its run), or "".
    const std::string& ModifierNameAt(const TextPosition& position) const;

    // Copy fitting: the scale goes to the last reference at or before the position, or to the
    // first one when none is; nothing without references.
    void SetScaleAt(const TextPosition& position, float scale);
    // Before a text is laid out again: every reference's scale becomes 0, so no scale of an
    // earlier layout survives on a later reference.
    void ResetFirstScale();

    // Takes the reference out and deletes it; false when it is not in this list.
    bool RemoveReference(const StyleReference* reference);
    bool RemoveReferenceAt(size_t index);

    size_t Count() const { return refs_.Count(); }
    const StyleReference& At(size_t index) const { return refs_.At(index); }

    // The table the style names belong to (counted by the list).
    StyleTable* GetTable() const { return table_.Get(); }
    void SetTable(StyleTable* table) { table_.AssignPointer(table); }

    // AttributeList.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;
    // Copies share their source's positions and start without scale; the table handle is
    // copied through the resolver.
    std::unique_ptr<AttributeList> Clone(UT_ReferenceResolver& resolver) const override;
    // References at the same offsets of the other text (none where it has no such character),
    // and the same table.
    void CopyInto(Text& text) const override;
    uint32_t KindId() const override { return kKindId; }
    std::unique_ptr<AttributeState> CreateState() override;
    void Dump(std::ostream& out) const override;
    uint32_t FactoryIndex() const override { return kFactoryIndex; }
    // Binds the positions read to the text. References whose character is gone are dropped, and
    // the rest stand in position order again.
    void AttachText(Text& text) override;
    // Current-style references inside the range: the last one moves to the character after it
    // (unless a style starts there already), the others go. Runs inside the range go; a run cut
    // by the range keeps its part outside. Always allows the deletion.
    bool AllowDelete(const TextRange& range) override;
    // Text inserted right where a paragraph style starts takes that style.
    void Inserted(const TextRange& range) override;
    void Deleted(int32_t at, int32_t count) override;
    std::string NamedItemValue(std::string_view name) const override;

private:
    friend class StyleAttributesState;

    // What a reference is to a walk.
    enum Role : uint8_t { Paragraph, RunStart, RunEnd, Unknown };
    static Role RoleOf(const StyleReference& reference);
    // Offsets and roles of the references, kept beside them (see OffsetProbes).
    using Probe = OffsetProbes::Probe;
    // Whether a walk sees a run start or end in the reference.
    static bool BoundsRun(const Probe& probe) {
        return probe.role == RunStart || probe.role == RunEnd;
    }
    // The place in the modifier sort of the run start that covers the offset, or -1: the last
    // one at or before it, unless a run end before the offset came after it.
    ptrdiff_t OpenRunAt(int32_t at) const;
    Probe ProbeOf(const StyleReference& reference, int32_t offset, uint32_t stamp) const {
        Probe probe;
        probe.offset = offset;
        probe.stamp = stamp;
        probe.role = RoleOf(reference);
        probe.tag = TagOf(reference.Name());
        return probe;
    }
    // Each name the references carry gets a tag, kept in their probes, so that a walk tells the
    // names it ends on without reading the references; the tags of a list never change their
    // names.
    uint32_t TagOf(const std::string& name) const;
    const std::string& NameOfTag(uint32_t tag) const { return tagNames_[tag]; }
    // References of one sort in list order, so that the nearest one at or before an offset is
    // one binary search away however far back it stands.
    enum Sort : size_t { Currents, Modifiers, Scaled, SortCount };
    struct Sorted {
        std::vector<StyleReference*> refs;
        OffsetProbes probes;
    };
    static bool IsOfSort(const StyleReference& reference, Sort sort);

    // Moves on whenever offsets measured before may no longer hold: the text's characters
    // changed other than by one insertion or deletion the probes followed, or references were
    // read. Offsets measured at a stamp hold while it stays.
    uint32_t Stamp() const;
    void Moved() { NextStamp(); }
    void NextStamp() const;
    // The probes follow the text's last insertion or deletion; false when they cannot.
    bool FollowShift(const Text::Shift& shift) const;
    // The text the references stand in, or none.
    const Text* TextOfReferences() const {
        return refs_.Empty() ? nullptr : refs_.At(0).Position().GetText();
    }
    // The probe of the reference at the index, its offset measured again only when the stamp
    // moved on.
    Probe ProbeAt(size_t index, uint32_t stamp) const {
        return probes_.At(index, stamp, [this](size_t i) { return refs_.At(i).Offset(); });
    }
    int32_t OffsetAt(size_t index, uint32_t stamp) const { return ProbeAt(index, stamp).offset; }
    int32_t OffsetAt(size_t index) const { return OffsetAt(index, Stamp()); }
    Probe ProbeOfSort(Sort sort, ptrdiff_t place, uint32_t stamp) const {
        const Sorted& sorted = sorted_[sort];
        return sorted.probes.At(static_cast<size_t>(place), stamp,
                                [&sorted](size_t i) { return sorted.refs[i]->Offset(); });
    }
    int32_t OffsetOfSort(Sort sort, ptrdiff_t place, uint32_t stamp) const {
        return ProbeOfSort(sort, place, stamp).offset;
    }
    bool HasScales() const { return !sorted_[Scaled].refs.empty(); }

    // The first index whose reference's offset is above `offset`.
    size_t UpperBound(int32_t offset) const;
    // Asks for what UpperBound(offset) will read, so that it comes in meanwhile.
    void Fetch(int32_t offset) const;
    void FetchHandles(size_t first, size_t count) const;
    // The place in the sort of its last reference at or before the offset, or -1.
    ptrdiff_t LastOfSort(Sort sort, int32_t offset) const;
    // The same, `hint` looked at first: two probes tell whether it is the answer.
    ptrdiff_t LastOfSort(Sort sort, int32_t offset, ptrdiff_t hint) const;
    const StyleReference& OfSort(Sort sort, ptrdiff_t place) const {
        return *sorted_[sort].refs[static_cast<size_t>(place)];
    }
    // The sorts and the offsets beside the references made again from the whole list.
    void SortAll();
    // The reference at the index enters its sorts, after those of its offset standing before it.
    void SortIn(size_t index);
    // The reference leaves its sorts; it must still stand at the offset it was sorted in by.
    void SortOut(const StyleReference* reference);
    // Index of the last reference at or before the offset, or -1.
    ptrdiff_t LastAtOrBefore(int32_t offset) const {
        return static_cast<ptrdiff_t>(UpperBound(offset)) - 1;
    }
    // Deletes the reference at the index; the states let go of it first.
    void EraseAt(size_t index);
    // Puts the reference at index `from` to index `to` (as counted before the move).
    void MoveTo(size_t from, size_t to);
    // Every state looks at the list again; called after each change. `changed` is false when
    // no reference came, went, moved among the others or took another scale (an edit of
    // characters no reference stood on), so that a state whose cursor stays keeps its walk.
    void RefreshStates(bool changed = true);
    // Counts the changes of the references, their order and their scales, so that a state
    // knows whether the walk it made still holds.
    uint64_t Version() const { return version_; }

    StyleReferenceList refs_;
    // Beside refs_, index for index; the sorts keep theirs. Mutable: reading measures.
    mutable OffsetProbes probes_;
    mutable std::array<Sorted, SortCount> sorted_;
    VirtualRef<StyleTable> table_;
    std::vector<StyleAttributesState*> states_;
    uint64_t version_ = 0;
    mutable uint32_t stamp_ = 1;
    mutable uint64_t seenChanges_ = 0;
    // The names by tag and the tags by name; the empty name is tag 0.
    mutable std::vector<std::string> tagNames_{std::string()};
    mutable std::unordered_map<std::string, uint32_t> tags_{{std::string(), kEmptyNameTag}};
};

// Makes the style-run kind (id 1) and sets its creator at index 1 of the attribute-list
// factory. Called by RegisterStyleKinds(); a repeated call changes nothing.
void RegisterStyleRunKind();
