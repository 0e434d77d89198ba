#pragma once

#include "Collections/BucketTable.h"
#include "PersistentStorage/Persistent.h"
#include "Style/AttributeValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The attributes of one style: attribute id to owned value, in a 20-bucket table keyed by the id
// (bucket = id modulo 20), so that the stored order depends only on the ids and the order they
// were first set in.
//
// Stored form (version 0.0): the entry count (int32), then per entry in table order the id
// (uint32) and the value as WriteAttributeValue writes it (kind, version words, payload).
class AttributeSet : public PersistentObject {
public:
    static constexpr size_t kBucketCount = 20;

    AttributeSet();
    AttributeSet(const AttributeSet& other);
    AttributeSet& operator=(const AttributeSet& other);
    AttributeSet(AttributeSet&&) noexcept = default;
    AttributeSet& operator=(AttributeSet&&) noexcept = default;
    ~AttributeSet() override;

    const AttributeValue* Find(uint32_t id) const;
    // The payload of the id when it is held in kind K; false (and `out` untouched) otherwise.
    template <AttributeKind K>
    bool Get(uint32_t id, typename AttributePayload<K>::Type& out) const {
        const TypedAttributeValue<K>* value = AttributeValueCast<K>(Find(id));
        if (value == nullptr) {
            return false;
        }
        value->Get(out);
        return true;
    }
    // Stores the value under the id, replacing (and deleting) what the id held, whatever its kind.
    void Put(uint32_t id, std::unique_ptr<AttributeValue> value);
    // True when the id was held.
    bool Remove(uint32_t id);
    void Clear() { values_.Clear(); }
    size_t Count() const { return values_.Count(); }

    // The same ids, each with a value that AttributeValue::Equals the other's.
    bool IsEqual(const AttributeSet& other) const;

    // Adds what is stored to what the set holds. The first value that cannot be read (an unknown
    // kind, a stream that ends) ends the read with its status: nothing after it can be found.
    UT_TypedError Read(coll::BinaryInStream& in) override;
    UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) override;

    struct IdHash {
        uint32_t operator()(uint32_t id) const { return id; }
    };
    using Table = coll::BucketTable<uint32_t, std::unique_ptr<AttributeValue>, IdHash>;
    // Table order: buckets in ascending order, within a bucket the order ids were added.
    Table::const_iterator begin() const { return values_.begin(); }
    Table::const_iterator end() const { return values_.end(); }

private:
    Table values_;
};
