#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace textstore {

// Sorts (serial, value) entries by serial, keeping the order of equal serials, by merging the
// rising runs they already hold: a text's markers, and the marker records of files we write,
// have their serials rising along the text nearly everywhere, so the entries are mostly a few
// long runs, which a full sort would take apart and merge again at every level.
template <class T, class Allocator>
void SortBySerialKeepingOrder(std::vector<std::pair<uint32_t, T>, Allocator>& entries) {
    const auto bySerial = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::vector<size_t> starts{0};
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].first < entries[i - 1].first) {
            starts.push_back(i);
        }
    }
    starts.push_back(entries.size());
    if (starts.size() <= 2) {
        return;
    }
    // Neighbouring runs merged in pairs from one array into another, until one is left: one
    // array more for the whole sort (a merge in place takes a buffer for each pair of runs, and
    // a laid-out story has a run for each line).
    std::vector<std::pair<uint32_t, T>, Allocator> other(entries.size());
    std::vector<size_t> merged;
    while (starts.size() > 2) {
        merged.assign(1, 0);
        for (size_t r = 0; r + 1 < starts.size(); r += 2) {
            const auto at = [&](size_t i) { return entries.begin() + static_cast<ptrdiff_t>(i); };
            const size_t end = r + 2 < starts.size() ? starts[r + 2] : starts[r + 1];
            // std::merge takes the first range's entry of equal serials first.
            std::merge(at(starts[r]), at(starts[r + 1]), at(starts[r + 1]), at(end),
                       other.begin() + static_cast<ptrdiff_t>(starts[r]), bySerial);
            merged.push_back(end);
        }
        entries.swap(other);
        std::swap(starts, merged);
    }
}

} // namespace textstore
