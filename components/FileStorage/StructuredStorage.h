#pragma once

#include "FileStorage/Storage.h"

#include "CompoundFile/CompoundFile.h"

#include <memory>

// The storage node over a compound-file storage. A root opens (or creates) its file when it is
// built; a child opens in its parent's storage at its first operation.
class StructuredStorage : public Storage {
public:
    // Opens or creates the compound file named by the file name's full path. The node's name is
    // the path the file reports, its file name the given one in container form; the status
    // tells whether the file opened.
    StructuredStorage(const FileName& fileName, StorageMode mode);
    // Wraps a storage opened elsewhere (the open book's own file): mode 0, file name "." in
    // container form. Its children need an explicit mode, since mode 1 would give 0 (read).
    explicit StructuredStorage(std::shared_ptr<CfStorage> storage);
    // Opens (in a creating mode, creates) the compound file at `path` and wraps it, as the book
    // document holds its own file: every element of it is named in the container ".", so what
    // the book stores names its own elements wherever the file lies, and a book saved in the
    // person's folders keeps no path of them. The status tells whether the file opened; the
    // node's name is the path the file reports.
    static std::unique_ptr<StructuredStorage> OpenWrapped(const std::string& path,
                                                          StorageMode mode);
    // A child of `parent` that is not open yet; with no parent, an unattached placeholder that
    // can never open (status code 2).
    explicit StructuredStorage(Storage* parent);
    ~StructuredStorage() override;

    UT_TypedError OpenStorageAt(const FileName& name, std::unique_ptr<Storage>& out,
                                StorageMode mode) override;
    UT_TypedError OpenStreamAt(const FileName& name, std::unique_ptr<BinaryStorageStream>& out,
                               StorageMode mode) override;

    UT_TypedError Commit() override;
    UT_TypedError Revert() override;
    std::unique_ptr<StorageIteratorBase> NewStorageIterator() override;
    std::unique_ptr<StreamIteratorBase> NewStreamIterator() override;
    UT_TypedError OpenStorage(std::string_view name, std::unique_ptr<Storage>& out,
                              StorageMode mode = StorageModeParent, bool defer = false) override;
    UT_TypedError OpenStream(std::string_view name, std::unique_ptr<BinaryStorageStream>& out,
                             StorageMode mode = StorageModeParent, bool defer = false) override;
    UT_TypedError Duplicate(std::unique_ptr<Storage>& out, StorageMode mode) override;
    std::shared_ptr<CfStorage> GetIStorage() override;

    // Opens the node when it is not open yet (a failed open is tried again next time); an open
    // node returns its status unchanged.
    UT_TypedError EnsureOpen();
    bool IsOpen() const { return storage_ != nullptr; }
    // False for a wrapped storage, which this node does not release.
    bool IsOwned() const { return owned_; }
    const CfStat& Statistics() const { return stat_; }

private:
    struct DuplicateTag {};
    StructuredStorage(DuplicateTag, const StructuredStorage& other, StorageMode mode);

    // Reads the statistics and takes the element name from them (empty on failure).
    [[nodiscard]] CfResult Stat();
    void SetStatusFromResult(CfResult result);

    std::shared_ptr<CfStorage> storage_;
    // The parent's open storage, taken when the child is made, so that a deferred child can
    // still open after its parent node is gone.
    std::shared_ptr<CfStorage> parentStorage_;
    bool owned_ = true;
    CfStat stat_;
};
