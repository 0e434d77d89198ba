/*
 * Keeps one set of attribute ids per value kind in a single shared registry, which constructing an
 * AttributeId fills. Look-ups by kind go through SetOf, which turns the kind number into an index.
 */
#include "Style/AttributeRegistry.h"

#include <cassert>

AttributeRegistry::AttributeRegistry() : sets_(kAttributeKindCount, IdSet(kBucketCount)) {}

AttributeRegistry& AttributeRegistry::Shared() {
    // Built on the first call, so the registry exists before the first definition reaches it.
    static AttributeRegistry registry;
    return registry;
}

void AttributeRegistry::ResetForTest() {
    for (IdSet& set : Shared().sets_) {
        set.Clear();
    }
}

const AttributeRegistry::IdSet& AttributeRegistry::SetOf(AttributeKind kind) const {
    assert(IsAttributeKind(KindNumber(kind)));
    return sets_[static_cast<size_t>(KindNumber(kind))];
}

void AttributeRegistry::Register(uint32_t id, AttributeKind kind) {
    // The kind becomes a vector index, so it must be one of the 19 numbers; the assert checks this
    // in debug builds only.
    assert(IsAttributeKind(KindNumber(kind)));
    // Insert keeps an id that is already there in its place.
    (void)sets_[static_cast<size_t>(KindNumber(kind))].Insert(id, true);
}

bool AttributeRegistry::Contains(uint32_t id, AttributeKind kind) const {
    return SetOf(kind).Contains(id);
}

size_t AttributeRegistry::Count(AttributeKind kind) const {
    return SetOf(kind).Count();
}

// An id registered under two kinds counts twice.
size_t AttributeRegistry::TotalCount() const {
    size_t total = 0;
    for (const IdSet& set : sets_) {
        total += set.Count();
    }
    return total;
}

std::vector<uint32_t> AttributeRegistry::Ids(AttributeKind kind) const {
    std::vector<uint32_t> ids;
    for (const auto& entry : SetOf(kind)) {
        ids.push_back(entry.first);
    }
    return ids;
}

AttributeId::AttributeId(uint32_t id, AttributeKind kind) : id_(id), kind_(kind) {
    AttributeRegistry::Shared().Register(id, kind);
}
