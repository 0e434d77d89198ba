#pragma once

#include "Collections/BucketTable.h"
#include "PersistentStorage/PersistentList.h"
#include "Utility/UT_TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The book model's table of named entries (the page flows of a page frame, the article flows of
// an article, the book's function definitions): an entry goes into bucket HashString(name) mod
// the bucket count, at the end of its bucket, and names compare byte for byte. The table owns
// its entries; `Entry` answers GetName() and is a persistent object with a default constructor.
// Entries that keep their names folded (lower-cased function names) give the folding as a
// static FoldName, and names looked up are folded the same way.
//
// Stored form (the owner's type name; version 0.0): the count (uint32), then each entry
// versioned in table order: bucket by bucket, and within a bucket in the order the names first
// came in, which the names alone decide, so the same table always writes the same bytes.
template <class Entry>
class NameTable : public PersistentStreamList<Entry> {
public:
    static constexpr size_t kBookBucketCount = 20;

    struct NameHash {
        uint32_t operator()(const std::string& name) const { return HashString(name); }
    };
    using Table = coll::BucketTable<std::string, std::unique_ptr<Entry>, NameHash>;

    // A table needs buckets: 0 asked for gives 2.
    explicit NameTable(size_t bucketCount = kBookBucketCount)
        : table_(bucketCount == 0 ? 2 : bucketCount) {}
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;
    ~NameTable() override = default;

    size_t BucketCount() const { return table_.BucketCount(); }
    size_t BucketOf(std::string_view name) const { return HashString(name) % BucketCount(); }

    // Files the entry under its own name. An entry already there under that name is replaced
    // in its place (the count stays) and handed back; null when the name was new.
    std::unique_ptr<Entry> Put(std::unique_ptr<Entry> entry) {
        const std::string name = entry->GetName();
        if (std::unique_ptr<Entry>* held = table_.Find(name)) {
            std::swap(*held, entry);
            return entry;
        }
        table_.Insert(name, std::move(entry));
        return nullptr;
    }
    // As Put; the replaced entry is deleted.
    [[nodiscard]] UT_TypedError Add(std::unique_ptr<Entry> entry) {
        Put(std::move(entry)).reset();
        return UT_TypedError::Ok();
    }
    // The entry of that name, folded as the table's entries fold theirs; null when none.
    Entry* Find(std::string_view name) const {
        std::string key;
        if constexpr (requires { Entry::FoldName(name); }) {
            key = Entry::FoldName(name);
        } else {
            key = name;
        }
        const std::unique_ptr<Entry>* held = table_.Find(key);
        return held != nullptr ? held->get() : nullptr;
    }
    // Takes the entry of that exact name out without deleting it; null when there is none.
    std::unique_ptr<Entry> Take(std::string_view name) {
        auto taken = table_.Take(std::string(name));
        return taken ? std::move(*taken) : nullptr;
    }
    uint32_t GetCount() const { return static_cast<uint32_t>(table_.Count()); }
    size_t Count() const override { return table_.Count(); }
    // Deletes every entry.
    void Clear() {
        cursor_.reset();
        table_.Clear();
    }

    // PersistentListOf: an entry read whole is added (replacing one of its name); one that
    // fails to read is deleted.
    UT_TypedError ReadElement(coll::BinaryInStream& in, Entry*& element) override {
        auto entry = std::make_unique<Entry>();
        const UT_TypedError status = entry->ReadVersioned(in);
        element = status.IsOk() ? entry.get() : nullptr;
        if (status.IsOk()) {
            (void)Add(std::move(entry));
        }
        return status;
    }
    void Rewind() override { cursor_ = std::as_const(table_).begin(); }
    Entry* Next() override {
        if (!cursor_ || *cursor_ == std::as_const(table_).end()) {
            return nullptr;
        }
        Entry* entry = (*cursor_)->second.get();
        ++*cursor_;
        return entry;
    }

    const Table& GetTable() const { return table_; }
    typename Table::const_iterator begin() const { return table_.begin(); }
    typename Table::const_iterator end() const { return table_.end(); }

private:
    Table table_;
    std::optional<typename Table::const_iterator> cursor_;
};
