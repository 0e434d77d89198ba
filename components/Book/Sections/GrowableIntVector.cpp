/*
 * Keeps unsigned 32-bit values in one owned array with a separate count, searching linearly and
 * closing gaps on removal. Append and Reset rely on Resize to replace the array, so pointers into
 * the old one do not survive them.
 */
#include "Book/Sections/GrowableIntVector.h"

#include "Collections/BoundsError.h"

#include <algorithm>

GrowableIntVector::GrowableIntVector(uint32_t capacity)
    : capacity_(capacity), values_(std::make_unique<uint32_t[]>(capacity)) {}

int32_t GrowableIntVector::IndexOf(uint32_t value) const {
    const uint32_t* begin = values_.get();
    const uint32_t* end = begin + count_;
    const uint32_t* found = std::find(begin, end, value);
    return found != end ? static_cast<int32_t>(found - begin) : -1;
}

void GrowableIntVector::Append(uint32_t value) {
    // With 64 values in 64 slots, the next Append makes 128 slots and writes index 64.
    if (count_ == capacity_) {
        Resize(count_ + kGrowth);
    }
    values_[count_++] = value;
}

uint32_t GrowableIntVector::CountOf(uint32_t value) const {
    return static_cast<uint32_t>(std::count(values_.get(), values_.get() + count_, value));
}

bool GrowableIntVector::Remove(uint32_t value) {
    const int32_t index = IndexOf(value);
    if (index < 0) {
        return false;
    }
    std::copy(values_.get() + index + 1, values_.get() + count_, values_.get() + index);
    // The move down leaves the last value twice, so its old slot is cleared.
    values_[--count_] = 0;
    return true;
}

uint32_t GrowableIntVector::RemoveAll(uint32_t value) {
    uint32_t* end = values_.get() + count_;
    uint32_t* kept = std::remove(values_.get(), end, value);
    // Removing 5 from {5, 7, 5} keeps 7 at index 0, clears slots 1 and 2 and leaves a count of 1.
    std::fill(kept, end, 0U);
    const auto removed = static_cast<uint32_t>(end - kept);
    count_ -= removed;
    return removed;
}

void GrowableIntVector::Resize(uint32_t capacity) {
    if (capacity == capacity_) {
        return;
    }
    auto values = std::make_unique<uint32_t[]>(capacity);
    count_ = std::min(count_, capacity);
    std::copy(values_.get(), values_.get() + count_, values.get());
    values_ = std::move(values);
    capacity_ = capacity;
}

void GrowableIntVector::Reset(uint32_t capacity) {
    std::fill(values_.get(), values_.get() + count_, 0U);
    // A zero count means Resize copies nothing; at equal capacity it returns early, so the fill
    // above does the clearing.
    count_ = 0;
    Resize(capacity);
}

uint32_t GrowableIntVector::At(size_t index) const {
    if (index >= count_) {
        throw coll::BoundsError(index, count_);
    }
    return values_[index];
}
