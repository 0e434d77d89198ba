/*
 * Holds the status that a node's operations leave behind.
 */
#include "FileStorage/Storage.h"

Storage::Storage(Storage* parent)
    : StorageElement(parent),
      status_(parent != nullptr ? UT_TypedError::Ok()
                                : FileStorageError(FileStorageError::Failure)) {}

Storage::~Storage() = default;

UT_TypedError Storage::TakeStatus() {
    // Copied before the reset, which would otherwise lose the failure.
    const UT_TypedError taken = status_;
    status_ = UT_TypedError::Ok();
    return taken;
}
