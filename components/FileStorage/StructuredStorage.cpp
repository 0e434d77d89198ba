/*
 * Implements the storage node over a compound file. A root opens or creates its file in the
 * constructor, while a child takes hold of its parent's open storage and opens itself through
 * EnsureOpen when first used. Listing, opening children and committing pass through EnsureOpen and
 * stop at a failed status, which stays on the node. A child that fails to open at once leaves its
 * failure on the parent as well, so a later Commit there refuses.
 */
#include "FileStorage/StructuredStorage.h"

#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/StorageIterator.h"
#include "FileStorage/StoragePaths.h"
#include "Utility/UT_Utf8.h"

namespace {

// Where a file named by `name` is created: its full path, or for a relative name that exists
// under no root yet, the place below the first root that takes it.
std::string PathToCreate(const FileName& name) {
    const std::string& full = name.FullPath();
    if (!full.empty() || !name.IsRelative()) {
        return full;
    }
    const std::string& remainder =
        name.ContainerPath().empty() ? name.PlainPath() : name.ContainerPath();
    std::string path;
    for (const std::string& root : SearchRoots()) {
        if (ResolveUnderRoot(root, remainder, path)) {
            return path;
        }
    }
    // No root took the name; the constructor then passes the empty path on to Create, whose result
    // becomes the node's status.
    return {};
}

} // namespace

StructuredStorage::StructuredStorage(const FileName& fileName, StorageMode mode)
    : Storage(nullptr) {
    FileName adjusted(fileName);
    adjusted.MakeContainer();
    SetFileName(adjusted);
    SetMode(mode);
    const std::string path =
        StorageModeCreates(mode) ? PathToCreate(adjusted) : adjusted.FullPath();
    // A root whose file does not open keeps this path as its name. Otherwise Stat replaces it, by
    // an empty name if the statistics cannot be read.
    SetName(path);
    CfResult result = StorageModeCreates(mode)
                          ? CompoundFile::Create(path, StorageModeFlags(mode), storage_)
                          : CompoundFile::Open(path, StorageModeFlags(mode), storage_);
    if (result == CfResult::Ok) {
        result = Stat();
        if (result != CfResult::Ok) {
            // Without storage_ and without a parent storage, EnsureOpen has nothing to try again
            // and goes on giving this failure.
            storage_.reset();
        }
    }
    SetStatusFromResult(result);
}

StructuredStorage::StructuredStorage(std::shared_ptr<CfStorage> storage)
    : Storage(nullptr), storage_(std::move(storage)), owned_(false) {
    SetMode(StorageModeWrapped);
    SetFileName(FileName(FileName::kDocumentContainerPath, 1));
    // Stat dereferences storage_, so a null storage gets its failure status without that call.
    SetStatusFromResult(storage_ != nullptr ? Stat() : CfResult::InvalidParameter);
}

std::unique_ptr<StructuredStorage> StructuredStorage::OpenWrapped(const std::string& path,
                                                                  StorageMode mode) {
    std::shared_ptr<CfStorage> storage;
    const CfResult result = StorageModeCreates(mode)
                                ? CompoundFile::Create(path, StorageModeFlags(mode), storage)
                                : CompoundFile::Open(path, StorageModeFlags(mode), storage);
    auto node =
        std::make_unique<StructuredStorage>(result == CfResult::Ok ? std::move(storage) : nullptr);
    if (result != CfResult::Ok) {
        // Building the node over null has set InvalidParameter; the result of the open itself
        // replaces it, so the caller gets a node that tells the real reason.
        node->SetStatusFromResult(result);
    }
    return node;
}

StructuredStorage::StructuredStorage(Storage* parent) : Storage(parent) {
    if (parent != nullptr) {
        // GetIStorage opens a parent that is still deferred, so making a child can be the parent's
        // first operation. If that open fails, parentStorage_ is null and the child has nothing to
        // open in.
        parentStorage_ = parent->GetIStorage();
    }
}

// The copy shares the open storage, so the new mode does not change how that storage was opened.
// The mode counts for children opened with StorageModeParent and, when the original is not open
// yet, for the copy's own later open.
StructuredStorage::StructuredStorage(DuplicateTag, const StructuredStorage& other, StorageMode mode)
    : Storage(other.GetParent()), storage_(other.storage_), parentStorage_(other.parentStorage_),
      stat_(other.stat_) {
    SetMode(mode);
    SetName(other.GetName());
    SetFileName(other.GetFileName());
    SetStatus(other.GetStatus());
}

StructuredStorage::~StructuredStorage() = default;

void StructuredStorage::SetStatusFromResult(CfResult result) {
    SetError(StorageCodeFromResult(static_cast<int32_t>(result)));
}

CfResult StructuredStorage::Stat() {
    const CfResult result = storage_->Stat(stat_);
    SetName(result == CfResult::Ok ? UT_Utf8FromUtf16(stat_.name) : std::string());
    return result;
}

UT_TypedError StructuredStorage::EnsureOpen() {
    if (storage_ != nullptr) {
        return GetStatus();
    }
    if (parentStorage_ == nullptr) {
        // A root whose file did not open, or a placeholder: nothing to open it in. A failure
        // it already holds (file not found, say) stays as it is.
        if (IsOk()) {
            SetError(FileStorageError::Failure);
        }
        return GetStatus();
    }
    const std::u16string name = UT_Utf16FromUtf8(GetName());
    const uint32_t flags = StorageModeFlags(GetMode());
    CfResult result = StorageModeCreates(GetMode())
                          ? parentStorage_->CreateStorage(name, flags, storage_)
                          : parentStorage_->OpenStorage(name, flags, storage_);
    if (result == CfResult::Ok) {
        result = Stat();
        if (result != CfResult::Ok) {
            // Released so that the next call finds the node unopened and tries again in the
            // parent's storage.
            storage_.reset();
        }
    }
    SetStatusFromResult(result);
    return GetStatus();
}

std::shared_ptr<CfStorage> StructuredStorage::GetIStorage() {
    (void)EnsureOpen();
    // Null when the node could not be opened. A failure kept on a node that is already open does
    // not hold the storage back.
    return storage_;
}

// The name is opened as a file of its own; this node's storage, mode and status are neither used
// nor changed.
UT_TypedError StructuredStorage::OpenStorageAt(const FileName& name, std::unique_ptr<Storage>& out,
                                               StorageMode mode) {
    return OpenStoredStorage(name, out, mode);
}

UT_TypedError StructuredStorage::OpenStreamAt(const FileName& name,
                                              std::unique_ptr<BinaryStorageStream>& out,
                                              StorageMode mode) {
    return OpenStoredStream(name, out, mode);
}

// A deferred node is opened first, so in a creating mode a Commit alone already creates the
// element.
UT_TypedError StructuredStorage::Commit() {
    // A failure kept on the node (a child that could not be opened, output that did not reach
    // its stream) means the contents are not what the caller wrote: nothing is committed.
    if (const UT_TypedError status = EnsureOpen(); !status.IsOk()) {
        return status;
    }
    SetStatusFromResult(storage_->Commit());
    return GetStatus();
}

UT_TypedError StructuredStorage::Revert() {
    if (storage_ == nullptr) {
        return EnsureOpen();
    }
    // The status is not looked at beforehand, and the result of the revert overwrites a failure
    // kept from earlier. After a successful one the node takes Commit and further opens again.
    SetStatusFromResult(storage_->Revert());
    return GetStatus();
}

std::unique_ptr<StorageIteratorBase> StructuredStorage::NewStorageIterator() {
    // Callers have to expect null, both for a node that did not open and for an open one that
    // holds a failure. A failure to list the children shows on the iterator instead and leaves
    // this node's status alone.
    if (!EnsureOpen().IsOk()) {
        return nullptr;
    }
    return std::make_unique<StorageIterator>(*this);
}

std::unique_ptr<StreamIteratorBase> StructuredStorage::NewStreamIterator() {
    if (!EnsureOpen().IsOk()) {
        return nullptr;
    }
    return std::make_unique<StreamIterator>(*this);
}

UT_TypedError StructuredStorage::OpenStorage(std::string_view name, std::unique_ptr<Storage>& out,
                                             StorageMode mode, bool defer) {
    out.reset();
    (void)EnsureOpen();
    if (!IsOk()) {
        return GetStatus();
    }
    auto child = std::make_unique<StructuredStorage>(this);
    // StorageModeParent is settled here, because StorageModeFlags would give 0 for it.
    child->SetMode(mode == StorageModeParent ? GetMode() : mode);
    child->SetName(name);
    FileName childName(GetFileName());
    childName.Append(name);
    child->SetFileName(childName);
    // A deferred child is handed out untried, and a failure shows on the child at its first
    // operation. An immediate open copies the child's status to this node, so after one failed
    // open the node refuses others until its status is set anew.
    if (!defer) {
        SetStatus(child->EnsureOpen());
    }
    if (IsOk()) {
        out = std::move(child);
    }
    return GetStatus();
}

UT_TypedError StructuredStorage::OpenStream(std::string_view name,
                                            std::unique_ptr<BinaryStorageStream>& out,
                                            StorageMode mode, bool defer) {
    out.reset();
    (void)EnsureOpen();
    if (!IsOk()) {
        return GetStatus();
    }
    auto stream = std::make_unique<BinaryStorageStream>(this);
    stream->SetMode(mode == StorageModeParent ? GetMode() : mode);
    stream->SetName(name);
    FileName streamName(GetFileName());
    streamName.Append(name);
    stream->SetFileName(streamName);
    if (!defer && !stream->Open()) {
        // The node gets the general failure code here, whereas OpenStorage passes on the child's
        // own status.
        SetError(FileStorageError::Failure);
    }
    if (IsOk()) {
        out = std::move(stream);
    }
    return GetStatus();
}

UT_TypedError StructuredStorage::Duplicate(std::unique_ptr<Storage>& out, StorageMode mode) {
    auto copy = std::unique_ptr<StructuredStorage>(
        new StructuredStorage(DuplicateTag{}, *this, mode == StorageModeParent ? GetMode() : mode));
    const UT_TypedError status = copy->GetStatus();
    // The copy is handed out even when it carries a failure, unlike a child in OpenStorage, so the
    // caller has to look at the status and not at the pointer.
    out = std::move(copy);
    return status;
}
