/*
 * Keeps guides in a vector that owns them and streams each one with its kind in front. Placing,
 * removing and reading all change that one vector. Next walks it through a cursor that is a plain
 * index and is not adjusted by insertion or removal, so changing the list during a walk shifts
 * which guide comes next.
 */
#include "Book/Tables/OrderedList.h"

#include "Book/BookError.h"

OrderedList::~OrderedList() = default;

UT_TypedError OrderedList::InsertAt(std::unique_ptr<GuideLine> element, int32_t position) {
    // With three guides only 1 to 3 name a place; 4 appends. The test below 1 comes first, so the
    // cast never sees a negative number.
    if (position < 1 || static_cast<size_t>(position) > elements_.size()) {
        return Append(std::move(element));
    }
    elements_.insert(elements_.begin() + (position - 1), std::move(element));
    return UT_TypedError::Ok();
}

UT_TypedError OrderedList::Append(std::unique_ptr<GuideLine> element) {
    elements_.push_back(std::move(element));
    return UT_TypedError::Ok();
}

UT_TypedError OrderedList::RemoveMatching(const GuideLine& key) {
    for (auto it = elements_.begin(); it != elements_.end(); ++it) {
        if ((*it)->Equals(key)) {
            // Erasing invalidates the iterator, so the loop must be left at once.
            elements_.erase(it);
            return UT_TypedError::Ok();
        }
    }
    return BookError(BookError::NoMatch);
}

void OrderedList::Clear() {
    elements_.clear();
    cursor_ = 0;
}

GuideLine* OrderedList::ElementAt(size_t index) const {
    return index < elements_.size() ? elements_[index].get() : nullptr;
}

UT_TypedError OrderedList::WriteElement(GuideLine& element, coll::BinaryOutStream& out, bool) {
    return WriteGuideWithKind(out, element);
}

UT_TypedError OrderedList::ReadElement(coll::BinaryInStream& in, GuideLine*& element) {
    std::unique_ptr<GuideLine> guide;
    const UT_TypedError status = ReadGuideWithKind(in, guide);
    element = guide.get();
    if (status.IsOk()) {
        elements_.push_back(std::move(guide));
    }
    return status;
}

GuideLine* OrderedList::Next() {
    return cursor_ < elements_.size() ? elements_[cursor_++].get() : nullptr;
}
