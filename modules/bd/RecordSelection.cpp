/*
 * Builds a selection's choices lazily through a factory, which RecordSelection implements over a
 * record cursor. EntryAt appends entries in position order, and each EntryFor call takes the
 * cursor's current record and moves on, whatever index it is given. Extra entries come first in
 * the list, so both the entry count and the selected id allow for them.
 */
#include "bd/RecordSelection.h"

#include "db/BrowserRecord.h"

#include <algorithm>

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
    const auto at = static_cast<size_t>(index);
    // With two entries held and index 4, positions 2, 3 and 4 are made in turn; under
    // WantsPlaceholders, 2 and 3 become placeholders and only 4 is read.
    while (entries_.Count() < at + 1) {
        const auto position = static_cast<int32_t>(entries_.Count());
        std::unique_ptr<RecordAdaptor> entry = factory_.WantsPlaceholders() && position < index
                                                   ? factory_.Placeholder()
                                                   : factory_.EntryFor(position);
        if (entry == nullptr) {
            return nullptr;
        }
        entries_.Append(entry.release());
    }
    // A placeholder is swapped for a real entry when it is first asked for; if the factory has
    // none, the placeholder stays and the answer is null.
    if (entries_.At(at)->IsPlaceholder()) {
        std::unique_ptr<RecordAdaptor> entry = factory_.EntryFor(index);
        if (entry == nullptr) {
            return nullptr;
        }
        delete entries_.Replace(at, entry.release());
    }
    return entries_.At(at);
}

int32_t RecordSelectionBase::FindByName(const std::string& name) {
    // EntryAt appends nothing below this bound, though it may turn a placeholder into a real
    // entry.
    const auto held = static_cast<int32_t>(entries_.Count());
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
    while (entries_.Count() < static_cast<size_t>(std::max(position, 0))) {
        entries_.Append(factory_.Placeholder().release());
    }
    entries_.Append(new NamedRecordAdaptor(name));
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
    // Extra entries carry no record id: with two of them, indexes 0 and 1 answer -1 and index 2 is
    // the first that can have one.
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
    // The entry is made from the current record, so this must come before Next.
    std::unique_ptr<RecordAdaptor> entry = CreateEntry();
    (void)source->Next();
    return entry;
}
