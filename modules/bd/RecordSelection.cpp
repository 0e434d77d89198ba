#include "bd/RecordSelection.h"

#include "db/BrowserRecord.h"

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

RecordAdaptor* RecordSelectionBase::EntryAt(int32_t index) {
    if (index < 0) {
        return nullptr;
    }
    while (entries_.Count() < index + 1) {
        int32_t position = entries_.Count();
        std::unique_ptr<RecordAdaptor> entry = factory_.WantsPlaceholders() && position < index
                                                   ? factory_.Placeholder()
                                                   : factory_.EntryFor(position);
        if (entry == nullptr) {
            return nullptr;
        }
        entries_.Append(std::move(entry));
    }
    if (entries_.At(index)->IsPlaceholder()) {
        std::unique_ptr<RecordAdaptor> entry = factory_.EntryFor(index);
        if (entry == nullptr) {
            return nullptr;
        }
        entries_.Replace(index, std::move(entry));
    }
    return entries_.At(index);
}

int32_t RecordSelectionBase::FindByName(const std::string& name) {
    const int32_t held = entries_.Count();
    for (int32_t i = 0; i < held; ++i) {
        std::string entryName;
        RecordAdaptor* entry = EntryAt(i);
        if (entry != nullptr && entry->GetName(entryName) &&
            SameNameIgnoringCase(entryName, name)) {
            return i;
        }
    }
    return -1;
}

bool RecordSelectionBase::GetEntryName(int32_t index, std::string& out) {
    RecordAdaptor* entry = EntryAt(index);
    return entry != nullptr && entry->GetName(out);
}

bool RecordSelectionBase::AddExtraEntry(const std::string& name, int32_t position) {
    while (entries_.Count() < position) {
        entries_.Append(factory_.Placeholder());
    }
    entries_.Append(std::make_unique<NamedRecordAdaptor>(name));
    ++extraCount_;
    return true;
}

void RecordSelectionBase::ClearEntries() {
    extraCount_ = 0;
    entries_.Clear();
}

int32_t RecordSelection::GetEntryCount() {
    BrowserRecord* source = GetCountSource();
    return (source != nullptr ? source->GetCount() : 0) + ExtraCount();
}

int32_t RecordSelection::GetSelectedId() {
    const int32_t current = CurrentIndex();
    if (current < ExtraCount()) {
        return -1;
    }
    auto* entry = dynamic_cast<RecordIdAdaptor*>(EntryAt(current));
    return entry != nullptr ? entry->GetValue() : -1;
}

std::unique_ptr<RecordAdaptor> RecordSelection::CreateEntry() {
    return std::make_unique<RecordIdAdaptor>(*GetEntrySource());
}

std::unique_ptr<RecordAdaptor> RecordSelection::EntryFor(int32_t) {
    BrowserRecord* source = GetEntrySource();
    if (source == nullptr || source->AtEnd()) {
        return nullptr;
    }
    std::unique_ptr<RecordAdaptor> entry = CreateEntry();
    (void)source->Next();
    return entry;
}
