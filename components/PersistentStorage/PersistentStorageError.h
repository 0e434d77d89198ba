#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>

// The errors of the persistent object model. Every value is a failure; success is the plain
// UT_TypedError of type 0.
class PersistentStorageError : public UT_LibraryError<UT_ErrorDomain::PersistentStorage> {
public:
    enum Number : uint32_t {
        // Commit of a collection that has no storage to write back into.
        NoStorage = 4,
        // A stream ended inside an object, or did not take what was written into it.
        StreamFailed = 5,
        // A stored kind number for which the class's factory makes nothing.
        UnknownKind = 6,
        // A reference to a target that has no file name (so no identity) was written.
        UnregisteredTarget = 7,
        // A reference whose target lives in a storage was read from a stream that belongs to no
        // storage, so there is nowhere to load the target from.
        NoElement = 8,
        // Objects nested deeper than any book needs: a damaged or hostile file.
        TooDeep = 9,
        // An id table that lists one id twice: loading the member again would multiply what a
        // small file makes in memory.
        DuplicateMember = 10,
        // A reference to a target held inline by another reference that has not been read
        // yet: the target's data is in the holder's stream, not in this one.
        HolderNotRead = 11,
        // A stored id under which an object of the same read is already registered: the file
        // names two objects alike, and the second would hide the first.
        IdTaken = 12,
    };
    constexpr explicit PersistentStorageError(uint32_t number) : UT_LibraryError(number) {}
};
