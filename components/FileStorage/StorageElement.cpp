/*
 * Ties an element to its parent without owning it.
 */
#include "FileStorage/StorageElement.h"

#include "FileStorage/Storage.h"

StorageElement::StorageElement(Storage* parent) : parent_(parent) {
    if (parent != nullptr) {
        parentAlive_ = parent->Liveness();
    }
}

StorageElement::~StorageElement() = default;

Storage* StorageElement::GetParent() const {
    // A root never received a token, so it counts as expired too.
    return parentAlive_.expired() ? nullptr : parent_;
}
