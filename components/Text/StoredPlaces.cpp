/*
 * Hands out serials for text offsets in a cycle: BeginAsking, the asking, EndAsking, the lookups,
 * then EndWrite. places_ stays sorted by offset then serial, which the binary searches rely on;
 * given_ runs parallel to it and marks what this cycle has taken, while new places gather in
 * asked_. cursor_ guesses that requests follow the table's order, and a search is made only when
 * the guess misses.
 */
#include "Text/StoredPlaces.h"

#include <algorithm>

namespace textstore {

namespace {

bool Before(const StoredPlaces::Place& a, const StoredPlaces::Place& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.serial < b.serial;
}

} // namespace

void StoredPlaces::BeginAsking(uint64_t changes) {
    // After an edit the old offsets may name other characters, so no serial is carried over.
    if (changes != changes_) {
        places_.clear();
        changes_ = changes;
    }
    given_.assign(places_.size(), false);
    asked_.clear();
    asked_.reserve(places_.size());
    unstored_.clear();
    cursor_ = 0;
    current_ = false;
}

// Returns 0 when nothing is left to give. With places at 10, 10 and 25, two requests for 10 take
// both serials in turn; a third skips both as given, meets 25 and gets 0.
uint32_t StoredPlaces::TakeKept(int32_t offset) {
    size_t at = cursor_;
    if (at >= places_.size() || places_[at].offset != offset || given_[at]) {
        at = static_cast<size_t>(std::ranges::lower_bound(places_, offset, {}, &Place::offset) -
                                 places_.begin());
        while (at < places_.size() && places_[at].offset == offset && given_[at]) {
            ++at;
        }
        if (at == places_.size() || places_[at].offset != offset) {
            return 0;
        }
    }
    given_[at] = true;
    cursor_ = at + 1;
    return places_[at].serial;
}

void StoredPlaces::EndAsking() {
    if (std::none_of(given_.begin(), given_.end(), [](bool given) { return given; })) {
        // No place was kept (a first save, or one after an edit): the asked ones are the table.
        if (!std::is_sorted(asked_.begin(), asked_.end(), Before)) {
            std::sort(asked_.begin(), asked_.end(), Before);
        }
        places_ = std::move(asked_);
        asked_ = {};
        FinishAsking();
        return;
    }
    std::vector<Place> places;
    places.reserve(asked_.size() + places_.size());
    for (size_t i = 0; i < places_.size(); ++i) {
        if (given_[i]) {
            places.push_back(places_[i]);
        }
    }
    // The kept places are a filtered copy of a sorted table, so only the asked ones behind them
    // may need sorting before the merge.
    const auto kept = static_cast<ptrdiff_t>(places.size());
    places.insert(places.end(), asked_.begin(), asked_.end());
    // Both runs are mostly in text order already: the asked ones come from lines in order.
    if (!std::is_sorted(places.begin() + kept, places.end(), Before)) {
        std::sort(places.begin() + kept, places.end(), Before);
    }
    std::inplace_merge(places.begin(), places.begin() + kept, places.end(), Before);
    places_ = std::move(places);
    asked_ = {};
    FinishAsking();
}

void StoredPlaces::FinishAsking() {
    given_.clear();
    // A marker appears once for each handle left out; sorting puts the repeats together for
    // UnstoredHandles to count.
    std::ranges::sort(unstored_);
    cursor_ = 0;
    current_ = true;
}

uint32_t StoredPlaces::UnstoredHandles(const TextMarker* marker) const {
    // (std::ranges::equal_range yields a subrange that clang cannot take with this library.)
    const auto [from, to] = std::equal_range(unstored_.begin(), unstored_.end(), marker);
    return static_cast<uint32_t>(to - from);
}

uint32_t StoredPlaces::SerialAt(int32_t offset, uint64_t changes) {
    if (!current_ || changes != changes_) {
        return 0;
    }
    size_t at = cursor_;
    if (at >= places_.size() || places_[at].offset != offset) {
        at = static_cast<size_t>(std::ranges::lower_bound(places_, offset, {}, &Place::offset) -
                                 places_.begin());
        if (at == places_.size() || places_[at].offset != offset) {
            return 0;
        }
    }
    // Stepping past the match gives places sharing an offset their serials in turn; nothing is
    // marked as given, so a later request can start over.
    cursor_ = at + 1;
    return places_[at].serial;
}

void StoredPlaces::EndWrite() {
    unstored_ = {};
    cursor_ = 0;
}

} // namespace textstore
