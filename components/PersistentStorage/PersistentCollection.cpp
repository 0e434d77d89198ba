/*
 * Loads and saves an object as a storage of its own, tracking that storage in three holds. The
 * load entries open or receive a storage and put it in toLoad_; Load moves it to handoff_ and runs
 * ReadFromStorage. A save into a newly created member passes through handoff_ as well. While the
 * read or write runs, SetStorage can move an owned storage from handoff_ to attached_, and
 * whatever is still in handoff_ afterwards is let go. An implementation of ReadFromStorage or
 * WriteToStorage that wants to keep the storage must therefore call SetStorage before it returns.
 */
#include "PersistentStorage/PersistentCollection.h"

#include "FileStorage/BinaryStorageStream.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "PersistentStorage/StorageAccess.h"

// A borrowed storage can be destroyed while it is held here, so the raw pointer counts only as
// long as `alive_` has not expired.
Storage* PersistentCollection::Hold::Get() const {
    return storage_ != nullptr && !alive_.expired() ? storage_ : nullptr;
}

// Null leaves the hold empty. Reset destroys what was owned before, so the storage already owned
// here must not be passed again; SetStorage checks for that.
void PersistentCollection::Hold::Own(std::unique_ptr<Storage> storage) {
    Reset();
    if (storage != nullptr) {
        storage_ = storage.get();
        alive_ = storage->Liveness();
        owned_ = std::move(storage);
    }
}

void PersistentCollection::Hold::Borrow(Storage& storage) {
    Reset();
    storage_ = &storage;
    alive_ = storage.Liveness();
}

void PersistentCollection::Hold::Reset() {
    storage_ = nullptr;
    alive_.reset();
    owned_.reset();
}

// The first move destroys the storage owned here before. The moved storage keeps its address, so
// references to it stay valid.
PersistentCollection::Hold& PersistentCollection::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        owned_ = std::move(other.owned_);
        storage_ = other.storage_;
        alive_ = std::move(other.alive_);
        other.storage_ = nullptr;
        other.alive_.reset();
    }
    return *this;
}

// Only the base part is assigned: this object keeps its own holds and its loaded_ flag.
PersistentCollection& PersistentCollection::operator=(const PersistentCollection& other) {
    Persistent::operator=(other);
    return *this;
}

PersistentCollection::~PersistentCollection() = default;

template <class Op>
UT_TypedError PersistentCollection::WithHandoff(std::unique_ptr<Storage> storage, Op op) {
    // Taken before the move, which leaves `storage` null; the caller must pass a storage that is
    // not null.
    Storage& target = *storage;
    handoff_.Own(std::move(storage));
    const UT_TypedError status = op(target);
    handoff_.Reset();
    return status;
}

UT_TypedError PersistentCollection::AttachAndLoad(std::unique_ptr<Storage> storage) {
    toLoad_.Own(std::move(storage));
    return loaded_ ? UT_TypedError::Ok() : Load();
}

UT_TypedError PersistentCollection::AttachAndLoad(Storage& storage) {
    toLoad_.Borrow(storage);
    return loaded_ ? UT_TypedError::Ok() : Load();
}

UT_TypedError PersistentCollection::Load() {
    // Having nothing to load, or a borrowed storage whose owner closed it, counts as success.
    if (toLoad_.Get() == nullptr) {
        toLoad_.Reset();
        return UT_TypedError::Ok();
    }
    // toLoad_ is emptied before the read starts, so a nested Load finds nothing to do. A borrowed
    // storage passes through handoff_ too, but Owns is false for it and SetStorage just borrows it
    // again.
    Hold loading;
    loading = std::move(toLoad_);
    Storage& storage = *loading.Get();
    handoff_ = std::move(loading);
    const UT_TypedError status = ReadFromStorage(storage);
    handoff_.Reset();
    return status;
}

UT_TypedError PersistentCollection::SaveTo(Storage& storage, bool inPlace) {
    return WriteToStorage(storage, inPlace);
}

UT_TypedError PersistentCollection::Commit() {
    Storage* storage = AttachedStorage();
    if (storage == nullptr) {
        return PersistentStorageError(PersistentStorageError::NoStorage);
    }
    return SaveTo(*storage, true);
}

Storage* PersistentCollection::AttachedStorage() const {
    Storage* toLoad = toLoad_.Get();
    return toLoad != nullptr ? toLoad : attached_.Get();
}

void PersistentCollection::SetStorage(Storage& storage) {
    // Borrowing a storage already owned here would destroy it in Reset and keep a dangling
    // pointer.
    if (attached_.Get() == &storage) {
        return;
    }
    if (handoff_.Owns(storage)) {
        attached_ = std::move(handoff_);
    } else {
        attached_.Borrow(storage);
    }
}

void PersistentCollection::SetStorage(std::unique_ptr<Storage> storage) {
    if (storage != nullptr && attached_.Owns(*storage)) {
        (void)storage.release(); // the same object handed over twice: already owned here
        return;
    }
    attached_.Own(std::move(storage));
}

void PersistentCollection::ReleaseStorage() {
    attached_.Reset();
}

UT_TypedError PersistentCollection::LoadFromElement(const FileName& name, StorageElement& element) {
    // A storage beside the stream being read opens through the storage already open, in the
    // mode it allows; any other name means opening a compound file anew, which is only ever
    // done for reading, so that loading an object never writes into (or locks) another file.
    bool besideStream = false;
    if (const auto* stream = dynamic_cast<const BinaryStorageStream*>(&element)) {
        const Storage* parent = stream->GetParent();
        besideStream = parent != nullptr && name.IsDirectlyIn(parent->GetFileName());
    }
    std::unique_ptr<Storage> storage;
    UT_TypedError status(0);
    if (besideStream) {
        status = element.OpenStorageAt(name, storage, StorageModeReadWrite);
        if (!status.IsOk()) {
            status = element.OpenStorageAt(name, storage, StorageModeRead);
        }
    } else {
        status = element.OpenStorageAt(name, storage, StorageModeRead);
    }
    // Success without a storage must become an error here: AttachAndLoad would take null as
    // nothing to load and answer Ok.
    if (!status.IsOk() || storage == nullptr) {
        return status.IsOk() ? PersistentStorageError(PersistentStorageError::StreamFailed)
                             : status;
    }
    return AttachAndLoad(std::move(storage));
}

UT_TypedError PersistentCollection::LoadFromStorage(Storage& storage, std::string_view name) {
    std::unique_ptr<Storage> member;
    const UT_TypedError status = persist_detail::OpenMemberStorage(
        storage, name, member, persist_detail::ExistingMemberMode(storage));
    if (!status.IsOk()) {
        return status;
    }
    return AttachAndLoad(std::move(member));
}

UT_TypedError PersistentCollection::SaveToStorage(Storage& storage, std::string_view name,
                                                  bool inPlace) {
    if (inPlace) {
        // A collection loaded from member A of this storage but saved as B fails the name
        // comparison, so B is created and A is left alone.
        if (const Storage* own = AttachedStorage(); own != nullptr) {
            FileName member(storage.GetFileName());
            member.Append(name);
            // Only the storage the collection came from is written back into: one loaded from
            // another file, or from another place, is written afresh here.
            if (FileNameEqual(member, own->GetFileName())) {
                return Commit();
            }
        }
    }
    std::unique_ptr<Storage> created;
    const UT_TypedError status =
        persist_detail::OpenMemberStorage(storage, name, created, StorageModeCreateReadWrite);
    if (!status.IsOk()) {
        return status;
    }
    return WithHandoff(std::move(created),
                       [&](Storage& target) { return SaveTo(target, inPlace); });
}

UT_TypedError PersistentComposite::ReadFromStorage(Storage& storage) {
    SetStorage(storage);
    std::unique_ptr<BinaryStorageStream> data;
    UT_TypedError status =
        persist_detail::OpenMemberStream(storage, kDataStreamName, data, StorageModeRead);
    if (!status.IsOk()) {
        status = UT_TypedError(3);
    } else {
        status = ReadVersioned(*data);
        // Closes the stream before the children are read, and before a failure lets go of the
        // storage it came from.
        data.reset();
        if (status.IsOk()) {
            status = ReadChildren(storage);
        }
    }
    // Letting go can destroy `storage` when SetStorage took it over, so nothing may use it after
    // this.
    if (!status.IsOk()) {
        ReleaseStorage();
    }
    return status;
}

UT_TypedError PersistentComposite::WriteToStorage(Storage& storage, bool inPlace) {
    SetStorage(storage);
    std::unique_ptr<BinaryStorageStream> data;
    UT_TypedError status =
        persist_detail::OpenMemberStream(storage, kDataStreamName, data, StorageModeCreateWrite);
    if (!status.IsOk()) {
        status = UT_TypedError(3);
    } else {
        status = WriteVersioned(*data, inPlace);
        // The answer from closing replaces the status and decides whether the children are
        // written.
        status = persist_detail::CloseWrittenStream(storage, data, status);
        if (status.IsOk()) {
            status = WriteChildren(storage, inPlace);
        }
    }
    // With nothing attached after a failure, a later Commit answers NoStorage unless a storage
    // waits in toLoad_.
    if (!status.IsOk()) {
        ReleaseStorage();
    }
    return status;
}
