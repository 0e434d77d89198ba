#include "bd/RecordAdaptor.h"

#include "db/BrowserRecord.h"

#include <algorithm>

bool NamedRecordAdaptor::GetName(std::string& out) {
    out = name_;
    return !name_.empty();
}

RecordIdAdaptor::RecordIdAdaptor(BrowserRecord& record) : id_(record.GetItemId()) {
    (void)record.GetName(name_);
}

bool RecordIdAdaptor::GetName(std::string& out) {
    out = name_;
    return !name_.empty();
}

int32_t RecordList::Find(const RecordAdaptor* entry) const {
    auto at = std::find_if(entries_.begin(), entries_.end(),
                           [entry](const auto& held) { return held.get() == entry; });
    return at == entries_.end() ? -1 : static_cast<int32_t>(at - entries_.begin());
}

void RecordList::Append(std::unique_ptr<RecordAdaptor> entry) {
    if (entries_.size() == entries_.capacity()) {
        entries_.reserve(entries_.size() + kGrowth);
    }
    entries_.push_back(std::move(entry));
}

void RecordList::Replace(int32_t index, std::unique_ptr<RecordAdaptor> entry) {
    entries_[static_cast<size_t>(index)] = std::move(entry);
}

bool RecordList::Remove(const RecordAdaptor* entry) {
    int32_t index = Find(entry);
    if (index < 0) {
        return false;
    }
    entries_.erase(entries_.begin() + index);
    return true;
}

void RecordList::Clear() {
    entries_.clear();
    entries_.shrink_to_fit();
    entries_.reserve(kGrowth);
}
