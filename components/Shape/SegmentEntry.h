#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An edge record of an item region: where a covered area starts or ends along one axis, and
// the span it covers on the other axis.
struct SegmentEntry {
    enum Kind : int32_t { StartEdge = 0, EndEdge = 1, ExcludeStart = 2, ExcludeEnd = 3 };

    int32_t kind = StartEdge;
    double coordinate = 0.0;
    double low = 0.0;
    double high = 0.0;

    // Zeroes the coordinate and the span; the kind stays.
    SegmentEntry& Clear();
};

// Edge records kept in order of coordinate. A record whose coordinate lies within the geometry
// tolerance of records already present goes after them, so near-equal edges keep the order in
// which they were added (which decides whether touching areas join).
class SegmentEntryVector {
public:
    static constexpr size_t kStartCapacity = 64;

    SegmentEntryVector() { entries_.reserve(kStartCapacity); }

    void InsertSorted(const SegmentEntry& entry);
    size_t Count() const { return entries_.size(); }
    const SegmentEntry& operator[](size_t i) const { return entries_[i]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    void Reset() { entries_.clear(); }

private:
    std::vector<SegmentEntry> entries_;
};
