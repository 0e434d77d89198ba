/*
 * Holds attribute values under unique ids and moves them to and from a stream. Copies are deep,
 * through Clone, so two sets never share a value. Write puts the entry count first, and Read uses
 * it to know how many pairs of id and value follow; the values themselves go through
 * WriteAttributeValue and ReadAttributeValue.
 */
#include "Style/AttributeSet.h"

#include "Collections/BinaryStream.h"
#include "PersistentStorage/PersistentStorageError.h"

#include <limits>

AttributeSet::AttributeSet() : values_(kBucketCount) {}

AttributeSet::AttributeSet(const AttributeSet& other)
    : PersistentObject(other), values_(kBucketCount) {
    // Walking the source in table order keeps the order within each bucket: ids 512 and 772 both
    // fall in bucket 12 and stay in the order they had.
    for (const auto& [id, value] : other.values_) {
        values_.Insert(id, value->Clone());
    }
}

AttributeSet& AttributeSet::operator=(const AttributeSet& other) {
    if (this != &other) {
        // The clones are finished before this set changes, so an exception while cloning leaves it
        // as it was. The move then takes over the copy's table.
        AttributeSet copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AttributeSet::~AttributeSet() = default;

const AttributeValue* AttributeSet::Find(uint32_t id) const {
    const std::unique_ptr<AttributeValue>* value = values_.Find(id);
    return value != nullptr ? value->get() : nullptr;
}

void AttributeSet::Put(uint32_t id, std::unique_ptr<AttributeValue> value) {
    // A null value is ignored and what the id held stays; Remove is the way to drop an entry.
    if (value != nullptr) {
        values_.Insert(id, std::move(value));
    }
}

bool AttributeSet::Remove(uint32_t id) {
    return values_.Remove(id);
}

bool AttributeSet::IsEqual(const AttributeSet& other) const {
    // Ids are unique, so with equal counts it is enough to look up this set's ids in the other;
    // table order plays no part.
    if (Count() != other.Count()) {
        return false;
    }
    for (const auto& [id, value] : values_) {
        const AttributeValue* theirs = other.Find(id);
        if (theirs == nullptr || !value->Equals(*theirs)) {
            return false;
        }
    }
    return true;
}

UT_TypedError AttributeSet::Read(coll::BinaryInStream& in) {
    int32_t count = 0;
    in.Get(count);
    // Entries are read one at a time, so a vast count only runs until the stream ends.
    for (int32_t i = 0; i < count && in.Good(); ++i) {
        uint32_t id = 0;
        in.Get(id);
        std::unique_ptr<AttributeValue> value;
        const UT_TypedError status = ReadAttributeValue(in, value);
        if (!status.IsOk()) {
            return status;
        }
        // Entries stored before a failing one are already in the set and stay there.
        Put(id, std::move(value));
    }
    // Catches a stream that failed in the count, where the loop may not run at all, or in the last
    // entry.
    return in.Good() ? UT_TypedError::Ok()
                     : PersistentStorageError(PersistentStorageError::StreamFailed);
}

UT_TypedError AttributeSet::Write(coll::BinaryOutStream& out, bool) {
    out.Put(static_cast<int32_t>(values_.Count()));
    UT_TypedError status(0);
    for (const auto& [id, value] : values_) {
        out.Put(id);
        status = WriteAttributeValue(out, *value);
        if (!status.IsOk()) {
            break;
        }
    }
    return status;
}
