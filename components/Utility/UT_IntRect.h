#pragma once

#include <cstdint>

// Integer window rectangles and points, in device or logical units. A rectangle is kept as its
// four edges; nothing orders them until NormaliseRect is asked to.

struct UT_IntPoint {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const UT_IntPoint&, const UT_IntPoint&) = default;
};

struct UT_IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const UT_IntRect&, const UT_IntRect&) = default;
};

// Truncates toward zero into the 32-bit range, saturating at its ends (a plain cast of an
// out-of-range double is undefined); NaN gives 0.
int32_t UT_TruncateToInt32(double value);

// Swaps left and right when right < left, and top and bottom when bottom < top.
void NormaliseRect(UT_IntRect& rect);

// The window-system intersection: the common part of both, or all zeros when they do not
// overlap (touching edges do not overlap).
UT_IntRect IntersectIntRects(const UT_IntRect& a, const UT_IntRect& b);

// Maps `point` linearly from rectangle `from` onto rectangle `to`, rounding by adding 0.5 and
// truncating toward zero. Along an axis where `from` has no extent every point maps onto the
// edge of `to` (its left or top).
void MapPointBetweenRects(UT_IntPoint& out, const UT_IntRect& from, const UT_IntRect& to,
                          const UT_IntPoint& point);

// The part of `from` inside `clip`, mapped from `from` onto `to` corner by corner.
void IntersectAndMapRect(UT_IntRect& out, const UT_IntRect& from, const UT_IntRect& to,
                         const UT_IntRect& clip);
