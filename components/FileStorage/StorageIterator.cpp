#include "FileStorage/StorageIterator.h"

#include "FileStorage/NameText.h"

namespace fs_detail {

ChildList::ChildList(Storage& storage) : storage_(&storage), alive_(storage.Liveness()) {
    const std::shared_ptr<CfStorage> open = storage.GetIStorage();
    result_ = open != nullptr ? open->Enumerate(children_) : CfResult::Failure;
}

bool ChildList::Step(CfElementType type) {
    while (next_ < children_.size()) {
        if (children_[next_++].type == type) {
            return true;
        }
    }
    return false;
}

std::string ChildList::CurrentName() const {
    return next_ > 0 ? Utf8FromUtf16(children_[next_ - 1].name) : std::string();
}

} // namespace fs_detail

void StorageIteratorBase::ForEach(void (*callback)(Storage& element, void* user), void* user) {
    while (Next()) {
        callback(Current(), user);
    }
}

void StreamIteratorBase::ForEach(void (*callback)(BinaryStorageStream& element, void* user),
                                 void* user) {
    while (Next()) {
        callback(Current(), user);
    }
}

StorageIterator::StorageIterator(Storage& storage) : children_(storage) {
    SetError(StorageCodeFromResult(static_cast<int32_t>(children_.Result())));
}

bool StorageIterator::Next() {
    current_.reset();
    if (IsValid() && !children_.Step(CfElementType::Storage)) {
        SetError(FileStorageError::Failure);
    }
    return IsValid();
}

Storage& StorageIterator::Current() {
    if (current_ == nullptr && IsValid() && children_.HasCurrent()) {
        Storage* storage = GetStorage();
        if (storage == nullptr) {
            SetError(FileStorageError::Failure);
        } else {
            SetStatus(
                storage->OpenStorage(children_.CurrentName(), current_, StorageModeParent, true));
        }
    }
    if (current_ == nullptr) {
        current_ = std::make_unique<StructuredStorage>(nullptr);
    }
    return *current_;
}

StreamIterator::StreamIterator(Storage& storage) : children_(storage) {
    SetError(StorageCodeFromResult(static_cast<int32_t>(children_.Result())));
}

bool StreamIterator::Next() {
    current_.reset();
    if (IsValid() && !children_.Step(CfElementType::Stream)) {
        SetError(FileStorageError::Failure);
    }
    return IsValid();
}

BinaryStorageStream& StreamIterator::Current() {
    if (current_ == nullptr && IsValid() && children_.HasCurrent()) {
        Storage* storage = GetStorage();
        if (storage == nullptr) {
            SetError(FileStorageError::Failure);
        } else {
            SetStatus(
                storage->OpenStream(children_.CurrentName(), current_, StorageModeParent, true));
        }
    }
    if (current_ == nullptr) {
        current_ = std::make_unique<BinaryStorageStream>(nullptr);
    }
    return *current_;
}
