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
template <class T>
void SortBySerialKeepingOrder(std::vector<std::pair<uint32_t, T>>& entries) {
    const auto bySerial = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::vector<size_t> starts{0};
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].first < entries[i - 1].first) {
            starts.push_back(i);
        }
    }
    starts.push_back(entries.size());
    // Neighbouring runs merged in pairs, until one is left.
    while (starts.size() > 2) {
        std::vector<size_t> merged{0};
        for (size_t r = 0; r + 1 < starts.size(); r += 2) {
            const size_t end = r + 2 < starts.size() ? starts[r + 2] : starts[r + 1];
            std::inplace_merge(entries.begin() + static_cast<ptrdiff_t>(starts[r]),
                               entries.begin() + static_cast<ptrdiff_t>(starts[r + 1]),
                               entries.begin() + static_cast<ptrdiff_t>(end), bySerial);
            merged.push_back(end);
        }
        starts = std::move(merged);
    }
}

} // namespace textstore
