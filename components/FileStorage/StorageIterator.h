#pragma once

#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/StructuredStorage.h"

#include <memory>
#include <type_traits>
#include <vector>

// Iterators over the direct children of one storage, storages or streams only. Use: Next()
// until it answers false, Current() after each successful Next(). The element Current() gives
// belongs to the iterator and goes with the following Next() or the iterator. The end of the
// walk shows as status code 2, like a failure to list the children.

namespace fs_detail {

template <class Element>
class ChildIteratorBase {
public:
    virtual ~ChildIteratorBase() = default;
    virtual bool Next() = 0;
    bool IsValid() const { return status_.IsOk(); }
    // Never null: past the end, an unattached placeholder (a storage with status code 2, or a
    // stream with no buffer).
    virtual Element& Current() = 0;
    // Calls `callback` with each remaining element and `user`.
    void ForEach(void (*callback)(Element& element, void* user), void* user) {
        while (Next()) {
            callback(Current(), user);
        }
    }
    virtual Storage* GetStorage() const = 0;
    bool IsIterator() const { return true; }
    UT_TypedError GetStatus() const { return status_; }
    void SetError(uint32_t code) { status_ = StorageStatusFromCode(code); }
    void SetStatus(const UT_TypedError& status) { status_ = UT_TypedError(status.GetType()); }

private:
    UT_TypedError status_;
};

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

template <class Base, class Element>
class ChildIterator : public Base {
public:
    explicit ChildIterator(Storage& storage) : children_(storage) {
        this->SetError(StorageCodeFromResult(static_cast<int32_t>(children_.Result())));
    }

    bool Next() override {
        current_.reset();
        if (this->IsValid() && !children_.Step(kType)) {
            this->SetError(FileStorageError::Failure);
        }
        return this->IsValid();
    }

    Element& Current() override {
        if (current_ == nullptr && this->IsValid() && children_.HasCurrent()) {
            Storage* storage = GetStorage();
            if (storage == nullptr) {
                this->SetError(FileStorageError::Failure);
            } else if constexpr (kIsStorage) {
                this->SetStatus(storage->OpenStorage(children_.CurrentName(), current_,
                                                     StorageModeParent, true));
            } else {
                this->SetStatus(storage->OpenStream(children_.CurrentName(), current_,
                                                    StorageModeParent, true));
            }
        }
        if (current_ == nullptr) {
            if constexpr (kIsStorage) {
                current_ = std::make_unique<StructuredStorage>(nullptr);
            } else {
                current_ = std::make_unique<BinaryStorageStream>(nullptr);
            }
        }
        return *current_;
    }

    Storage* GetStorage() const override { return children_.GetStorage(); }

private:
    static constexpr bool kIsStorage = std::is_same_v<Element, Storage>;
    static constexpr CfElementType kType =
        kIsStorage ? CfElementType::Storage : CfElementType::Stream;

    ChildList children_;
    std::unique_ptr<Element> current_;
};

} // namespace fs_detail

class StorageIteratorBase : public fs_detail::ChildIteratorBase<Storage> {};
class StreamIteratorBase : public fs_detail::ChildIteratorBase<BinaryStorageStream> {};

class StorageIterator : public fs_detail::ChildIterator<StorageIteratorBase, Storage> {
public:
    using ChildIterator::ChildIterator;
};

class StreamIterator : public fs_detail::ChildIterator<StreamIteratorBase, BinaryStorageStream> {
public:
    using ChildIterator::ChildIterator;
};
