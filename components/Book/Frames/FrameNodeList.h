#pragma once

#include "Book/Frames/FrameNodeListEntry.h"
#include "PersistentStorage/PersistentList.h"

#include <cstdint>
#include <memory>
#include <vector>

class PageItem;

// The children of a frame-tree node, in drawing order: the first entry is drawn first. The list
// owns its entries; whether an entry owns its node is the entry's affair. Positions are 0-based.
//
// Stored form (version 0.0): the entry count (32-bit), then each entry, versioned. Reading
// appends every entry that reads and stops at the first that does not.
class FrameNodeList final : public PersistentStreamList<FrameNodeListEntryBase> {
public:
    using Entry = FrameNodeListEntryBase;

    FrameNodeList() = default;
    FrameNodeList(const FrameNodeList&) = delete;
    FrameNodeList& operator=(const FrameNodeList&) = delete;
    ~FrameNodeList() override;

    int32_t GetCount() const { return static_cast<int32_t>(entries_.size()); }
    Entry* At(int32_t index) const;
    // The index of the entry itself; -1 when it is not in this list.
    int32_t IndexOf(const Entry& entry) const;

    // A negative index inserts at the front, one past the end or more appends.
    void InsertAt(int32_t index, std::unique_ptr<Entry> entry);
    void Append(std::unique_ptr<Entry> entry);
    // Null when the index is negative or not below the count.
    std::unique_ptr<Entry> RemoveAt(int32_t index);
    // The first entry of this list (not of the subtrees) whose node stands for the item.
    Entry* FindByItem(const PageItem& item) const;
    // As FindByItem, taking the entry out; the index it had, -1 when none.
    std::unique_ptr<Entry> TakeByItem(const PageItem& item, int32_t& index);
    void DeleteAll();

    // Persistent list.
    size_t Count() const override { return entries_.size(); }
    UT_TypedError ReadElement(coll::BinaryInStream& in, Entry*& element) override;
    void Rewind() override { cursor_ = 0; }
    Entry* Next() override;

private:
    std::vector<std::unique_ptr<Entry>> entries_;
    size_t cursor_ = 0;
};
