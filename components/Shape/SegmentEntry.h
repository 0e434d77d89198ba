#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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

// The entry array of the edge lists: room for `Capacity` entries, of which the first `Count`
// are in use.
class SegmentItemVectorBase {
public:
    size_t Count() const { return count_; }
    size_t Capacity() const { return capacity_; }
    const SegmentEntry& operator[](size_t i) const { return entries_[i]; }
    const SegmentEntry* begin() const { return entries_.get(); }
    const SegmentEntry* end() const { return entries_.get() + count_; }

protected:
    // Deletes the entry array when there is one; no room and no entries are left.
    void FreeItems();

    std::unique_ptr<SegmentEntry[]> entries_;
    uint32_t capacity_ = 0;
    uint32_t count_ = 0;
};

// Edge records kept in order of coordinate. A record whose coordinate lies within the geometry
// tolerance of records already present goes after them, so near-equal edges keep the order in
// which they were added (which decides whether touching areas join). A vector has no room until
// its first record, then room for 8 (the edges of a few rectangles, as most regions hold); a
// full vector grows to count + 64.
class SegmentEntryVector : public SegmentItemVectorBase {
public:
    static constexpr uint32_t kFirstRoom = 8;
    static constexpr uint32_t kGrowth = 64;

    SegmentEntryVector() = default;
    SegmentEntryVector(const SegmentEntryVector& other) { *this = other; }
    SegmentEntryVector& operator=(const SegmentEntryVector& other);

    // Makes the room exactly `capacity`: the first entries, as many as both rooms hold, are
    // kept (the count falls to the new room), the new slots cleared. The current room changes
    // nothing.
    void Resize(uint32_t capacity);
    void InsertSorted(const SegmentEntry& entry);
};

// An edge list of an item region, which lets go of all its entries at once.
class SegmentItemVector : public SegmentEntryVector {
public:
    // Frees the entry array; the list is empty with no room until the next entry.
    void Release() { FreeItems(); }
    // What the region does to each of its edge lists when it is cleared.
    void Reset() { Release(); }
};
