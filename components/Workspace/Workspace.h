#pragma once

#include "PersistentStorage/PersistentList.h"
#include "Workspace/WorkSpaceItem.h"
#include "Workspace/WorkSpaceItemRefVector.h"

#include <cstdint>
#include <string>
#include <string_view>

// The loose items of a book: an ordered list of references to workspace items. An item added
// is held inline by its new entry, so the collection decides its life: it is stored inside the
// collection's record and deleted when the collection lets go of its last reference.
//
// Stored form ("Workspace", version 0.0): the count (uint32), then each entry as a versioned
// workspace-item reference, in order; an entry that holds its item carries the item's record.
class Workspace : public WorkSpaceItemRefVector, public PersistentStreamList<WorkSpaceItemRef> {
public:
    static constexpr uint32_t kInitialCapacity = 50;

    Workspace();
    ~Workspace() override;

    std::string_view TypeName() const override { return "Workspace"; }

    // A new last entry holding the item inline (null: an empty entry).
    void AddItem(WorkSpaceItem* item);
    // AddItem; 1 when the count grew.
    int32_t AddItemReport(WorkSpaceItem* item);
    // Takes out the first entry of the item: 1, and the item is deleted when that entry held
    // it and nothing else refers to it. 0 when no entry refers to the item, which is then left
    // alone (an item the collection never held is not the collection's to delete).
    int32_t RemoveItem(WorkSpaceItem* item);

    // The copy keeps the source entry's item when it cannot be cloned.
    [[nodiscard]] UT_TypedError AppendCopy(const WorkSpaceItemRef& source,
                                           UT_ReferenceResolver& context) override;

    // PersistentListOf: each entry is appended as read, keeping its inline hold; the first that
    // fails stops the reading, the entries before it stay.
    size_t Count() const override { return GetCount(); }
    UT_TypedError ReadElement(coll::BinaryInStream& in, WorkSpaceItemRef*& element) override;
    void Rewind() override { Entries().Rewind(); }
    WorkSpaceItemRef* Next() override { return Entries().Next(); }
};

// The workspace a book keeps ("Bk_WorkSpace"): a name, not stored, and version 1.0.
class NamedWorkspace : public Workspace {
public:
    explicit NamedWorkspace(std::string_view name) : name_(name) {}

    const std::string& GetName() const { return name_; }
    void CurrentVersion(int16_t& major, int16_t& minor) const override {
        major = 1;
        minor = 0;
    }

private:
    std::string name_;
};
