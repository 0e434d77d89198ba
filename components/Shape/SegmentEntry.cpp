/*
 * Keeps edge records sorted in an owned array; assignment and insertion both get their room
 * through Resize.
 */
#include "Shape/SegmentEntry.h"

#include "GraphicSupport/GeometryTolerance.h"

#include <algorithm>

SegmentEntry& SegmentEntry::Clear() {
    coordinate = 0.0;
    low = 0.0;
    high = 0.0;
    return *this;
}

void SegmentItemVectorBase::FreeItems() {
    entries_.reset();
    capacity_ = 0;
    count_ = 0;
}

void SegmentEntryVector::Resize(uint32_t capacity) {
    if (capacity == capacity_ && entries_ != nullptr) {
        return;
    }
    auto resized = std::make_unique<SegmentEntry[]>(capacity);
    for (uint32_t i = 0; i < capacity; ++i) {
        resized[i].Clear();
    }
    // Lowered before the copy, so that shrinking never writes past the smaller array.
    count_ = std::min(count_, capacity);
    std::copy(entries_.get(), entries_.get() + count_, resized.get());
    entries_ = std::move(resized);
    capacity_ = capacity;
}

SegmentEntryVector& SegmentEntryVector::operator=(const SegmentEntryVector& other) {
    if (this != &other) {
        // Freeing first leaves a count of 0, so Resize carries none of the old entries over.
        FreeItems();
        Resize(other.capacity_);
        std::copy(other.begin(), other.end(), entries_.get());
        count_ = other.count_;
    }
    return *this;
}

void SegmentEntryVector::InsertSorted(const SegmentEntry& entry) {
    if (count_ == capacity_) {
        // Room grows from 0 to 8, then 72, then 136.
        Resize(capacity_ == 0 ? kFirstRoom : count_ + kGrowth);
    }
    // First record that lies clearly beyond the new one; everything within the tolerance stays
    // in front of it.
    SegmentEntry* const first = entries_.get();
    SegmentEntry* const last = first + count_;
    SegmentEntry* const at = std::find_if(first, last, [&](const SegmentEntry& e) {
        return e.coordinate > entry.coordinate + kGeometryTolerance;
    });
    // Copies from the back because the ranges overlap. Inserting 10 into 5, 10, 20 shifts only the
    // 20, and the new record lands behind the equal one.
    std::copy_backward(at, last, last + 1);
    *at = entry;
    ++count_;
}
