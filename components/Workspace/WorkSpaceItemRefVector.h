#pragma once

#include "PersistentStorage/InlineRefVector.h"
#include "PersistentStorage/PersistentRef.h"
#include "Workspace/WorkSpaceItem.h"

#include <cstdint>

// A reference to a workspace item, stored by kind, that may hold its item inline.
using WorkSpaceItemRef = VirtualInlineRef<WorkSpaceItem>;

// The ordered entries of a workspace: references to workspace items compared by the item they
// refer to (two empty entries are equal; an empty entry never equals another). An entry that
// holds its item inline keeps holding it while entries come and go around it.
//
// Capacity grows only when the vector is full, to count + 64.
class WorkSpaceItemRefVector {
public:
    explicit WorkSpaceItemRefVector(uint32_t capacity) : entries_(capacity) {}
    WorkSpaceItemRefVector(const WorkSpaceItemRefVector&) = delete;
    WorkSpaceItemRefVector& operator=(const WorkSpaceItemRefVector&) = delete;
    virtual ~WorkSpaceItemRefVector() = default;

    uint32_t GetCount() const { return entries_.Count(); }
    uint32_t GetCapacity() const { return entries_.Capacity(); }
    // The item of the entry at the 0-based index; null for an empty entry or past the end.
    WorkSpaceItem* ItemAt(uint32_t index) const { return entries_.TargetAt(index); }
    // The entry at the index; coll::BoundsError past the end.
    const WorkSpaceItemRef& EntryAt(uint32_t index) const { return entries_.At(index); }

    // The index of the first entry with the entry's item; -1 when none.
    virtual int32_t IndexOf(const WorkSpaceItemRef& entry) const;
    // A new last entry with the entry's item, taking over its inline hold when it has one.
    virtual void Append(const WorkSpaceItemRef& entry);
    virtual uint32_t CountOf(const WorkSpaceItemRef& entry) const;
    // Takes out the first entry with the entry's item: 1, or 0 when there is none.
    virtual int32_t Remove(const WorkSpaceItemRef& entry);
    // Takes out every entry with the entry's item; answers how many went.
    virtual uint32_t RemoveAll(const WorkSpaceItemRef& entry);
    // An entry for a copy of the source entry made through the context. Vectors that are not
    // copied entry by entry report success and do nothing.
    [[nodiscard]] virtual UT_TypedError AppendCopy(const WorkSpaceItemRef& source,
                                                   UT_ReferenceResolver& context);

    // Takes out the entry at the index and hands it back (with its inline hold);
    // coll::BoundsError, changing nothing, for an index not below the count.
    WorkSpaceItemRef RemoveAt(uint32_t index) { return entries_.RemoveAt(index); }
    void Reshape(uint32_t capacity) { entries_.Resize(capacity); }

protected:
    InlineRefVector<WorkSpaceItemRef>& Entries() { return entries_; }
    const InlineRefVector<WorkSpaceItemRef>& Entries() const { return entries_; }

private:
    InlineRefVector<WorkSpaceItemRef> entries_;
};
