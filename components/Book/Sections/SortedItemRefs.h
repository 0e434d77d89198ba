#pragma once

#include "Book/Sections/GrowableIntVector.h"
#include "PersistentStorage/PersistentRef.h"
#include "Utility/UT_TypedError.h"

class BookHost;
class PageBundle;

// Takes one section out of the book and puts it back later with every page at the number it
// had: the record behind the undo of deleting or inserting a section. It remembers, in the order
// of the section's page sets, the number each page had when the section left; put back, the
// section goes in at the end and its pages move back to those numbers, smallest first.
//
// The record counts the section. While the section is out of the book the record's reference
// owns it, so a section deleted from the book lives exactly as long as a record that can bring
// it back.
class SortedItemRefs {
public:
    static constexpr uint32_t kNumbersCapacity = 64;

    SortedItemRefs(BookHost& workspace, PageBundle& section);
    SortedItemRefs(const SortedItemRefs&) = delete;
    SortedItemRefs& operator=(const SortedItemRefs&) = delete;
    ~SortedItemRefs();

    // BookError SectionState when already detached. A failed removal leaves the record attached.
    [[nodiscard]] UT_TypedError Detach();
    // BookError SectionState when not detached. A failed insertion leaves the record detached;
    // once the section is back the record is attached, and the first page move that failed is
    // reported. A page with no remembered number (not in the book, or a number another page
    // had) stays at the end.
    [[nodiscard]] UT_TypedError Reattach();

    bool IsDetached() const { return detached_; }
    const GrowableIntVector& PageNumbers() const { return pageNumbers_; }

private:
    // Moves each page with a remembered number to it, smallest number first.
    UT_TypedError RestorePageNumbers();

    bool detached_ = false;
    BookHost& workspace_;
    PersistentRef<PageBundle> section_;
    GrowableIntVector pageNumbers_{kNumbersCapacity};
};
