/*
 * Stores an id followed by a name, and reads both into locals first, so a stream that fails midway
 * leaves the reference as it was.
 */
#include "Book/Items/IdNameRef.h"

#include "Book/BookStreamStatus.h"
#include "Utility/UT_StreamHelpers.h"

UT_TypedError IdNameRef::Read(coll::BinaryInStream& in) {
    int32_t id = 0;
    std::string name;
    in.Get(id);
    ReadString(in, name);
    if (!in.Good()) {
        return BookStreamStatus(in);
    }
    id_ = id;
    name_ = std::move(name);
    return UT_TypedError::Ok();
}

UT_TypedError IdNameRef::Write(coll::BinaryOutStream& out, bool) {
    out.Put(id_);
    WriteString(out, name_);
    return BookStreamStatus(out);
}
