/*
 * Reads and writes stored objects as a version header followed by the fields that the class's own
 * Read or Write handles. The load methods open a stream and hand it to ReadVersioned;
 * SaveToStorage goes through WriteVersioned and then closes the stream. Nested reads share a depth
 * counter and a table of claimed ids, both static to this file. A read session keeps the table
 * alive, and the table is emptied when the last open session ends, so ids are compared only within
 * one read.
 */
#include "PersistentStorage/Persistent.h"

#include "Collections/BinaryStream.h"
#include "FileStorage/BinaryStorageStream.h"
#include "FileStorage/ObjectRegistry.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "PersistentStorage/StorageAccess.h"

#include "Collections/FlatTable.h"

#include <memory>

namespace {

// The depth of ReadVersioned calls in progress (one thread reads).
int readDepth = 0;

// An id an object of the read was stored under, in the registry of its class.
struct Claim {
    // Part of the key, so the same file and id may be claimed once in each registry.
    const ObjectRegistry* registry = nullptr;
    uint64_t entry = 0; // ObjectRegistry::EntryOf the file's key and the id
    friend bool operator==(const Claim&, const Claim&) = default;
};
struct ClaimHash {
    uint64_t operator()(const Claim& claim) const {
        return claim.entry ^ reinterpret_cast<uintptr_t>(claim.registry);
    }
};

// The read in progress: how many sessions hold it open, and the ids its objects were stored
// under.
struct ReadInProgress {
    // A count, not a flag: an object that reads another inside its Read takes it from 1 to 2 and
    // back, and the claims must outlast the inner one.
    int open = 0;
    coll::FlatTable<Claim, bool, ClaimHash> claimed;
};
ReadInProgress& CurrentRead() {
    static ReadInProgress read;
    return read;
}

} // namespace

Persistent::~Persistent() = default;

PersistentReadSession::PersistentReadSession() {
    ++CurrentRead().open;
}

PersistentReadSession::~PersistentReadSession() {
    if (--CurrentRead().open == 0) {
        // Without this a later read of the same file would find its ids already claimed by this
        // one.
        CurrentRead().claimed.Clear();
    }
}

bool persist_detail::ClaimStoredId(const ObjectRegistry& registry, const FileName& name,
                                   int32_t id) {
    ReadInProgress& read = CurrentRead();
    if (read.open == 0) {
        // Outside a read nothing is recorded, and the id is accepted.
        return true;
    }
    const ObjectRegistry::Key key = ObjectRegistry::KeyOf(name);
    const bool claimedBefore =
        !read.claimed.Insert(Claim{&registry, ObjectRegistry::EntryOf(key, id)}, true).second;
    // An earlier claim alone does not refuse the id; its object must still be registered. If id 7
    // was claimed and its object has since left the registry, a second claim of 7 succeeds.
    return !claimedBefore || registry.FindUnder(key, id) == nullptr;
}

void Persistent::CurrentVersion(int16_t& major, int16_t& minor) const {
    major = 0;
    minor = 0;
}

UT_TypedError Persistent::ReadVersioned(coll::BinaryInStream& in) {
    int16_t major = 0;
    int16_t minor = 0;
    in.Get(major).Get(minor);
    if (!in.Good()) {
        return PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    // Set before Read runs, since Read asks VersionAtLeast which fields the stream has. A header
    // that fails to read leaves the old version in place.
    major_ = major;
    minor_ = minor;
    // The outermost call sees 0, so 64 calls may be in progress and the 65th is refused, after its
    // header has been consumed.
    if (readDepth >= kMaxReadDepth) {
        return PersistentStorageError(PersistentStorageError::TooDeep);
    }
    const PersistentReadSession session;
    ++readDepth;
    UT_TypedError status = Read(in);
    --readDepth;
    // An error that Read reports itself is kept; the stream's state decides only when Read
    // reported success.
    if (status.IsOk() && !in.Good()) {
        status = PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return status;
}

UT_TypedError Persistent::WriteVersioned(coll::BinaryOutStream& out, bool inPlace) {
    // Replaces the version kept from reading, so an object loaded from an older file reports the
    // current version once written.
    CurrentVersion(major_, minor_);
    out.Put(major_).Put(minor_);
    UT_TypedError status = Write(out, inPlace);
    if (status.IsOk() && !out.Good()) {
        status = PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return status;
}

PersistentObject::~PersistentObject() = default;

UT_TypedError PersistentObject::LoadFromElement(const FileName& name, StorageElement& element) {
    std::unique_ptr<BinaryStorageStream> stream;
    UT_TypedError status = element.OpenStreamAt(name, stream, StorageModeRead);
    // A missing stream counts as a failure even with an Ok status, and is then reported as
    // StreamFailed.
    if (!status.IsOk() || stream == nullptr) {
        // A stream element opens a sibling through its storage, which would keep the failure.
        if (auto* from = dynamic_cast<BinaryStorageStream*>(&element); from != nullptr) {
            if (Storage* parent = from->GetParent(); parent != nullptr && !parent->IsOk()) {
                (void)parent->TakeStatus();
            }
        }
        return status.IsOk() ? PersistentStorageError(PersistentStorageError::StreamFailed)
                             : status;
    }
    return ReadVersioned(*stream);
}

UT_TypedError PersistentObject::LoadFromStorage(Storage& storage, std::string_view name) {
    std::unique_ptr<BinaryStorageStream> stream;
    const UT_TypedError status =
        persist_detail::OpenMemberStream(storage, name, stream, StorageModeRead);
    if (!status.IsOk()) {
        return status;
    }
    return ReadVersioned(*stream);
}

UT_TypedError PersistentObject::SaveToStorage(Storage& storage, std::string_view name,
                                              bool inPlace) {
    std::unique_ptr<BinaryStorageStream> stream;
    UT_TypedError status =
        persist_detail::OpenMemberStream(storage, name, stream, StorageModeCreateWrite);
    if (!status.IsOk()) {
        return status;
    }
    // A failed write does not return here: the stream still has to be closed, and
    // CloseWrittenStream gets the write's status along with it.
    status = WriteVersioned(*stream, inPlace);
    return persist_detail::CloseWrittenStream(storage, stream, status);
}

coll::BinaryOutStream& WritePersistent(coll::BinaryOutStream& out, Persistent& object) {
    (void)object.WriteVersioned(out, false);
    return out;
}

coll::BinaryInStream& ReadPersistent(coll::BinaryInStream& in, Persistent& object) {
    (void)object.ReadVersioned(in);
    return in;
}
