#pragma once

#include <cstddef>

// A cursor over a list read by index (`List::Count`, and `kAt` for the element at an index):
// placed before the first element, stepped one element at a time. It does not own the list,
// which must not change while it is walked.
template <class List, class Element, Element* (List::*kAt)(size_t) const>
class ListCursor {
public:
    ListCursor() = default;
    explicit ListCursor(const List* list) : list_(list) {}

    // Before the first element of the list (none walks nothing).
    void Start(const List* list) {
        list_ = list;
        Reset();
    }
    void Reset() {
        next_ = 0;
        current_ = nullptr;
    }
    // Onto the next element; false, with no current element, at the end.
    bool Next() {
        current_ = list_ != nullptr && next_ < list_->Count() ? (list_->*kAt)(next_) : nullptr;
        if (current_ != nullptr) {
            ++next_;
        }
        return current_ != nullptr;
    }
    // Null before the first Next and at the end.
    Element* Current() const { return current_; }
    Element* NextElement() {
        Next();
        return current_;
    }

private:
    const List* list_ = nullptr;
    size_t next_ = 0;
    Element* current_ = nullptr;
};
