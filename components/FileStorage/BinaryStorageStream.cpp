/*
 * Connects a storage element to the binary stream interface through one StorageStreamBuf that it
 * owns. The buffer comes from the constructor, SetStreamBuf or Open, and without one the stream
 * counts as not open. Text calls go to the shared stream helpers, and names are opened through the
 * parent storage when they lie directly in it. Write failures that surface at destruction are
 * passed to the parent.
 */
#include "FileStorage/BinaryStorageStream.h"

#include "FileStorage/StoragePaths.h"
#include "FileStorage/StructuredStorage.h"
#include "Utility/UT_StreamHelpers.h"
#include "Utility/UT_Utf8.h"

// Without a buffer the base keeps its null one, and Open can attach one later if there is a
// parent.
BinaryStorageStream::BinaryStorageStream(Storage* parent, std::unique_ptr<StorageStreamBuf> buf)
    : BinaryStreamState(nullptr), StorageStream(parent) {
    if (buf != nullptr) {
        SetStreamBuf(std::move(buf));
    }
}

BinaryStorageStream::~BinaryStorageStream() {
    if (buf_ == nullptr) {
        return;
    }
    // The sync comes first so that output still pending is tried before the result is judged; Bad
    // also catches a failure from an earlier write.
    const bool lost = buf_->pubsync() == -1 || Bad();
    if (lost) {
        // A parent that already holds an error keeps it, so the first cause is not overwritten by
        // a later one.
        if (Storage* parent = GetParent(); parent != nullptr && parent->IsOk()) {
            const CfResult failure = buf_->LastFailure();
            parent->SetError(failure != CfResult::Ok
                                 ? StorageCodeFromResult(static_cast<int32_t>(failure))
                                 : FileStorageError::Failure);
        }
    }
}

void BinaryStorageStream::SetStreamBuf(std::unique_ptr<StorageStreamBuf> buf) {
    buf_ = std::move(buf);
    // The base gets only a plain pointer while buf_ keeps ownership, so the two must change
    // together.
    SetBuffer(buf_.get());
}

bool BinaryStorageStream::Open() {
    if (buf_ != nullptr) {
        return true;
    }
    Storage* parent = GetParent();
    if (parent == nullptr) {
        return false;
    }
    // The buffer is attached only after it has opened, so a failed Open leaves IsOpen false and
    // can be tried again.
    auto buf = std::make_unique<StorageStreamBuf>();
    if (buf->Open(parent->GetIStorage(), UT_Utf16FromUtf8(GetName()), StorageModeFlags(GetMode()),
                  StorageModeCreates(GetMode())) != 0) {
        return false;
    }
    SetStreamBuf(std::move(buf));
    return true;
}

void BinaryStorageStream::Reopen(std::unique_ptr<BinaryStorageStream>& out, StorageMode mode) {
    // The out pointer must not own this stream: the assignment would delete it while its mode and
    // names are still to be read.
    out = std::make_unique<BinaryStorageStream>(GetParent());
    out->SetMode(mode == StorageModeParent ? GetMode() : mode);
    out->SetName(GetName());
    out->SetFileName(GetFileName());
    (void)out->Open();
}

void BinaryStorageStream::GetWideString(std::u16string& out, size_t count) {
    ReadWideString(*this, out, count);
}

void BinaryStorageStream::PutUtf8(const char16_t* text, size_t count) {
    WriteUtf8(*this, std::u16string_view(text, count));
}

size_t BinaryStorageStream::GetUtf8(char16_t* buffer, size_t count) {
    return ReadUtf8(*this, buffer, count);
}

UT_TypedError BinaryStorageStream::OpenStorageAt(const FileName& name,
                                                 std::unique_ptr<Storage>& out, StorageMode mode) {
    // A name directly in the parent's folder is opened by its last component through the parent
    // that is already open; any other name, or a stream with no parent, takes the stored-name
    // route.
    Storage* parent = GetParent();
    if (parent == nullptr || !name.IsDirectlyIn(parent->GetFileName())) {
        return OpenStoredStorage(name, out, mode);
    }
    const UT_TypedError status = parent->OpenStorage(name.NewLastComponent(), out, mode, false);
    if (!status.IsOk()) {
        // The parent stays usable for the reader that goes on with it.
        (void)parent->TakeStatus();
    }
    return status;
}

UT_TypedError BinaryStorageStream::OpenStreamAt(const FileName& name,
                                                std::unique_ptr<BinaryStorageStream>& out,
                                                StorageMode mode) {
    // The route is chosen as in OpenStorageAt.
    Storage* parent = GetParent();
    if (parent == nullptr || !name.IsDirectlyIn(parent->GetFileName())) {
        return OpenStoredStream(name, out, mode);
    }
    return parent->OpenStream(name.NewLastComponent(), out, mode, false);
}
