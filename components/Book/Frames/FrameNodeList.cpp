/*
 * Holds a node's children in a vector of owned entries, with one cursor for stepping through them.
 * Lookups hand out plain pointers that stay good while the entry is in the list, since the vector
 * moves only the owners. RemoveAt and TakeByItem pass ownership to the caller. The cursor is an
 * index that inserting and removing do not adjust, so a walk with Rewind and Next needs the list
 * left unchanged.
 */
#include "Book/Frames/FrameNodeList.h"

#include "Book/Frames/FrameNode.h"

#include <algorithm>

FrameNodeList::~FrameNodeList() = default;

FrameNodeList::Entry* FrameNodeList::At(int32_t index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return entries_[static_cast<size_t>(index)].get();
}

int32_t FrameNodeList::IndexOf(const Entry& entry) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto& e) { return e.get() == &entry; });
    return found == entries_.end() ? -1 : static_cast<int32_t>(found - entries_.begin());
}

void FrameNodeList::InsertAt(int32_t index, std::unique_ptr<Entry> entry) {
    // Clamped before the cast, since a negative index would turn into a huge size_t and append: -1
    // gives 0, and 9 in a list of 3 gives 3.
    const size_t at = std::min(static_cast<size_t>(std::max(index, 0)), entries_.size());
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

void FrameNodeList::Append(std::unique_ptr<Entry> entry) {
    entries_.push_back(std::move(entry));
}

std::unique_ptr<FrameNodeList::Entry> FrameNodeList::RemoveAt(int32_t index) {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    const auto at = entries_.begin() + index;
    std::unique_ptr<Entry> entry = std::move(*at);
    entries_.erase(at);
    return entry;
}

FrameNodeList::Entry* FrameNodeList::FindByItem(const PageItem& item) const {
    for (const auto& entry : entries_) {
        // The node is used without a null test, so an entry must have its node before it enters
        // the list.
        if (entry->GetNode()->Item() == &item) {
            return entry.get();
        }
    }
    return nullptr;
}

std::unique_ptr<FrameNodeList::Entry> FrameNodeList::TakeByItem(const PageItem& item,
                                                                int32_t& index) {
    const Entry* entry = FindByItem(item);
    index = entry != nullptr ? IndexOf(*entry) : -1;
    // With no match the index is -1, which RemoveAt answers with null.
    return RemoveAt(index);
}

void FrameNodeList::DeleteAll() {
    // Taken out first, so that nothing destroyed on the way sees a half-emptied list.
    std::vector<std::unique_ptr<Entry>> entries = std::move(entries_);
    // The old entries die with the local vector on return, after the list and cursor are reset.
    entries_.clear();
    cursor_ = 0;
}

UT_TypedError FrameNodeList::ReadElement(coll::BinaryInStream& in, Entry*& element) {
    auto entry = std::make_unique<FrameNodeListEntry>();
    const UT_TypedError status = entry->ReadVersioned(in);
    if (!status.IsOk()) {
        element = nullptr;
        return status;
    }
    element = entry.get();
    entries_.push_back(std::move(entry));
    return status;
}

FrameNodeList::Entry* FrameNodeList::Next() {
    return cursor_ < entries_.size() ? entries_[cursor_++].get() : nullptr;
}
