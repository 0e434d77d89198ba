/*
 * Streams the two integers as first, then second; a failed read leaves the pair as it was.
 */
#include "Style/IntPair.h"

#include "Collections/BinaryStream.h"

UT_TypedError IntPair::Read(coll::BinaryInStream& in) {
    int32_t first = 0;
    int32_t second = 0;
    in.Get(first).Get(second);
    if (in.Good()) {
        Set(first, second);
    }
    return UT_TypedError::Ok();
}

UT_TypedError IntPair::Write(coll::BinaryOutStream& out, bool) {
    out.Put(first_).Put(second_);
    return UT_TypedError::Ok();
}
