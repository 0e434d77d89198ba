#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The offsets of items that stand in offset order (the references of a style-run list, or one
// sort of them), kept in a short array beside the items so that a search reads contiguous memory
// and measures an item through its marker only when its probe is older than the owner's stamp.
//
// An edit of the text moves every offset from a point on by the same amount. Instead of
// measuring again, the probes follow it: the items of the group the point falls in are moved one
// by one, the later groups of its band take the amount into their pending shifts, and every
// later band into its own. A probe's stored offset is its offset minus the pending shifts of its
// group and band, so an edit costs a few short loops however many items there are. Putting items
// in, taking them out or moving them first folds the shifts of the groups whose items change
// places into their probes.
class OffsetProbes {
public:
    // An offset as measured at a stamp of the owner, and a two-bit role and an eight-bit tag
    // the owner gives it.
    struct Probe {
        int32_t offset = -1;
        uint32_t stamp : 22 = 0;
        uint32_t tag : 8 = 0;
        uint32_t role : 2 = 0;
    };
    static constexpr uint32_t kStampMask = (1u << 22) - 1;
    // Items per group: a search runs through the probes of each group's first item, a short
    // array that stays in the cache, and then through one group.
    static constexpr size_t kGroup = 64;
    // Groups per band.
    static constexpr size_t kBand = 64;
    static constexpr size_t kProbesPerLine = 64 / sizeof(Probe);

    size_t Size() const { return probes_.size(); }

    // The probe of item i, its offset as it is now; `measure(i)` measures it when the probe is
    // older than `stamp`.
    template <class Measure>
    Probe At(size_t i, uint32_t stamp, const Measure& measure) const {
        Probe& probe = probes_[i];
        const int32_t offset =
            OffsetNow(probe, ShiftOf(i / kGroup), stamp, [&] { return measure(i); });
        Probe now = probe;
        now.offset = offset;
        return now;
    }

    // How many items stand at or before the offset. `inGroup(first, count)` hears which items
    // the answer lies among before they are searched, so that the owner can fetch what it will
    // read of them meanwhile.
    template <class Measure, class InGroup = void (*)(size_t, size_t)>
    size_t CountAtOrBefore(
        int32_t offset, uint32_t stamp, const Measure& measure,
        const InGroup& inGroup = [](size_t, size_t) {}) const {
        const size_t groups = GroupsAtOrBefore(offset, stamp, measure);
        if (groups == 0) {
            return 0;
        }
        // The answer lies in the last group whose first item is at or before the offset.
        const size_t first = (groups - 1) * kGroup;
        const int64_t shift = ShiftOf(groups - 1);
        const size_t count = FetchGroup(groups - 1);
        inGroup(first, count);
        return first + Count(probes_.data() + first, count, offset, [&](Probe& probe, size_t i) {
                   return OffsetNow(probe, shift, stamp, [&] { return measure(first + i); });
               });
    }

    // Asks for the probes a search for the offset will read, so that they come in while the
    // caller does other work; `inGroup` as for CountAtOrBefore.
    template <class Measure, class InGroup>
    void Fetch(int32_t offset, uint32_t stamp, const Measure& measure,
               const InGroup& inGroup) const {
        if (const size_t groups = GroupsAtOrBefore(offset, stamp, measure); groups != 0) {
            inGroup((groups - 1) * kGroup, FetchGroup(groups - 1));
        }
    }

    // Item i stands at the offset, as measured at the stamp; or takes the role and tag of
    // `label`.
    void Set(size_t i, int32_t offset, uint32_t stamp);
    void SetLabel(size_t i, const Probe& label) {
        probes_[i].role = label.role;
        probes_[i].tag = label.tag;
    }

    // An item put in before item i (at the end when i is the size).
    void Insert(size_t i, Probe probe);
    // Items [from, to) taken out.
    void Erase(size_t from, size_t to);
    // Item `from` put before item `to` (to < from), the items between moving one on.
    void MoveBack(size_t from, size_t to);
    void Clear();

    // The text's characters changed by one insertion or deletion: every offset from `at` on
    // moved by `delta` (a deletion's characters [at, at - delta) are gone). `measureNow(i)`
    // measures item i after the change, for probes older than `stamp`. Answers false when the
    // probes cannot follow (an item stood on deleted characters); the owner then measures every
    // item again.
    template <class Measure>
    bool Shift(int32_t at, int32_t delta, uint32_t stamp, const Measure& measureNow) {
        // Offsets measured now, taken back to before the change, so that every comparison
        // below is made in one frame.
        bool lost = false;
        const auto measureBefore = [&](size_t i) -> int64_t {
            const int64_t now = measureNow(i);
            const std::optional<int64_t> before = OffsetBefore(now, at, delta);
            lost = lost || !before.has_value();
            return before.value_or(at);
        };
        const size_t from = CountAtOrBefore(at - 1, stamp, measureBefore);
        // Items stand in offset order: the first one past the point is on the deleted characters
        // if any is.
        if (delta < 0 && from < probes_.size()) {
            lost = lost || At(from, stamp, measureBefore).offset < int64_t{at} - delta;
        }
        if (lost) {
            return false;
        }
        ShiftFrom(from, delta);
        return true;
    }

    // Every probe measured again when next read: the stamps went round.
    void Forget();

private:
    // How many of the first `count` entries stand at or before `offset`. Without branches on the
    // comparisons, which a random offset would mispredict at every other step; the entries both
    // ways on are fetched ahead, as a long array is mostly out of the cache.
    template <class Entry, class OffsetOf>
    static size_t Count(Entry* entries, size_t count, int32_t offset, const OffsetOf& offsetOf) {
        if (count == 0) {
            return 0;
        }
        size_t base = 0;
        while (count > 1) {
            const size_t half = count / 2;
            __builtin_prefetch(&entries[base + half / 2]);
            __builtin_prefetch(&entries[base + half + half / 2]);
            base = offsetOf(entries[base + half], base + half) <= offset ? base + half : base;
            count -= half;
        }
        return base + (offsetOf(entries[base], base) <= offset ? 1 : 0);
    }

    // How many groups have their first item at or before the offset. The answer found last is
    // tried first: a search often follows a fetch for the same offset, or one near it, and two
    // heads tell whether it still holds, whatever changed meanwhile.
    template <class Measure>
    size_t GroupsAtOrBefore(int32_t offset, uint32_t stamp, const Measure& measure) const {
        const auto headAt = [&](size_t g) {
            Group& group = groups_[g];
            return OffsetNow(group.head, group.shift + bandShifts_[g / kBand], stamp,
                             [&] { return At(g * kGroup, stamp, measure).offset; });
        };
        const size_t size = groups_.size();
        if (const size_t last = lastGroups_; last <= size &&
                                             (last == 0 || headAt(last - 1) <= offset) &&
                                             (last == size || headAt(last) > offset)) {
            return last;
        }
        lastGroups_ =
            Count(groups_.data(), size, offset, [&](Group&, size_t g) { return headAt(g); });
        return lastGroups_;
    }
    // Asks for every line of group g at once (a group is mostly out of the cache), so that a
    // search waits for one fetch rather than for one after another; gives its item count.
    size_t FetchGroup(size_t g) const {
        const size_t first = g * kGroup;
        const size_t count = std::min(kGroup, probes_.size() - first);
        const Probe* group = probes_.data() + first;
        for (size_t i = 0; i < count; i += kProbesPerLine) {
            __builtin_prefetch(group + i);
        }
        __builtin_prefetch(group + count - 1);
        return count;
    }
    // The offset a stored probe stands for now, its group's and band's shift added; measured
    // first (`measureNow()`) when the probe is older than the stamp.
    template <class MeasureNow>
    static int32_t OffsetNow(Probe& probe, int64_t shift, uint32_t stamp,
                             const MeasureNow& measureNow) {
        if (probe.stamp != stamp) [[unlikely]] {
            probe.offset = static_cast<int32_t>(measureNow() - shift);
            probe.stamp = stamp;
        }
        return static_cast<int32_t>(probe.offset + shift);
    }
    // The shift pending for the items of group g.
    int64_t ShiftOf(size_t g) const { return groups_[g].shift + bandShifts_[g / kBand]; }
    // An offset measured after the change, as it was before; none for a character the change
    // inserted or an item on no character.
    static std::optional<int64_t> OffsetBefore(int64_t now, int32_t at, int32_t delta);
    // Items from `from` on move by delta. Probes older than the stamp move too: they are
    // measured again before they are read, so what they hold does not matter, and a loop
    // without a test is the shorter one.
    void ShiftFrom(size_t from, int32_t delta);
    // The pending shifts of groups [first, last) go into their probes; their heads are read
    // again.
    void Fold(size_t first, size_t last);
    // Groups from `first` on hold other items: their first items are read again.
    void Regroup(size_t first);

    // The probe of a group's first item (its offset stored as the item's is) and the shift
    // pending for the group's items, side by side for the search through the groups.
    struct Group {
        Probe head;
        int64_t shift = 0;
    };

    mutable std::vector<Probe> probes_;
    mutable std::vector<Group> groups_;
    // Per band: the shift pending for the items of all its groups.
    std::vector<int64_t> bandShifts_;
    // The answer of the last search through the groups, tried first by the next.
    mutable size_t lastGroups_ = 0;
};
