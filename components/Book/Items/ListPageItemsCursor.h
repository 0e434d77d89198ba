#pragma once

#include <cstdint>

class ListPageItems;
class PageItem;

// Walks an item list by index in either direction; not stored. Forwards: NextItem until null.
// Backwards: Prev, then GetItemRef, until Prev answers false. The index -1 stands before the
// first item; from there Prev lands on the last.
class ListPageItemsCursor {
public:
    explicit ListPageItemsCursor(const ListPageItems& list) : list_(list) {}

    void Reset() { index_ = -1; }
    bool InRange() const;
    bool Next() { return Advance(1); }
    bool Advance(int32_t n);
    bool Prev();
    PageItem* NextItem();
    // The item at the current index; null when out of range.
    PageItem* GetItemRef() const;
    int32_t Index() const { return index_; }

private:
    const ListPageItems& list_;
    int32_t index_ = -1;
};
