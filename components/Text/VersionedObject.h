#pragma once

#include "Utility/UT_TypedError.h"

#include <cstdint>

namespace coll {
class BinaryInStream;
class BinaryOutStream;
} // namespace coll

namespace textstore {

// FIXME: stands in for the persistent object base until the persistent object model exists.
// Text and AttributeList then derive from it instead, and this file goes. What it does is what
// that base does for a stored object: a version header of two 16-bit numbers, major then minor,
// ahead of the object's fields; writers write their current version, readers keep the stored one
// so that Read can tell which fields the stored version has.
class VersionedObject {
public:
    VersionedObject() = default;
    VersionedObject(const VersionedObject&) = default;
    VersionedObject& operator=(const VersionedObject&) = default;
    virtual ~VersionedObject();

    virtual UT_TypedError Read(coll::BinaryInStream& in) = 0;
    virtual UT_TypedError Write(coll::BinaryOutStream& out, bool inPlace) = 0;
    virtual void CurrentVersion(int16_t& major, int16_t& minor) const;

    int16_t MajorVersion() const { return major_; }
    int16_t MinorVersion() const { return minor_; }
    void SetVersion(int16_t major, int16_t minor) {
        major_ = major;
        minor_ = minor;
    }
    // True when the stored version is at least major.minor.
    bool VersionAtLeast(int16_t major, int16_t minor) const {
        return major_ > major || (major_ == major && minor_ >= minor);
    }

    // The header, then Read; a stream that ends inside the header gives a failure.
    UT_TypedError ReadVersioned(coll::BinaryInStream& in);
    // Sets the version fields to the current version, writes them, then Write.
    UT_TypedError WriteVersioned(coll::BinaryOutStream& out, bool inPlace = false);

private:
    int16_t major_ = 0;
    int16_t minor_ = 0;
};

} // namespace textstore
