#pragma once

#include "Collections/BinaryStream.h"
#include "Collections/BucketTable.h"
#include "Graphic/ColourEntry.h"
#include "Graphic/PaletteColour.h"
#include "PersistentStorage/Persistent.h"
#include "Utility/UT_TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The keyed tables of a palette have 20 buckets each, never resized. Their order (buckets in
// ascending index, and within a bucket the order of insertion) is the order in which they are
// written to a book and in which searches take their first match, so it must not change.
inline constexpr size_t PaletteTableBuckets = 20;

struct PaletteIdHash {
    uint32_t operator()(int32_t id) const { return IdHash(id); }
};

// A table of colour ids to elements held by value, stored as its count and then each id with
// its versioned element, in table order.
template <class Element>
class PaletteIdTable : public PersistentObject {
public:
    using Table = coll::BucketTable<int32_t, Element, PaletteIdHash>;

    PaletteIdTable() : table_(PaletteTableBuckets) {}

    Element* Find(int32_t id) { return table_.Find(id); }
    const Element* Find(int32_t id) const { return table_.Find(id); }
    Element& FindOrAdd(int32_t id) { return table_.FindOrAdd(id); }
    // Replaces the element of the id (keeping its place) or appends it.
    void Set(int32_t id, const Element& element) { (void)table_.Insert(id, element); }
    bool Remove(int32_t id) { return table_.Remove(id); }
    size_t Count() const { return table_.Count(); }
    void Clear() { table_.Clear(); }
    // The largest id in the table, if any.
    std::optional<int32_t> LargestId() const {
        std::optional<int32_t> largest;
        for (const auto& [id, element] : table_) {
            if (!largest || id > *largest) {
                largest = id;
            }
        }
        return largest;
    }

    typename Table::const_iterator begin() const { return table_.begin(); }
    typename Table::const_iterator end() const { return table_.end(); }
    typename Table::iterator begin() { return table_.begin(); }
    typename Table::iterator end() { return table_.end(); }

    // Reading adds to the table: each element read lands in the node of its id, overwriting
    // an element already there. Reading stops where the stream fails.
    UT_TypedError Read(coll::BinaryInStream& in) override {
        int32_t count = 0;
        in.Get(count);
        for (int32_t i = 0; i < count && in.Good(); ++i) {
            int32_t id = 0;
            in.Get(id);
            Element element;
            ReadPersistent(in, element);
            if (in.Good()) {
                table_.FindOrAdd(id) = element;
            }
        }
        return UT_TypedError::Ok();
    }

    UT_TypedError Write(coll::BinaryOutStream& out, bool) override {
        out.Put(static_cast<int32_t>(table_.Count()));
        for (auto& [id, element] : table_) {
            out.Put(id);
            WritePersistent(out, element);
        }
        return UT_TypedError::Ok();
    }

protected:
    const Table& Entries() const { return table_; }

private:
    Table table_;
};

// A scheme's values: colour id to value.
class PaletteColourTable : public PaletteIdTable<PaletteColour> {
public:
    std::string_view TypeName() const override { return "PaletteColourTable"; }
    // The id of the first value in table order equal to `value`.
    std::optional<int32_t> FindIdByValue(const PaletteColour& value) const;
};

// A palette's entries: colour id to entry. Searches by name and by cell take the first match
// in table order.
class ColourEntryTable : public PaletteIdTable<ColourEntry> {
public:
    std::string_view TypeName() const override { return "ColourEntryTable"; }
    // Names compare byte for byte, case-sensitive.
    bool FindByName(std::string_view name, int32_t& id) const;
    bool FindAtCell(int32_t row, int32_t column, int32_t& id) const;
};
