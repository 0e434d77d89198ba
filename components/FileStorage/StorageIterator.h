#pragma once

#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/StructuredStorage.h"

#include <memory>
#include <vector>

// Iterators over the direct children of one storage, storages or streams only. Use: Next()
// until it answers false, Current() after each successful Next(). The element Current() gives
// belongs to the iterator and goes with the following Next() or the iterator. The end of the
// walk shows as status code 2, like a failure to list the children.

class StorageIteratorBase {
public:
    virtual ~StorageIteratorBase() = default;
    virtual bool Next() = 0;
    bool IsValid() const { return status_.IsOk(); }
    // Never null: past the end, an unattached placeholder with status code 2.
    virtual Storage& Current() = 0;
    // Calls `callback` with each remaining element and `user`.
    void ForEach(void (*callback)(Storage& element, void* user), void* user);
    virtual Storage* GetStorage() const = 0;
    bool IsIterator() const { return true; }
    UT_TypedError GetStatus() const { return status_; }
    void SetError(uint32_t code) { status_ = StorageStatusFromCode(code); }
    void SetStatus(const UT_TypedError& status) { status_ = UT_TypedError(status.GetType()); }

private:
    UT_TypedError status_;
};

class StreamIteratorBase {
public:
    virtual ~StreamIteratorBase() = default;
    virtual bool Next() = 0;
    bool IsValid() const { return status_.IsOk(); }
    // Never null: past the end, an unattached stream with no buffer.
    virtual BinaryStorageStream& Current() = 0;
    void ForEach(void (*callback)(BinaryStorageStream& element, void* user), void* user);
    virtual Storage* GetStorage() const = 0;
    bool IsIterator() const { return true; }
    UT_TypedError GetStatus() const { return status_; }
    void SetError(uint32_t code) { status_ = StorageStatusFromCode(code); }
    void SetStatus(const UT_TypedError& status) { status_ = UT_TypedError(status.GetType()); }

private:
    UT_TypedError status_;
};

namespace fs_detail {

// The children of one storage as listed when the walk began, and the position in them.
class ChildList {
public:
    explicit ChildList(Storage& storage);
    CfResult Result() const { return result_; }
    // Steps to the next child of the given type; false at the end.
    bool Step(CfElementType type);
    bool HasCurrent() const { return next_ > 0; }
    std::string CurrentName() const;
    Storage* GetStorage() const { return alive_.expired() ? nullptr : storage_; }

private:
    Storage* storage_;
    std::weak_ptr<const int> alive_;
    std::vector<CfStat> children_;
    size_t next_ = 0;
    CfResult result_ = CfResult::Ok;
};

} // namespace fs_detail

class StorageIterator : public StorageIteratorBase {
public:
    explicit StorageIterator(Storage& storage);
    bool Next() override;
    Storage& Current() override;
    Storage* GetStorage() const override { return children_.GetStorage(); }

private:
    fs_detail::ChildList children_;
    std::unique_ptr<Storage> current_;
};

class StreamIterator : public StreamIteratorBase {
public:
    explicit StreamIterator(Storage& storage);
    bool Next() override;
    BinaryStorageStream& Current() override;
    Storage* GetStorage() const override { return children_.GetStorage(); }

private:
    fs_detail::ChildList children_;
    std::unique_ptr<BinaryStorageStream> current_;
};
