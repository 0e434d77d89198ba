#pragma once

#include "FileStorage/FileName.h"
#include "FileStorage/Storage.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <string_view>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

class ObjectRegistry;
class StorageElement;

// The names of the storage members that the persistent classes share.
inline constexpr std::string_view kPersistTypeName = "Persist";
inline constexpr std::string_view kDataStreamName = "Data";
inline constexpr std::string_view kIdsStreamSuffix = "Ids";

// The root of every stored class. A stored object names its class by a type name and writes its
// fields behind a version header of two 16-bit numbers, major then minor. Writers always write
// their current version; readers keep the stored one, so Read can tell field by field what the
// stored version has (VersionAtLeast).
//
// The in-place flag passed down every write is true when collections write back into the
// storages they were loaded from, false when a tree is written afresh into new storages.
class Persistent {
public:
    // Objects may contain objects to this depth when read; deeper nesting only comes from
    // damaged or hostile files and fails with TooDeep instead of exhausting the stack.
    static constexpr int kMaxReadDepth = 64;

    Persistent() = default;
    Persistent(const Persistent&) = default;
    Persistent& operator=(const Persistent&) = default;
    virtual ~Persistent() = 0;

    virtual std::string_view TypeName() const { return kPersistTypeName; }
    virtual UT_TypedError Read(coll::BinaryInStream& in) = 0;
    virtual UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) = 0;
    virtual void CurrentVersion(int16_t& major, int16_t& minor) const;

    // Loads the object from the element that the name gives, found from `element` (a storage
    // or a stream of the file being read).
    virtual UT_TypedError LoadFromElement(const FileName& name, StorageElement& element) = 0;
    // Loads the object from the named member of the storage.
    virtual UT_TypedError LoadFromStorage(Storage& storage, std::string_view name) = 0;
    // Saves the object as the named member of the storage.
    virtual UT_TypedError SaveToStorage(Storage& storage, std::string_view name, bool inPlace) = 0;

    // The header into the version fields, then Read. A stream that fails inside the object
    // gives StreamFailed even when Read itself reported nothing.
    UT_TypedError ReadVersioned(coll::BinaryInStream& in);
    // The current version into the version fields and the stream, then Write; a stream that
    // does not take the output gives StreamFailed.
    UT_TypedError WriteVersioned(coll::BinaryOutStream& out, bool inPlace = false);

    int16_t MajorVersion() const { return major_; }
    int16_t MinorVersion() const { return minor_; }
    void SetVersion(int16_t major, int16_t minor) {
        major_ = major;
        minor_ = minor;
    }
    // True when the version fields say major.minor or later.
    bool VersionAtLeast(int16_t major, int16_t minor) const {
        return major_ > major || (major_ == major && minor_ >= minor);
    }

private:
    int16_t major_ = 0;
    int16_t minor_ = 0;
};

// A persistent object stored as one stream.
class PersistentObject : public Persistent {
public:
    ~PersistentObject() override;

    // Opens the stream the name gives (for reading) and reads the object from it.
    UT_TypedError LoadFromElement(const FileName& name, StorageElement& element) override;
    UT_TypedError LoadFromStorage(Storage& storage, std::string_view name) override;
    // Creates the named stream (replacing one of that name) and writes the object into it.
    UT_TypedError SaveToStorage(Storage& storage, std::string_view name, bool inPlace) override;
};

// One read: every ReadVersioned (and what it loads) runs inside one, opened by the outermost
// call, and a caller may hold one open over several reads that make up one record. Within a
// read a stored id names one object: a second object stored under an id that an object of the
// same read already holds would hide it (references read later would find the second), so it is
// refused (IdTaken). Objects of earlier reads are hidden as before: reading a copy of what is
// alive (a paste, a round trip) finds the copy under its stored ids.
class PersistentReadSession {
public:
    PersistentReadSession();
    ~PersistentReadSession();
    PersistentReadSession(const PersistentReadSession&) = delete;
    PersistentReadSession& operator=(const PersistentReadSession&) = delete;
};

namespace persist_detail {
// Notes that the read now stores an object of the registry's class under the name's file and
// the id; false when an object this read stored there before still holds it.
[[nodiscard]] bool ClaimStoredId(const ObjectRegistry& registry, const FileName& name, int32_t id);
} // namespace persist_detail

// WriteVersioned (afresh) and ReadVersioned for callers that go on with the stream and look at
// its state rather than at a status.
coll::BinaryOutStream& WritePersistent(coll::BinaryOutStream& out, Persistent& object);
coll::BinaryInStream& ReadPersistent(coll::BinaryInStream& in, Persistent& object);
