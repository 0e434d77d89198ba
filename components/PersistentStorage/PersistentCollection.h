#pragma once

#include "PersistentStorage/Persistent.h"

#include <memory>
#include <string_view>

// A persistent object stored as a storage of its own, with its own streams and child storages.
// After it was loaded or saved it keeps that storage (its attached storage), so that a later
// save can write back into it (Commit) instead of writing the whole tree afresh.
//
// Storages handed over as std::unique_ptr (and the member storages the collection opens or
// creates itself) are owned and closed by the collection; storages passed by reference are
// borrowed, and forgotten when their owner closes them.
class PersistentCollection : public Persistent {
public:
    PersistentCollection() = default;
    // A copy has no storage of its own.
    PersistentCollection(const PersistentCollection& other) : Persistent(other) {}
    PersistentCollection& operator=(const PersistentCollection& other);
    ~PersistentCollection() override;

    // Opens the storage the name gives, found from `element`. A storage beside the stream being
    // read opens for reading and writing (else for reading); a name that needs its compound
    // file opened anew (another file) opens for reading only, so loading an object from it
    // never writes into that file.
    UT_TypedError LoadFromElement(const FileName& name, StorageElement& element) override;
    UT_TypedError LoadFromStorage(Storage& storage, std::string_view name) override;
    // In place, and when the collection's storage is that very member, writes back into it
    // (Commit); otherwise creates the member afresh and writes into that, adopting it.
    UT_TypedError SaveToStorage(Storage& storage, std::string_view name, bool inPlace) override;

    virtual UT_TypedError ReadFromStorage(Storage& storage) = 0;
    virtual UT_TypedError WriteToStorage(Storage& storage, bool inPlace) = 0;

    // Remembers the storage to load from and, unless the collection defers loading, loads.
    UT_TypedError AttachAndLoad(std::unique_ptr<Storage> storage);
    UT_TypedError AttachAndLoad(Storage& storage);
    // Reads from the storage to load from, if any, then forgets it (also after a failure).
    UT_TypedError Load();
    UT_TypedError SaveTo(Storage& storage, bool inPlace);
    // Writes back, in place, into the storage the collection has; NoStorage when it has none.
    UT_TypedError Commit();
    // The storage to load from when there is one, else the attached storage (or null).
    Storage* AttachedStorage() const;
    // Makes the storage the attached one (taking it over when it is the one being loaded into
    // or saved from a member the collection opened itself); the one held before is let go.
    void SetStorage(Storage& storage);
    void SetStorage(std::unique_ptr<Storage> storage);
    // Lets go of the attached storage. Collections whose members keep storages of their own
    // let go of those too, so that nothing of the file stays held.
    virtual void ReleaseStorage();

    // Classes that defer loading set this; while it is set AttachAndLoad only remembers.
    bool IsLoaded() const { return loaded_; }
    void SetLoaded(bool loaded) { loaded_ = loaded; }

private:
    // A storage owned or borrowed; a borrowed one reads as null once its owner closed it.
    class Hold {
    public:
        Storage* Get() const;
        void Own(std::unique_ptr<Storage> storage);
        void Borrow(Storage& storage);
        void Reset();
        bool Owns(const Storage& storage) const { return owned_.get() == &storage; }
        Hold& operator=(Hold&& other) noexcept;

    private:
        std::unique_ptr<Storage> owned_;
        Storage* storage_ = nullptr;
        std::weak_ptr<const int> alive_;
    };

    // Runs a read or write with `storage` handed over for the duration, so that SetStorage can
    // take it over.
    template <class Op>
    UT_TypedError WithHandoff(std::unique_ptr<Storage> storage, Op op);

    Hold attached_;
    Hold toLoad_;
    Hold handoff_;
    bool loaded_ = false;
};

// A collection whose own fields are in the stream "Data" (behind their version header) and
// whose children are named members of its storage.
class PersistentComposite : public PersistentCollection {
public:
    // Takes the storage, reads "Data" (a missing "Data" gives the plain status 3), then the
    // children; on failure lets the storage go.
    UT_TypedError ReadFromStorage(Storage& storage) override;
    // Takes the storage, writes "Data", then the children (not when "Data" failed); on failure
    // lets the storage go.
    UT_TypedError WriteToStorage(Storage& storage, bool inPlace) override;

    virtual UT_TypedError ReadChildren(Storage& storage) = 0;
    virtual UT_TypedError WriteChildren(Storage& storage, bool inPlace) = 0;
};
