#pragma once

#include "GraphicSupport/RealPoint.h"

#include <cstdint>
#include <vector>

// Where a path crosses another curve: the point, which curve of the path and where along it,
// the side from which the other curve comes (1 when it crosses from left to right as seen
// along the path), and whether the path enters or leaves the area there.
struct Crossing {
    RealPoint point;
    int32_t curveIndex = 0;
    double t = 0.0;
    int32_t side = 0;
    int32_t entering = 0;

    // Ordered along the path: by curve, then by parameter.
    bool ComesBefore(const Crossing& other) const {
        return curveIndex < other.curveIndex || (curveIndex == other.curveIndex && t < other.t);
    }
    // The same place seen from the same side.
    friend bool operator==(const Crossing& a, const Crossing& b) {
        return a.point == b.point && a.side == b.side;
    }
};

// Crossings in order along a path. New crossings arrive a curve at a time, edge by edge, and
// are placed by looking back at most two places; that keeps a path's crossings with the four
// edges of a rectangle in order and drops the second hit where the path passes through a
// corner that two edges share.
class CrossingList {
public:
    static constexpr size_t kStartCapacity = 10;

    CrossingList() { crossings_.reserve(kStartCapacity); }

    void SetCurrentIndex(int32_t index) { currentIndex_ = index; }
    size_t Count() const { return crossings_.size(); }
    const Crossing& operator[](size_t i) const { return crossings_[i]; }
    void Clear() { crossings_.clear(); }

    // 1 when the crossing was added, 0 when it repeats one already there.
    int32_t AddCrossing(const RealPoint& point, double t, int32_t side);
    // This list and `other` merged in order along the path; on a tie `other`'s crossing
    // goes first.
    void Merge(const CrossingList& other);
    // Entering, leaving, entering, ... from the first.
    void MarkAlternately();

private:
    std::vector<Crossing> crossings_;
    int32_t currentIndex_ = 0;
};
