#pragma once

#include "Collections/BucketTable.h"
#include "Utility/UT_TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The name-keyed tables of the book model (the page flows of a page frame, the article flows of
// an article): an entry goes into bucket HashString(name) mod 20, at the end of its bucket, and
// names compare byte for byte, so letter case matters. Entries are written in table order
// (bucket by bucket, then in insertion order), which the names and the order of insertion
// alone decide. The table owns its entries; `Entry` answers GetName().
template <class Entry>
class BookNameTable {
public:
    static constexpr size_t kBucketCount = 20;

    struct NameHash {
        uint32_t operator()(const std::string& name) const { return HashString(name); }
    };
    using Table = coll::BucketTable<std::string, std::unique_ptr<Entry>, NameHash>;

    BookNameTable() : table_(kBucketCount) {}

    static size_t BucketOf(std::string_view name) { return HashString(name) % kBucketCount; }

    // Puts the entry under its own name. An entry already there under that name is replaced in
    // its place and handed back to the caller (null when the name was new).
    std::unique_ptr<Entry> Insert(std::unique_ptr<Entry> entry) {
        const std::string name = entry->GetName();
        if (std::unique_ptr<Entry>* held = table_.Find(name)) {
            std::swap(*held, entry);
            return entry;
        }
        table_.Insert(name, std::move(entry));
        return nullptr;
    }
    Entry* Find(std::string_view name) const {
        const std::unique_ptr<Entry>* held = table_.Find(std::string(name));
        return held != nullptr ? held->get() : nullptr;
    }
    // Takes the entry of that name out without deleting it; null when there is none.
    std::unique_ptr<Entry> Take(std::string_view name) {
        auto taken = table_.Take(std::string(name));
        return taken ? std::move(*taken) : nullptr;
    }
    size_t Count() const { return table_.Count(); }
    void Clear() { table_.Clear(); }

    typename Table::const_iterator begin() const { return table_.begin(); }
    typename Table::const_iterator end() const { return table_.end(); }

private:
    Table table_;
};
