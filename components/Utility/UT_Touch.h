#pragma once

// Loads a value and drops it, so that its cache line comes in while the caller works on. Where
// the line lies on a page the TLB does not hold (long arrays, blocks met at random), this has
// measured faster than a prefetch of the same line.
template <typename T>
inline void UT_Touch(const T& value) {
    asm volatile("" ::"r"(value));
}
