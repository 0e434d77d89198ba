#pragma once

#include "Book/Sections/InsertPosition.h"
#include "Book/Sections/ListedPage.h"
#include "PersistentStorage/PersistentList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class SetRef;

// The book's pages in page order: page n is slot n - 1. The list owns its pages and tells each
// page it takes in which book workspace lists it.
//
// A page inserted at a number past the end may leave slots between: each holds the placeholder,
// one shared object with no section and no frame set, known by its identity. Placeholder slots
// are never stored, never deleted and never handed out as pages to own; finding, removing and
// comparing pass over them.
//
// Capacity: 10 slots at first; a list found full grows to count + 64; after Clear, 64.
//
// Stored form ("ListPage", version 0.0): the number of real pages (uint32), then each page
// versioned, in page order.
class ListPage : public PersistentStreamList<ListedPage> {
public:
    static constexpr uint32_t kInitialCapacity = 10;
    static constexpr uint32_t kGrowth = 64;

    // What an insertion at a number past count + 1 does.
    enum class PastEnd {
        // Placeholders fill the slots up to the number, so that the page gets it.
        FillWithPlaceholders,
        // The page lands at count + 1 (pages restored or moved back to where they were).
        LandAtEnd,
    };
    // Makes the empty page that a stored page is read into.
    using PageMaker = std::function<std::unique_ptr<ListedPage>()>;

    ListPage(BookHost* owner, PageMaker makePage);
    ListPage(const ListPage&) = delete;
    ListPage& operator=(const ListPage&) = delete;
    ~ListPage() override;

    std::string_view TypeName() const override { return "ListPage"; }

    static ListedPage& Placeholder();
    static bool IsPlaceholder(const ListedPage* page) { return page == &Placeholder(); }

    // Pages, placeholder slots included.
    uint32_t GetCount() const { return static_cast<uint32_t>(slots_.size()); }
    uint32_t GetCapacity() const { return capacity_; }
    // The page with the 1-based number (the placeholder for a placeholder slot); null outside
    // 1 to count.
    ListedPage* PageAt(int64_t number) const;

    // The page becomes page GetIndex() of the position (page 1 for a number below 1), or the
    // last page for an end position; the pages from there on move up by one.
    [[nodiscard]] UT_TypedError InsertPage(std::unique_ptr<ListedPage> page,
                                           InsertPosition position,
                                           PastEnd pastEnd = PastEnd::FillWithPlaceholders);
    // A new page for the set reference, inserted as InsertPage inserts: how a section's pages
    // enter the book when it is placed.
    [[nodiscard]] UT_TypedError InsertNewPage(SetRef& ref, InsertPosition position);
    // The page's number as a page-number position; NoSuchEntry (position unchanged) when the
    // page is not in the list.
    [[nodiscard]] UT_TypedError FindPage(const ListedPage* page, InsertPosition& position) const;
    // Takes the page out and deletes it; NoSuchEntry when it is not in the list.
    [[nodiscard]] UT_TypedError RemovePage(const ListedPage* page);
    // Takes the page with the position's number out and gives it to the caller; null, and
    // nothing changes, for a number outside 1 to count or a placeholder slot.
    std::unique_ptr<ListedPage> RemoveAt(InsertPosition position);
    // Deletes every page of the section, keeping the order of the others.
    [[nodiscard]] UT_TypedError RemovePagesOfBundle(const PageBundle* bundle);
    // Deletes every page; the capacity becomes 64.
    void Clear();

    // The generic vector operations: pages match when CompareFrameSets says so.
    int32_t IndexOf(const ListedPage& page) const;
    void Append(std::unique_ptr<ListedPage> page);
    uint32_t CountOf(const ListedPage& page) const;
    // The first matching page, taken out and given to the caller; null when none.
    std::unique_ptr<ListedPage> Remove(const ListedPage& page);
    // Every matching page, taken out and given to the caller in page order.
    std::vector<std::unique_ptr<ListedPage>> RemoveAll(const ListedPage& page);
    // Lists of pages are not copied entry by entry: this does nothing.
    [[nodiscard]] UT_TypedError AppendCopy(const ListedPage& page);

    // PersistentListOf: the real pages.
    size_t Count() const override;
    // A page read whole is appended; one that fails is deleted and its status returned.
    UT_TypedError ReadElement(coll::BinaryInStream& in, ListedPage*& element) override;
    void Rewind() override { cursor_ = 0; }
    ListedPage* Next() override;

private:
    // Placeholder slots hold null.
    using Slot = std::unique_ptr<ListedPage>;

    void MakeRoom();
    bool Matches(const Slot& slot, const ListedPage& page) const;

    BookHost* owner_;
    PageMaker makePage_;
    std::vector<Slot> slots_;
    uint32_t capacity_ = kInitialCapacity;
    size_t cursor_ = 0;
};
