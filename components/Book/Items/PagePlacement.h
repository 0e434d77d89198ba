#pragma once

#include "Utility/UT_TypedError.h"

#include <cstddef>
#include <cstdint>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

// Where pages or page references go when they are inserted into a section or the book: a page
// number and a placement code. The views make one when pages are dropped or inserted, the
// sections resolve it, and a page reference stores its own.
//
// Stored form (8 bytes): the code (int32), then the page number as a 32-bit unsigned value
// (-1 as 0xFFFFFFFF).
struct PagePlacement {
    enum Code : int32_t {
        AtPage = 0,       // at the page number, or the first page when there is none
        AtEndMarker = 1,  // at the end when there is no page number; position 1 otherwise
        AtEnd = 3,        // at the end
        AtPageNumber = 7, // at the page number
    };
    static constexpr int32_t kNoPage = -1;
    static constexpr size_t kStoredSize = 8;

    int32_t page = kNoPage;
    int32_t code = AtPage;

    // The 1-based position the placement asks for; 1 for codes that name none.
    int32_t GetIndex() const;
    bool IsEnd() const;
    // One page on, unless there is no page number or it is the largest there is; answers the
    // page number.
    int32_t Advance();
    // Numbering a walk over placements: a placement at a page number counts from 0 when it has
    // none, and one page on for each other placement of code 1 it passes.
    void CountPlacement(const PagePlacement& other);

    void Write(coll::BinaryOutStream& out) const;
    // Leaves the placement as it was when the stream fails.
    [[nodiscard]] UT_TypedError Read(coll::BinaryInStream& in);

    friend bool operator==(const PagePlacement&, const PagePlacement&) = default;
};
