#pragma once

#include "Collections/BucketTable.h"
#include "Style/AttributeKind.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The record of which attribute ids were defined with which value kind: one set of ids per
// kind, each a 64-bucket table keyed by the id itself. The style library's definitions fill it
// from RegisterStyleKinds(); the kind an attribute is read and written with is fixed in code by
// its typed getter and setter, so the registry is a record to check definitions against, not a
// look-up the readers depend on.
class AttributeRegistry {
public:
    static constexpr size_t kBucketCount = 64;

    static AttributeRegistry& Shared();
    // Empties every set (tests only).
    static void ResetForTest();

    // Adds the id to the kind's set; an id already in that set is left as it is. An id defined
    // under two kinds is kept in both sets (no definition does that).
    void Register(uint32_t id, AttributeKind kind);

    bool Contains(uint32_t id, AttributeKind kind) const;
    size_t Count(AttributeKind kind) const;
    size_t TotalCount() const;
    // The ids of the kind in table order: buckets in ascending order (id modulo 64), and within
    // a bucket in the order of registration.
    std::vector<uint32_t> Ids(AttributeKind kind) const;

private:
    struct IdHash {
        uint32_t operator()(uint32_t id) const { return id; }
    };
    using IdSet = coll::BucketTable<uint32_t, bool, IdHash>;

    AttributeRegistry();
    const IdSet& SetOf(AttributeKind kind) const;

    // One set per kind, indexed by the kind number.
    std::vector<IdSet> sets_;
};

// Defines an attribute id with its kind: constructing one registers the pair. The definitions
// are made inside the library's registration call, never as statics, so they do not depend on
// the order of static initialisation.
class AttributeId {
public:
    AttributeId(uint32_t id, AttributeKind kind);

    uint32_t Id() const { return id_; }
    AttributeKind Kind() const { return kind_; }

private:
    uint32_t id_;
    AttributeKind kind_;
};
