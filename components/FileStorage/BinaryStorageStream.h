#pragma once

#include "Collections/BinaryStream.h"
#include "FileStorage/StorageElement.h"
#include "FileStorage/StorageStreamBuf.h"

#include <cstddef>
#include <memory>
#include <string>

// A stream element of a storage that is at once a binary input and a binary output stream
// (coll::BinaryStream) over one StorageStreamBuf: the only way values reach a book.
class StorageStream : public StorageElement, public coll::BinaryStream {
public:
    // A new, open stream element on the same element; mode 1 is this stream's mode. The result
    // is handed out whether or not it opened (an unopened one has no buffer and is not good).
    virtual void Reopen(std::unique_ptr<BinaryStorageStream>& out, StorageMode mode) = 0;

protected:
    explicit StorageStream(Storage* parent) : BinaryStreamState(nullptr), StorageElement(parent) {}
};

class BinaryStorageStream : public StorageStream {
public:
    // With no parent, an unattached stream that can never open.
    explicit BinaryStorageStream(Storage* parent, std::unique_ptr<StorageStreamBuf> buf = {});
    // Writes pending output and releases the stream. When output written through this stream
    // did not reach the compound file, the parent storage (while it exists) takes the failure
    // as its status, so the save that wrote it does not report success.
    ~BinaryStorageStream() override;

    // Opens the compound-file stream of this element in its parent storage (creating it when
    // the mode creates). True when it is open; also true, doing nothing, when a buffer is
    // already attached.
    [[nodiscard]] bool Open();
    bool IsGood() const { return Good(); }
    bool IsOpen() const { return buf_ != nullptr; }
    void Reopen(std::unique_ptr<BinaryStorageStream>& out, StorageMode mode) override;
    // A string read into at most `count` UTF-16 units (2 x count bytes of the stored string).
    void GetWideString(std::u16string& out, size_t count);
    // See StorageStreamBuf::FileImage; null without a buffer.
    std::shared_ptr<const CfStreamImage> FileImage(uint64_t& offset) const {
        return buf_ != nullptr ? buf_->FileImage(offset) : nullptr;
    }
    // Deletes the attached buffer, if any, and attaches `buf`; the state starts afresh.
    void SetStreamBuf(std::unique_ptr<StorageStreamBuf> buf);

    // UTF-16 text as UTF-8, each unit on its own, with no length: the caller stores the count.
    void PutUtf8(const char16_t* text, size_t count);
    // Decodes up to `count` units; returns the number stored. Stops when the stream fails.
    size_t GetUtf8(char16_t* buffer, size_t count);

    UT_TypedError OpenStorageAt(const FileName& name, std::unique_ptr<Storage>& out,
                                StorageMode mode) override;
    UT_TypedError OpenStreamAt(const FileName& name, std::unique_ptr<BinaryStorageStream>& out,
                               StorageMode mode) override;

private:
    std::unique_ptr<StorageStreamBuf> buf_;
};
