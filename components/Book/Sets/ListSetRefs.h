#pragma once

#include "Book/Sets/SetRef.h"
#include "PersistentStorage/InlineRefVector.h"
#include "PersistentStorage/PersistentList.h"
#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_TypedError.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

class PageBundleLayout;

// The set references of one section, one per page in the section's page order. The list owns
// the references it inserts, copies or reads (each is held inline by its element), knows the
// section that holds it (its owner, not owned) and tells every reference it takes which list
// holds it, until the reference leaves.
//
// Insert positions are 0-based: position p puts the reference before the p-th element; a
// negative position or one at or past the end appends. A new list has room for 10 references
// and grows by the InlineRefVector rule.
//
// Stored form ("ListSetRefs", version 0.0): the count (uint32), then each reference as a
// versioned InlineRef<SetRef> (its own record inline).
class ListSetRefs final : public PersistentStreamList<InlineRef<SetRef>> {
public:
    using SetRefHandle = InlineRef<SetRef>;
    static constexpr uint32_t kNewCapacity = 10;

    explicit ListSetRefs(PageBundleLayout* owner = nullptr);
    // Copies of the references the source owns (each copying the set it owns), made through
    // the context; references it only counts are counted again and stay linked to their list.
    ListSetRefs(PageBundleLayout* owner, const ListSetRefs& source, UT_ReferenceResolver& context);
    ListSetRefs(const ListSetRefs&) = delete;
    ListSetRefs& operator=(const ListSetRefs&) = delete;
    ~ListSetRefs() override;

    std::string_view TypeName() const override { return "ListSetRefs"; }

    // The list takes the reference over (holds it inline).
    void InsertAt(SetRef& ref, int32_t position);
    // A new reference that counts the set (another reference may already show it), inserted.
    SetRef& AddNewSetRef(PageFrameSet& set, int32_t position);
    // Lets go of the reference's first element (an owned reference counted nowhere else is
    // deleted with the set it owns); when that element held it and a later one counts it, the
    // later one holds it from then on. A reference not in the list changes nothing and is
    // reported as removed.
    [[nodiscard]] UT_TypedError Remove(const SetRef& ref);

    int32_t IndexOf(const SetRef* ref) const { return ref != nullptr ? refs_.IndexOf(ref) : -1; }
    // coll::BoundsError for an index not below the count.
    SetRefHandle& ElementAt(size_t index) const { return refs_.At(index); }
    // Null for an index not below the count.
    SetRef* SetRefAt(size_t index) const { return refs_.TargetAt(index); }
    uint32_t GetCount() const { return refs_.Count(); }
    uint32_t Capacity() const { return refs_.Capacity(); }
    PageBundleLayout* GetOwner() const { return owner_; }

    // PersistentListOf: a reference read whole is appended and owned; a stored empty element is
    // dropped; a failed one ends the read with its status.
    size_t Count() const override { return refs_.Count(); }
    UT_TypedError ReadElement(coll::BinaryInStream& in, SetRefHandle*& element) override;
    // Before the elements are written, the first reference to each set holds it when its holder
    // is a later reference of this list or none: a reference stored by identity ahead of the
    // record holding its set could not be read back.
    UT_TypedError WriteAllElements(coll::BinaryOutStream& out, bool inPlace) override;
    void Rewind() override { refs_.Rewind(); }
    SetRefHandle* Next() override { return refs_.Next(); }

private:
    void HoldEachSetFirst();

    InlineRefVector<SetRefHandle> refs_;
    PageBundleLayout* owner_ = nullptr;
};
