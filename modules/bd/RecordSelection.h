#pragma once

#include "bd/BrowserSelection.h"
#include "bd/RecordAdaptor.h"

#include <cstdint>
#include <memory>
#include <string>

class BrowserRecord;

// Makes the entries of a record selection, one position at a time.
class RecordEntryFactory {
public:
    virtual ~RecordEntryFactory() = default;
    // The entry for `index`; null when there are no more.
    virtual std::unique_ptr<RecordAdaptor> EntryFor(int32_t index) = 0;
    virtual std::unique_ptr<RecordAdaptor> Placeholder() {
        return std::make_unique<PlaceholderRecordAdaptor>();
    }
    // Whether positions skipped on the way to a requested one are filled with placeholders
    // instead of being read.
    virtual bool WantsPlaceholders() { return false; }
};

// A selection whose choices are entry objects, made lazily: asking for entry i makes the
// entries up to i, and nothing beyond.
class RecordSelectionBase : public BrowserSelection {
public:
    explicit RecordSelectionBase(RecordEntryFactory& factory, int32_t current = 0)
        : BrowserSelection(current), factory_(factory) {}

    // Searches only the entries already made: a name further on is not found.
    int32_t FindByName(const std::string& name) override;
    bool GetEntryName(int32_t index, std::string& out) override;

    // A named choice at `position`, with placeholders before it where the list is shorter.
    // Extra entries are added before any record entry is made, so they come first.
    bool AddExtraEntry(const std::string& name, int32_t position);
    void ClearEntries();
    int32_t ExtraCount() const { return extraCount_; }

protected:
    // The entry at `index`, made if need be; null when the factory runs out first.
    RecordAdaptor* EntryAt(int32_t index);

private:
    RecordEntryFactory& factory_;
    RecordList entries_;
    int32_t extraCount_ = 0;
};

// A selection with one choice per record of a record set, after its extra entries.
class RecordSelection : public RecordSelectionBase, private RecordEntryFactory {
public:
    explicit RecordSelection(int32_t current = 0) : RecordSelectionBase(*this, current) {}

    int32_t GetEntryCount() override;
    // The record id of the current choice; -1 on an extra entry or when there is none.
    int32_t GetSelectedId();

protected:
    virtual BrowserRecord* GetCountSource() = 0;
    virtual BrowserRecord* GetEntrySource() = 0;
    // The entry for the entry source's current record.
    virtual std::unique_ptr<RecordAdaptor> CreateEntry();

private:
    std::unique_ptr<RecordAdaptor> EntryFor(int32_t index) override;
};
