/*
 * Keeps the job's extra device-block entries as owned pointers in the order they were appended,
 * and writes them out in that order. Lookup, counting and removal compare names, not addresses, so
 * any entry with the right name can serve as the key.
 */
#include "pr/PrintJobDeviceList.h"

#include <algorithm>
#include <stdexcept>

PrintJobDeviceEntry::~PrintJobDeviceEntry() = default;

int32_t PrintJobDeviceList::IndexOf(const PrintJobDeviceEntry& entry) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i]->Name() == entry.Name()) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Takes ownership. The entry must not be null, because the other methods dereference each pointer
// without a test.
void PrintJobDeviceList::Append(std::unique_ptr<PrintJobDeviceEntry> entry) {
    if (entries_.size() == entries_.capacity()) {
        // Grows by a fixed step: with 64 entries in a capacity of 64, the next one reserves room
        // for 128.
        entries_.reserve(entries_.capacity() + kGrowth);
    }
    entries_.push_back(std::move(entry));
}

int32_t PrintJobDeviceList::CountEqual(const PrintJobDeviceEntry& entry) const {
    return static_cast<int32_t>(std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->Name() == entry.Name();
    }));
}

std::unique_ptr<PrintJobDeviceEntry> PrintJobDeviceList::Remove(const PrintJobDeviceEntry& entry) {
    const int32_t index = IndexOf(entry);
    if (index < 0) {
        return nullptr;
    }
    const auto at = entries_.begin() + index;
    // The pointer is moved out before erase, which would otherwise delete the entry with its slot.
    std::unique_ptr<PrintJobDeviceEntry> taken = std::move(*at);
    entries_.erase(at);
    return taken;
}

int32_t
PrintJobDeviceList::RemoveEqual(const PrintJobDeviceEntry& entry,
                                std::vector<std::unique_ptr<PrintJobDeviceEntry>>* removed) {
    // The name is copied first: `entry` may be one of the entries taken out.
    const std::string name = entry.Name();
    // Survivors move to a second vector of the same capacity. For names A, B, A and key A, kept
    // ends as B and count as 2.
    std::vector<std::unique_ptr<PrintJobDeviceEntry>> kept;
    kept.reserve(entries_.capacity());
    int32_t count = 0;
    for (auto& e : entries_) {
        if (e->Name() == name) {
            ++count;
            if (removed != nullptr) {
                removed->push_back(std::move(e));
            }
        } else {
            kept.push_back(std::move(e));
        }
    }
    // Matches that were not handed to `removed` are still owned by the old vector and are deleted
    // here.
    entries_ = std::move(kept);
    return count;
}

PrintJobDeviceEntry& PrintJobDeviceList::At(int32_t index) const {
    // The sign is tested before the cast to unsigned; an index equal to the count throws as well.
    if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) {
        throw std::out_of_range("print job device list index");
    }
    return *entries_[static_cast<std::size_t>(index)];
}

void PrintJobDeviceList::Clear() {
    std::vector<std::unique_ptr<PrintJobDeviceEntry>> fresh;
    fresh.reserve(kGrowth);
    // Swapping drops the grown storage, which clear() would keep; the old entries are deleted when
    // `fresh` goes out of scope.
    entries_.swap(fresh);
}

void PrintJobDeviceList::WriteAll(OutputDevice& device) const {
    for (const auto& e : entries_) {
        e->WriteTo(device);
    }
}
