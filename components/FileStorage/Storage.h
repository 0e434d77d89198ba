#pragma once

#include "FileStorage/FileStorageError.h"
#include "FileStorage/StorageElement.h"

#include <memory>
#include <string_view>

class CfStorage;
class StorageIteratorBase;
class StreamIteratorBase;

// A storage node. Every operation returns a status and also keeps it on the node. The status
// is sticky: once it holds a failure, opening elements, iterating and committing fail at once
// with it until the owner takes it (TakeStatus) or sets success (SetError(1)).
class Storage : public StorageElement {
public:
    ~Storage() override;

    virtual UT_TypedError Commit() = 0;
    virtual UT_TypedError Revert() = 0;

    UT_TypedError GetStatus() const { return status_; }
    // The status, which is then reset to success.
    UT_TypedError TakeStatus();
    bool IsStorage() const { return true; }
    bool IsOk() const { return status_.IsOk(); }

    // New iterators over the direct children, owned by the caller; none when the node cannot
    // be opened.
    virtual std::unique_ptr<StorageIteratorBase> NewStorageIterator() = 0;
    virtual std::unique_ptr<StreamIteratorBase> NewStreamIterator() = 0;

    // Opens the child `name` (mode 1: this node's mode). A deferred child opens at its first
    // operation. On failure `out` is none and the failure is also this node's status.
    virtual UT_TypedError OpenStorage(std::string_view name, std::unique_ptr<Storage>& out,
                                      StorageMode mode = StorageModeParent, bool defer = false) = 0;
    virtual UT_TypedError OpenStream(std::string_view name,
                                     std::unique_ptr<BinaryStorageStream>& out,
                                     StorageMode mode = StorageModeParent, bool defer = false) = 0;
    // A second node on the same open storage.
    virtual UT_TypedError Duplicate(std::unique_ptr<Storage>& out, StorageMode mode) = 0;

    // Code 1 stores success, any other code a FileStorageError with that code.
    void SetError(uint32_t code) { status_ = StorageStatusFromCode(code); }
    void SetStatus(const UT_TypedError& status) { status_ = UT_TypedError(status.GetType()); }

    // The open compound-file storage of this node, opening it first when needed; none when it
    // cannot be opened.
    virtual std::shared_ptr<CfStorage> GetIStorage() = 0;

    // Expires when this node is deleted; elements opened from it watch it.
    std::weak_ptr<const int> Liveness() const { return alive_; }

protected:
    // A node without a parent starts with code 2 (nothing is open yet), one with a parent with
    // success.
    explicit Storage(Storage* parent);

private:
    UT_TypedError status_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};
