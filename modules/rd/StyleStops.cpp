/*
 * Collects the offsets after `first`, up to `last`, where style runs begin, and tells which of
 * them governs an asked offset. The constructor builds the ascending list once, without
 * duplicates. Afterwards queries move only the cursor `passed_`: forward one stop at a time, or by
 * binary search when the asked offset falls back.
 */
#include "rd/StyleStops.h"

#include "Style/StyleAttributeList.h"
#include "Text/Text.h"

#include <algorithm>

StyleStops::StyleStops(const Text& text, int32_t first, int32_t last) : first_(first) {
    const auto* runs = dynamic_cast<const StyleAttributeList*>(
        text.FindAttributeList(StyleAttributeList::kKindId, 0));
    if (runs == nullptr) {
        return;
    }
    // The references stand in offset order: the first after `first` is a search away.
    size_t low = 0;
    size_t high = runs->Count();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (runs->At(middle).Offset() <= first) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    for (size_t i = low; i < runs->Count(); ++i) {
        const int32_t offset = runs->At(i).Offset();
        if (offset > last) {
            break;
        }
        // Several references at one character make one stop.
        if (offset > first && (offsets_.empty() || offsets_.back() < offset)) {
            offsets_.push_back(offset);
        }
    }
}

int32_t StyleStops::StandFor(int32_t offset) {
    if (passed_ > 0 && offsets_[passed_ - 1] > offset) {
        // A step back: searched again.
        passed_ = static_cast<size_t>(std::upper_bound(offsets_.begin(), offsets_.end(), offset) -
                                      offsets_.begin());
    }
    while (passed_ < offsets_.size() && offsets_[passed_] <= offset) {
        ++passed_;
    }
    // With `first` 2 and stops 5 and 9, offset 7 gives 5 and offset 3 gives 2.
    return passed_ > 0 ? offsets_[passed_ - 1] : first_;
}
