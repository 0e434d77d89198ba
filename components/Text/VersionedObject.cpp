/*
 * Puts a version header ahead of a derived object's fields. Both directions set the version
 * members before the virtual call, so Read sees the stored version and Write the one
 * CurrentVersion gives.
 */
#include "Text/VersionedObject.h"

#include "Collections/BinaryStream.h"
#include "Text/TextError.h"

namespace textstore {

VersionedObject::~VersionedObject() = default;

// A class that does not override this writes version 0.0.
void VersionedObject::CurrentVersion(int16_t& major, int16_t& minor) const {
    major = 0;
    minor = 0;
}

UT_TypedError VersionedObject::ReadVersioned(coll::BinaryInStream& in) {
    int16_t major = 0;
    int16_t minor = 0;
    in.Get(major).Get(minor);
    if (!in.Good()) {
        return TextError(TextError::ReadFailed);
    }
    SetVersion(major, minor);
    return Read(in);
}

UT_TypedError VersionedObject::WriteVersioned(coll::BinaryOutStream& out, bool inPlace) {
    int16_t major = 0;
    int16_t minor = 0;
    CurrentVersion(major, minor);
    SetVersion(major, minor);
    out.Put(major).Put(minor);
    return Write(out, inPlace);
}

} // namespace textstore
