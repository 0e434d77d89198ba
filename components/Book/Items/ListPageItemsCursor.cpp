#include "Book/Items/ListPageItemsCursor.h"

#include "Book/Items/ListPageItems.h"

bool ListPageItemsCursor::InRange() const {
    return static_cast<uint32_t>(index_) < list_.GetCount();
}

bool ListPageItemsCursor::Advance(int32_t n) {
    // From -1 this lands on n - 1. A far step wraps rather than overflows, and is out of range.
    index_ = static_cast<int32_t>(static_cast<uint32_t>(index_) + static_cast<uint32_t>(n));
    return InRange();
}

bool ListPageItemsCursor::Prev() {
    index_ = index_ == -1 ? static_cast<int32_t>(list_.GetCount()) - 1
                          : static_cast<int32_t>(static_cast<uint32_t>(index_) - 1u);
    return InRange();
}

PageItem* ListPageItemsCursor::NextItem() {
    return Next() ? GetItemRef() : nullptr;
}

PageItem* ListPageItemsCursor::GetItemRef() const {
    return InRange() ? list_.ItemAt(static_cast<size_t>(index_)) : nullptr;
}
