#pragma once

#include "CompoundFile/CfChunkMemory.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class TextMarker;

namespace textstore {

// The markers a text read from a file that no position has taken yet, kept as their records
// instead of markers standing in the blocks. A laid-out story stores a marker for every word,
// and the words' lines are read only when asked for: a marker made for each at the open cost a
// third of the open and the larger part of its memory. A record becomes a marker when a position
// takes its serial; edits move the records as they would have moved the markers.
class UnreadMarkers {
public:
    struct Record {
        uint32_t serial;
        int32_t offset;
        // The stored reference count; 0 once taken, or once its character was deleted.
        uint32_t references;
    };
    static constexpr size_t None = static_cast<size_t>(-1);

    // Records come in stored order, which a writer gives by offset then serial; false (and
    // nothing kept) for a file whose records are out of that order, whose markers are then made
    // at once as before.
    void Add(const Record& record) { records_.push_back(record); }
    void Reserve(size_t count) { records_.reserve(count); }
    [[nodiscard]] bool EndReading();

    bool Empty() const { return records_.empty(); }
    // By offset then serial; taken and deleted ones have no references.
    std::span<const Record> Records() const { return records_; }
    // A record of the serial, an untaken one first, or None. A layout's words are asked for in
    // text order with their serials rising, so the search starts past the record found last;
    // records out of serial order are first looked for among the few records after the one found
    // last (of a serial that repeats, the untaken one there is taken).
    size_t Find(uint32_t serial);
    bool Taken(size_t index) const { return records_[index].references == 0; }
    // The record's place and references, handed over to `marker`: the record is taken.
    Record Take(size_t index, TextMarker* marker);
    // One reference of an untaken record given up; with its last it is gone as a taken one is.
    void DropReference(size_t index) { --records_[index].references; }
    // Forgets every record (their text is going).
    void Clear();
    // The marker that took the record, if any; it may have gone since (the caller checks).
    TextMarker* MadeFor(size_t index) const { return made_.empty() ? nullptr : made_[index]; }
    // The characters from `at` on moved by `delta`; a deletion (negative) takes the records on
    // the characters [at, at - delta) with it.
    void Shift(int32_t at, int32_t delta);
    uint32_t HighestSerial() const;
    // Every record not yet taken, for making their markers.
    std::vector<Record> TakeAll();

private:
    // Makes serialSlots_ when the serials allow, else bySerial_.
    void MakeSerialTable();

    // A long story's tables run to megabytes and are filled at once: they live in mappings of
    // their own, on huge pages from 1 MB on (a fault for 2 MB instead of one for each 4 KB,
    // and on a virtual machine each fault is a trip to the host).
    template <class T>
    using Table = cf::Table<T>;

    Table<Record> records_;
    // The marker each taken record became (made with the first), so that a serial asked for
    // again finds it without a search of every marker.
    Table<TextMarker*> made_;
    // Whether the records are in serial order as well (as a writer gives them) and are searched
    // by serial as they stand; else, made at the first Find, bySerial_, (serial, index in
    // records_) by serial, or, where every serial is on one record and the serials fill most of
    // their range (a laid-out story's: its lines' anchors and its words' places are two rising
    // runs woven together), serialSlots_: at serial - lowestSerial_, the index of its record + 1
    // (0 for none), made in one pass where the sort took a tenth of reading every line.
    bool serialsInOrder_ = false;
    Table<std::pair<uint32_t, uint32_t>> bySerial_;
    Table<uint32_t> serialSlots_;
    uint32_t lowestSerial_ = 0;
    size_t hint_ = 0;
    // Past the record found last, in text order, and how many records from there are looked at
    // before the table by serial.
    static constexpr size_t kNearRecords = 32;
    size_t near_ = 0;
};

} // namespace textstore
