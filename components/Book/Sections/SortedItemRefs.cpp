/*
 * Lets a section leave the book and return with its pages where they were. Detach stores one page
 * number per page set, by index, before the section goes. Reattach appends the section at the end,
 * then RestorePageNumbers uses the same indices to find the pages to move. The two calls must
 * alternate, starting with Detach, and detached_ changes only once the workspace call has
 * succeeded.
 */
#include "Book/Sections/SortedItemRefs.h"

#include "Book/BookError.h"
#include "Book/Sections/BookHost.h"
#include "Book/Sections/ListPage.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"

SortedItemRefs::SortedItemRefs(BookHost& workspace, PageBundle& section)
    : workspace_(workspace), section_(&section) {}

SortedItemRefs::~SortedItemRefs() = default;

UT_TypedError SortedItemRefs::Detach() {
    if (detached_) {
        return BookError(BookError::SectionState);
    }
    // The numbers must be read before the removal, because a page outside a book answers 0 and
    // there would be nothing to restore.
    pageNumbers_.Reset(kNumbersCapacity);
    for (uint32_t i = 0; i < section_->GetSetRefCount(); ++i) {
        const Page* page = section_->GetSetRefAt(i)->GetPage();
        pageNumbers_.Append(page != nullptr ? static_cast<uint32_t>(page->GetPageNumber()) : 0);
    }
    const UT_TypedError status = workspace_.RemoveSection(*section_);
    if (status.IsOk()) {
        detached_ = true;
        section_->SetOwned(true);
    }
    return status;
}

UT_TypedError SortedItemRefs::Reattach() {
    if (!detached_) {
        return BookError(BookError::SectionState);
    }
    section_->AttachToWorkspace(&workspace_);
    section_->SetOwned(false);
    const UT_TypedError status = workspace_.InsertSection(
        *section_, PagePlacement{PagePlacement::kNoPage, PagePlacement::AtEnd});
    if (!status.IsOk()) {
        section_->SetOwned(true);
        return status;
    }
    detached_ = false;
    return RestorePageNumbers();
}

UT_TypedError SortedItemRefs::RestorePageNumbers() {
    const ListPage* pages = workspace_.GetPageList();
    // Usable numbers run from 1 to the current page count, so 0 and numbers past the end are
    // passed over.
    const uint32_t limit = (pages != nullptr ? pages->GetCount() : 0) + 1;
    UT_TypedError firstFailure = UT_TypedError::Ok();
    uint32_t previous = 0;
    for (uint32_t pass = 0; pass < section_->GetSetRefCount(); ++pass) {
        uint32_t best = limit;
        uint32_t bestIndex = 0;
        for (uint32_t j = 0; j < pageNumbers_.Count(); ++j) {
            const uint32_t value = pageNumbers_.At(j);
            // Strictly above the last number handled, so a repeated number is used once. Ascending
            // order keeps restored pages in place: numbers 2 and 4 turn x y z p q into x p y z q,
            // then x p y q z.
            if (previous < value && value < best) {
                best = value;
                bestIndex = j;
            }
        }
        // No remembered number left: later passes would find none either.
        if (best == limit) {
            break;
        }
        const SetRef* ref = section_->GetSetRefAt(bestIndex);
        const Page* page = ref != nullptr ? ref->GetPage() : nullptr;
        const UT_TypedError moved =
            page != nullptr
                ? workspace_.MovePage({page->GetPageNumber(), PagePlacement::AtPageNumber},
                                      {static_cast<int32_t>(best), PagePlacement::AtPageNumber})
                : BookError(BookError::NoSuchPageFrame);
        if (!moved.IsOk() && firstFailure.IsOk()) {
            firstFailure = moved;
        }
        previous = best;
    }
    return firstFailure;
}
