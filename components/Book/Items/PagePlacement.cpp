/*
 * Resolves a placement's page number and code to a position, steps the number on, and stores both.
 * Stepping and counting share a helper that stops at the largest number.
 */
#include "Book/Items/PagePlacement.h"

#include "Collections/BinaryStream.h"
#include "PersistentStorage/PersistentStorageError.h"

#include <limits>

namespace {

// Page numbers come from files: the last number stays the last rather than wrapping round to
// a negative one.
void NextPage(int32_t& page) {
    if (page < std::numeric_limits<int32_t>::max()) {
        ++page;
    }
}

} // namespace

int32_t PagePlacement::GetIndex() const {
    switch (code) {
    case AtPage:
        return page == kNoPage ? 1 : page;
    case AtPageNumber:
        return page;
    default:
        return 1;
    }
}

// An end marker with a number is not an end: code 1 with page 5 answers false here, and GetIndex
// gives 1 for it.
bool PagePlacement::IsEnd() const {
    return code == AtEnd || (code == AtEndMarker && page == kNoPage);
}

int32_t PagePlacement::Advance() {
    if (page != kNoPage) {
        NextPage(page);
    }
    return page;
}

void PagePlacement::CountPlacement(const PagePlacement& other) {
    if (code != AtPage) {
        return;
    }
    // Counting starts at 0 even if the other placement is no marker: from no number, passing two
    // markers gives 2.
    if (page == kNoPage) {
        page = 0;
    }
    if (other.code == AtEndMarker) {
        NextPage(page);
    }
}

void PagePlacement::Write(coll::BinaryOutStream& out) const {
    out.Put(code);
    out.Put(static_cast<uint32_t>(page));
}

UT_TypedError PagePlacement::Read(coll::BinaryInStream& in) {
    int32_t storedCode = 0;
    uint32_t storedPage = 0;
    in.Get(storedCode).Get(storedPage);
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    // Both values go through locals, so a failed read changes neither field.
    code = storedCode;
    page = static_cast<int32_t>(storedPage);
    return UT_TypedError::Ok();
}
