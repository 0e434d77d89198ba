/*
 * Stores a palette entry as its name followed by row, column and shared; Read must take the fields
 * in the order Write puts them.
 */
#include "Graphic/ColourEntry.h"

#include "Collections/BinaryStream.h"
#include "Utility/UT_StreamHelpers.h"

UT_TypedError ColourEntry::Read(coll::BinaryInStream& in) {
    ReadString(in, name);
    in.Get(row);
    in.Get(column);
    in.Get(shared);
    return UT_TypedError::Ok();
}

UT_TypedError ColourEntry::Write(coll::BinaryOutStream& out, bool) {
    WriteString(out, name);
    out.Put(row);
    out.Put(column);
    out.Put(shared);
    return UT_TypedError::Ok();
}
