#include "Shape/SegmentEntry.h"

#include "GraphicSupport/GeometryTolerance.h"

#include <algorithm>

SegmentEntry& SegmentEntry::Clear() {
    coordinate = 0.0;
    low = 0.0;
    high = 0.0;
    return *this;
}

void SegmentEntryVector::InsertSorted(const SegmentEntry& entry) {
    // First record that lies clearly beyond the new one; everything within the tolerance stays
    // in front of it.
    const auto at = std::find_if(entries_.begin(), entries_.end(), [&](const SegmentEntry& e) {
        return e.coordinate > entry.coordinate + kGeometryTolerance;
    });
    entries_.insert(at, entry);
}
