#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// An ordered vector of 32-bit values that grows by 64 slots when full. Freed slots are cleared
// to 0, so the slots past the count always hold 0.
class GrowableIntVector {
public:
    static constexpr uint32_t kGrowth = 64;

    explicit GrowableIntVector(uint32_t capacity = kGrowth);
    GrowableIntVector(const GrowableIntVector&) = delete;
    GrowableIntVector& operator=(const GrowableIntVector&) = delete;
    virtual ~GrowableIntVector() = default;

    // The index of the first equal value; -1 when none.
    virtual int32_t IndexOf(uint32_t value) const;
    virtual void Append(uint32_t value);
    virtual uint32_t CountOf(uint32_t value) const;
    // Removes the first equal value, the later ones moving down; false when there is none.
    virtual bool Remove(uint32_t value);
    // Removes every equal value, keeping the others in order; answers how many went.
    virtual uint32_t RemoveAll(uint32_t value);

    // A new array of exactly this capacity with the common prefix; values past it are dropped.
    void Resize(uint32_t capacity);
    // Every value cleared, the count 0 and the capacity back to `capacity`.
    void Reset(uint32_t capacity = kGrowth);

    // coll::BoundsError for an index not below the count.
    uint32_t At(size_t index) const;
    uint32_t Count() const { return count_; }
    uint32_t Capacity() const { return capacity_; }

private:
    uint32_t capacity_;
    std::unique_ptr<uint32_t[]> values_;
    uint32_t count_ = 0;
};
