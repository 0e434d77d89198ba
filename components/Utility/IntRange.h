#pragma once

#include <cstdint>

// An ordered pair of integers: whatever the order given, the smaller is the minimum.
class IntRange {
public:
    IntRange(int32_t a = 0, int32_t b = 0) { Set(a, b); }

    void Set(int32_t a, int32_t b) {
        minimum = a < b ? a : b;
        maximum = a < b ? b : a;
    }

    int32_t minimum = 0;
    int32_t maximum = 0;

    friend bool operator==(const IntRange&, const IntRange&) = default;
};
