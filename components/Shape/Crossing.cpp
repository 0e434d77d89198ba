/*
 * Keeps crossings in order along a path while they are added, merged with another list or marked.
 * AddCrossing relies on arrivals being nearly in order, and Merge relies on both lists being in
 * order already. MarkAlternately goes by position alone, so it belongs after the last addition or
 * merge.
 */
#include "Shape/Crossing.h"

int32_t CrossingList::AddCrossing(const RealPoint& point, double t, int32_t side) {
    const Crossing crossing{point, currentIndex_, t, side, 0};
    const size_t n = crossings_.size();
    // The older of the last two is tried first. With t = 0.2 and 0.6 in the list, 0.4 does not
    // come before 0.2 but does before 0.6, and is inserted between them.
    for (size_t back = 2; back >= 1; --back) {
        if (n < back) {
            continue;
        }
        const size_t at = n - back;
        if (crossing == crossings_[at]) {
            return 0;
        }
        if (crossing.ComesBefore(crossings_[at])) {
            crossings_.insert(crossings_.begin() + static_cast<std::ptrdiff_t>(at), crossing);
            return 1;
        }
    }
    crossings_.push_back(crossing);
    return 1;
}

void CrossingList::Merge(const CrossingList& other) {
    // Merged into a buffer kept per thread and swapped in: after the first cuts, merging
    // allocates nothing.
    thread_local std::vector<Crossing> merged;
    merged.clear();
    merged.reserve(crossings_.size() + other.crossings_.size());
    size_t i = 0;
    size_t j = 0;
    while (i < crossings_.size() || j < other.crossings_.size()) {
        const bool takeOther =
            j < other.crossings_.size() &&
            (i == crossings_.size() || !crossings_[i].ComesBefore(other.crossings_[j]));
        merged.push_back(takeOther ? other.crossings_[j++] : crossings_[i++]);
    }
    crossings_.swap(merged);
}

void CrossingList::MarkAlternately() {
    for (size_t i = 0; i < crossings_.size(); ++i) {
        crossings_[i].entering = i % 2 == 0 ? 1 : 0;
    }
}
