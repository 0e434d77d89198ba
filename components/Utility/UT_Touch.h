#pragma once

// Loads a value and drops it, so that its cache line is on its way while the caller works on.
// Unlike a prefetch, the load always completes its page walk. Where that helps is a matter of
// measuring: it did for the text block a character lookup lands on, not for the style runs'
// probe groups, whose later work the load held up.
template <typename T>
inline void UT_Touch(const T& value) {
    asm volatile("" ::"r"(value));
}
