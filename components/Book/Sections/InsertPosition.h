#pragma once

#include <cstdint>

// Where a page or section goes in the book: a value and a kind. Kind 7 names a page number,
// kind 0 a number too (-1 standing for the first), kind 3 and kind 1 with -1 the end; every
// other form means the front.
struct InsertPosition {
    enum Kind : int32_t {
        Number = 0,
        Relative = 1,
        End = 3,
        PageNumber = 7,
    };

    int32_t value = -1;
    int32_t kind = End;

    static constexpr InsertPosition AtEnd() { return {-1, End}; }
    static constexpr InsertPosition AtPage(int32_t number) { return {number, PageNumber}; }

    constexpr bool IsEnd() const { return kind == End || (kind == Relative && value == -1); }
    // The 1-based page number the position names.
    constexpr int32_t GetIndex() const {
        switch (kind) {
        case Number:
            return value == -1 ? 1 : value;
        case PageNumber:
            return value;
        default:
            return 1;
        }
    }
};
