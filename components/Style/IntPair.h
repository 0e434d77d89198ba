/*
 * Holds two integers as an ordered pair, both zero by default. Set takes the values as given,
 * without any check on range or order, and Read replaces both together or neither.
 */
#pragma once

#include "PersistentStorage/Persistent.h"

#include <cstdint>

// Two integers stored together (the copy-fitting percentages of a frame are one).
class IntPair : public PersistentObject {
public:
    IntPair() = default;
    IntPair(int32_t first, int32_t second) : first_(first), second_(second) {}

    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    int32_t GetFirst() const { return first_; }
    int32_t GetSecond() const { return second_; }
    void Set(int32_t first, int32_t second) {
        first_ = first;
        second_ = second;
    }

    // Position counts: (1, 2) does not equal (2, 1).
    friend bool operator==(const IntPair& a, const IntPair& b) {
        return a.first_ == b.first_ && a.second_ == b.second_;
    }

private:
    int32_t first_ = 0;
    int32_t second_ = 0;
};
