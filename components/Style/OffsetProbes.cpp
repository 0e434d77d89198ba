/*
 * Edits the probe array while keeping the pending shifts of groups and bands true. Edits that move
 * items between places first call Fold, because a shift belongs to a place and not to the item;
 * Insert and Erase then call Regroup to fit the group and band arrays to the new size. A stamp of
 * 0 marks a probe or head as out of date, which relies on the owner's current stamp not being 0.
 */
#include "Style/OffsetProbes.h"

#include <algorithm>

void OffsetProbes::Set(size_t i, int32_t offset, uint32_t stamp) {
    Probe& probe = probes_[i];
    // Reading adds the pending shift back: with a shift of 5, offset 100 is stored as 95.
    probe.offset = static_cast<int32_t>(offset - ShiftOf(i / kGroup));
    probe.stamp = stamp;
    if (i % kGroup == 0) {
        groups_[i / kGroup].head.stamp = 0;
    }
}

void OffsetProbes::Insert(size_t i, Probe probe) {
    // Every later item moves one place, so the last of each full group crosses into the next, as
    // from place 63 to 64.
    Fold(i / kGroup, groups_.size());
    probes_.insert(probes_.begin() + static_cast<ptrdiff_t>(i), probe);
    Regroup(i / kGroup);
}

void OffsetProbes::Erase(size_t from, size_t to) {
    if (from >= to) {
        return;
    }
    Fold(from / kGroup, groups_.size());
    probes_.erase(probes_.begin() + static_cast<ptrdiff_t>(from),
                  probes_.begin() + static_cast<ptrdiff_t>(to));
    Regroup(from / kGroup);
}

void OffsetProbes::MoveBack(size_t from, size_t to) {
    if (from <= to) {
        return;
    }
    // The size stays the same and only these groups change, so folding them is enough and no
    // Regroup follows.
    Fold(to / kGroup, from / kGroup + 1);
    std::rotate(probes_.begin() + static_cast<ptrdiff_t>(to),
                probes_.begin() + static_cast<ptrdiff_t>(from),
                probes_.begin() + static_cast<ptrdiff_t>(from) + 1);
}

void OffsetProbes::Clear() {
    probes_.clear();
    groups_.clear();
    bandShifts_.clear();
}

void OffsetProbes::Forget() {
    for (Probe& probe : probes_) {
        probe.stamp = 0;
    }
    for (Group& group : groups_) {
        group.head.stamp = 0;
    }
}

// Inserting 3 at 10 takes 15 back to 12, while 11 gives none. Deleting 3 at 10 takes 10 back to
// 13.
std::optional<int64_t> OffsetProbes::OffsetBefore(int64_t now, int32_t at, int32_t delta) {
    if (now < 0) {
        return std::nullopt;
    }
    if (now < at) {
        return now;
    }
    if (delta > 0 && now < int64_t{at} + delta) {
        return std::nullopt;
    }
    return now - delta;
}

// From item 70 on, items 70 to 127 move singly, groups 2 to 63 by their shifts, and later bands by
// theirs. Group 1's head stays valid, since item 64 does not move.
void OffsetProbes::ShiftFrom(size_t from, int32_t delta) {
    size_t group = from / kGroup;
    if (from % kGroup != 0) {
        // The group the change falls in: its items from `from` on move one by one. Unsigned,
        // since an old probe may hold anything.
        const size_t end = std::min(probes_.size(), (group + 1) * kGroup);
        for (size_t i = from; i < end; ++i) {
            probes_[i].offset = static_cast<int32_t>(static_cast<uint32_t>(probes_[i].offset) +
                                                     static_cast<uint32_t>(delta));
        }
        ++group;
    }
    size_t band = group / kBand;
    if (group % kBand != 0) {
        // The rest of its band group by group, every later band whole.
        const size_t end = std::min(groups_.size(), (band + 1) * kBand);
        for (size_t g = group; g < end; ++g) {
            groups_[g].shift += delta;
        }
        ++band;
    }
    for (size_t b = band; b < bandShifts_.size(); ++b) {
        bandShifts_[b] += delta;
    }
}

void OffsetProbes::Fold(size_t first, size_t last) {
    last = std::min(last, groups_.size());
    // The bands' shifts first go down to their groups; also the band of `first` when that group
    // is yet to come, so that a group added to it starts without a shift.
    const size_t lastBand =
        std::min(bandShifts_.size(), (std::max(last, first + 1) - 1) / kBand + 1);
    for (size_t b = first / kBand; b < lastBand; ++b) {
        const int64_t shift = bandShifts_[b];
        if (shift == 0) {
            continue;
        }
        const size_t end = std::min(groups_.size(), (b + 1) * kBand);
        for (size_t g = b * kBand; g < end; ++g) {
            // Groups outside the range also take the band's shift and keep it pending, so their
            // offsets read the same.
            groups_[g].shift += shift;
        }
        bandShifts_[b] = 0;
    }
    for (size_t g = first; g < last; ++g) {
        groups_[g].head.stamp = 0;
        const int64_t shift = groups_[g].shift;
        if (shift == 0) {
            continue;
        }
        const size_t end = std::min(probes_.size(), (g + 1) * kGroup);
        for (size_t i = g * kGroup; i < end; ++i) {
            probes_[i].offset = static_cast<int32_t>(probes_[i].offset + shift);
        }
        groups_[g].shift = 0;
    }
}

void OffsetProbes::Regroup(size_t first) {
    // Rounded up: 65 items need two groups and one band.
    const size_t groups = (probes_.size() + kGroup - 1) / kGroup;
    groups_.resize(groups);
    bandShifts_.resize((groups + kBand - 1) / kBand, 0);
    for (size_t g = first; g < groups; ++g) {
        groups_[g].head.stamp = 0;
    }
}
