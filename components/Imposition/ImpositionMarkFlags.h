#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

// The 28 printer-mark flags a layout sets for one placed page, numbered from 1: 1-8 the corner
// marks, 9-12 the marks at the middle of an edge, 13-24 "draw mark k - 12 with the alternative
// (dashed) pen", 25-28 shifts of the y1, y0, x0 and x1 edges (1 inwards, 2 outwards). The mark
// sets of the printing module draw from them.
class ImpositionMarkFlags {
public:
    static constexpr int32_t kCount = 28;

    virtual ~ImpositionMarkFlags();

    void Clear() { flags_.fill(0); }
    // A number outside 1-28 is ignored (Get answers 0 for it).
    void Set(int32_t flag, int32_t value = 1);
    void SetAll(std::initializer_list<int32_t> flags);
    int32_t Get(int32_t flag) const;
    // Flags 1-8.
    void SetCorners();

private:
    std::array<int32_t, kCount> flags_{};
};
