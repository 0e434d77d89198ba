/*
 * Keeps pages in numbered slots, where a null slot is a gap that PageAt shows as the shared
 * placeholder. Insertion turns a position into a slot index, fills gaps if asked and gives the
 * page its workspace before the list takes it. Removal by pointer goes through FindPage, removal
 * by equal frame sets through Matches, and RemoveAt does the taking out for single pages. Reading
 * has the maker build a page and appends it once its data is in, while Count and Next pass over
 * the gaps.
 */
#include "Book/Sections/ListPage.h"

#include "Book/BookError.h"
#include "Book/Sections/Page.h"
#include "PersistentStorage/PersistentStorageError.h"

#include <algorithm>

namespace {

// The placeholder: no section, no frame set, nothing to store.
class PlaceholderPage final : public ListedPage {
public:
    // One object serves the gaps of every list, so it must not remember a workspace.
    void SetWorkspace(BookHost*) override {}
    PageBundle* GetBundle() const override { return nullptr; }
    bool CompareFrameSets(const ListedPage&) const override { return false; }
    UT_TypedError Read(coll::BinaryInStream&) override {
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }
    UT_TypedError Write(coll::BinaryOutStream&, bool) override {
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }
};

} // namespace

ListPage::ListPage(BookHost* owner, PageMaker makePage)
    : owner_(owner), makePage_(std::move(makePage)) {
    slots_.reserve(capacity_);
}

ListPage::~ListPage() = default;

ListedPage& ListPage::Placeholder() {
    static PlaceholderPage placeholder;
    return placeholder;
}

ListedPage* ListPage::PageAt(int64_t number) const {
    if (number < 1 || number > static_cast<int64_t>(slots_.size())) {
        return nullptr;
    }
    const Slot& slot = slots_[static_cast<size_t>(number - 1)];
    // The slot itself stays null, so the static placeholder never comes under a unique_ptr that
    // would delete it.
    return slot != nullptr ? slot.get() : &Placeholder();
}

void ListPage::MakeRoom() {
    if (slots_.size() >= capacity_) {
        // The figure is kept apart from the vector's own capacity, since reserve may allocate more
        // than asked. A list full at 10 slots goes to 74.
        capacity_ = static_cast<uint32_t>(slots_.size()) + kGrowth;
        slots_.reserve(capacity_);
    }
}

UT_TypedError ListPage::InsertPage(std::unique_ptr<ListedPage> page, InsertPosition position,
                                   PastEnd pastEnd) {
    page->SetWorkspace(owner_);
    // Numbers below 1 would name a slot before the first; they mean the front.
    const size_t slot = static_cast<size_t>(std::max(position.GetIndex(), 1) - 1);
    // With 3 pages and number 6, slot is 5: LandAtEnd appends the page as number 4. Number 4 gives
    // slot 3, which equals the size and needs no gap in either mode.
    if (position.IsEnd() || (pastEnd == PastEnd::LandAtEnd && slot > slots_.size())) {
        Append(std::move(page));
        return UT_TypedError::Ok();
    }
    // In the same example, filling adds null slots at indexes 3 and 4, and the page then goes in
    // at index 5 as number 6.
    while (slots_.size() < slot) {
        MakeRoom();
        slots_.emplace_back();
    }
    MakeRoom();
    slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(slot), std::move(page));
    return UT_TypedError::Ok();
}

UT_TypedError ListPage::InsertNewPage(SetRef& ref, InsertPosition position) {
    return InsertPage(std::make_unique<Page>(ref), position);
}

UT_TypedError ListPage::FindPage(const ListedPage* page, InsertPosition& position) const {
    // A null page would otherwise compare equal to the null pointer of a gap and be reported as
    // found. The placeholder's address is in no slot, so it ends in NoSuchEntry as well.
    if (page != nullptr) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].get() == page) {
                position = InsertPosition::AtPage(static_cast<int32_t>(i + 1));
                return UT_TypedError::Ok();
            }
        }
    }
    return BookError(BookError::NoSuchEntry);
}

UT_TypedError ListPage::RemovePage(const ListedPage* page) {
    InsertPosition position = InsertPosition::AtEnd();
    const UT_TypedError status = FindPage(page, position);
    if (status.IsOk()) {
        RemoveAt(position).reset();
    }
    return status;
}

std::unique_ptr<ListedPage> ListPage::RemoveAt(InsertPosition position) {
    const int64_t number = position.GetIndex();
    // The range test comes first because the slot lookup after it is valid only for numbers from 1
    // to the count.
    if (number < 1 || number > static_cast<int64_t>(slots_.size()) ||
        slots_[static_cast<size_t>(number - 1)] == nullptr) {
        return nullptr;
    }
    const auto at = slots_.begin() + (number - 1);
    // The page is moved out before the erase, which would otherwise delete it; later pages then
    // drop by one number.
    std::unique_ptr<ListedPage> page = std::move(*at);
    slots_.erase(at);
    return page;
}

UT_TypedError ListPage::RemovePagesOfBundle(const PageBundle* bundle) {
    if (bundle != nullptr) {
        // Gaps stay in place, so the remaining pages move down only by the number of pages deleted
        // before them.
        std::erase_if(slots_, [bundle](const Slot& slot) {
            return slot != nullptr && slot->GetBundle() == bundle;
        });
    }
    return UT_TypedError::Ok();
}

void ListPage::Clear() {
    slots_.clear();
    capacity_ = kGrowth;
    slots_.reserve(capacity_);
    cursor_ = 0;
}

bool ListPage::Matches(const Slot& slot, const ListedPage& page) const {
    // The null test guards the call through the slot, and a placeholder argument matches nothing,
    // not even a gap.
    return slot != nullptr && !IsPlaceholder(&page) && slot->CompareFrameSets(page);
}

int32_t ListPage::IndexOf(const ListedPage& page) const {
    for (size_t i = 0; i < slots_.size(); ++i) {
        if (Matches(slots_[i], page)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void ListPage::Append(std::unique_ptr<ListedPage> page) {
    page->SetWorkspace(owner_);
    MakeRoom();
    slots_.push_back(std::move(page));
}

uint32_t ListPage::CountOf(const ListedPage& page) const {
    return static_cast<uint32_t>(std::count_if(
        slots_.begin(), slots_.end(), [&](const Slot& slot) { return Matches(slot, page); }));
}

std::unique_ptr<ListedPage> ListPage::Remove(const ListedPage& page) {
    const int32_t index = IndexOf(page);
    // IndexOf counts from 0 and positions from 1, hence the added 1.
    return index < 0 ? nullptr : RemoveAt(InsertPosition::AtPage(index + 1));
}

std::vector<std::unique_ptr<ListedPage>> ListPage::RemoveAll(const ListedPage& page) {
    std::vector<std::unique_ptr<ListedPage>> removed;
    std::vector<Slot> kept;
    // Gaps never match and go to the kept slots. Pages change owner without being destroyed, so
    // the argument may itself be a page of this list.
    kept.reserve(capacity_);
    for (Slot& slot : slots_) {
        (Matches(slot, page) ? removed : kept).push_back(std::move(slot));
    }
    slots_ = std::move(kept);
    return removed;
}

UT_TypedError ListPage::AppendCopy(const ListedPage&) {
    return UT_TypedError::Ok();
}

size_t ListPage::Count() const {
    // Unlike GetCount, this leaves out gaps: 4 pages with 2 gaps among them count as 4 here and 6
    // there.
    return static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(),
                                             [](const Slot& slot) { return slot != nullptr; }));
}

UT_TypedError ListPage::ReadElement(coll::BinaryInStream& in, ListedPage*& element) {
    element = nullptr;
    std::unique_ptr<ListedPage> page = makePage_ ? makePage_() : nullptr;
    if (page == nullptr) {
        return PersistentStorageError(PersistentStorageError::UnknownKind);
    }
    const UT_TypedError status = page->ReadVersioned(in);
    if (status.IsOk()) {
        // The raw pointer is taken before the move empties the unique_ptr; the list owns the page
        // from then on, and the caller only borrows it.
        element = page.get();
        Append(std::move(page));
    }
    return status;
}

ListedPage* ListPage::Next() {
    while (cursor_ < slots_.size()) {
        // The cursor steps past the slot before it is tested, so a gap cannot hold up the walk. It
        // is a plain index that insertion and removal do not adjust, so the list should stay
        // unchanged during a walk.
        if (ListedPage* page = slots_[cursor_++].get()) {
            return page;
        }
    }
    return nullptr;
}
