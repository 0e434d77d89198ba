/*
 * Keeps the strings in a linked list, whose iterators survive edits to other entries, so one
 * stored cursor can last through appends and removals. Operations that replace or hand over the
 * entries must reset it, because it would otherwise refer to nodes the list no longer holds.
 */
#include "Utility/UT_StringList.h"

#include <algorithm>
#include <iterator>
#include <utility>

UT_StringList::UT_StringList(const UT_StringList& other) : entries_(other.entries_) {}

// The nodes now belong to this list, so a cursor kept by the source would point into it.
UT_StringList::UT_StringList(UT_StringList&& other) noexcept : entries_(std::move(other.entries_)) {
    other.ResetCursor();
}

UT_StringList& UT_StringList::operator=(const UT_StringList& other) {
    if (this != &other)
        entries_ = other.entries_;
    ResetCursor();
    return *this;
}

UT_StringList& UT_StringList::operator=(UT_StringList&& other) noexcept {
    if (this != &other) {
        entries_ = std::move(other.entries_);
        other.entries_.clear();
        other.ResetCursor();
    }
    ResetCursor();
    return *this;
}

UT_TypedError UT_StringList::Append(std::string_view text) {
    entries_.emplace_back(text);
    return UT_TypedError::Ok();
}

UT_TypedError UT_StringList::Remove(std::string_view text) {
    const auto found = std::find(entries_.begin(), entries_.end(), text);
    if (found != entries_.end()) {
        // With a, b, c and the cursor on b, removing b moves it to a, and Next then returns c.
        // This must come before the erase, which invalidates the iterator.
        if (cursor_ == found)
            cursor_ = found == entries_.begin() ? entries_.end() : std::prev(found);
        entries_.erase(found);
    }
    return UT_TypedError::Ok();
}

bool UT_StringList::Contains(std::string_view text) const {
    return std::find(entries_.begin(), entries_.end(), text) != entries_.end();
}

const std::string* UT_StringList::Next() {
    cursor_ = cursor_ == entries_.end() ? entries_.begin() : std::next(cursor_);
    return cursor_ == entries_.end() ? nullptr : &*cursor_;
}
