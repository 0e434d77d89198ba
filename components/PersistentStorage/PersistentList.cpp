/*
 * Reads and writes a list as a count followed by its elements.
 */
#include "PersistentStorage/PersistentList.h"

UT_TypedError PersistentList::Read(coll::BinaryInStream& in) {
    uint32_t count = 0;
    in.Get(count);
    BeginRead();
    UT_TypedError status(0);
    for (uint32_t i = 0; i < count && status.IsOk() && in.Good(); ++i) {
        status = ReadOneElement(in);
    }
    // An element's own error takes precedence; a stream already bad after the count reads no
    // elements and ends here.
    if (status.IsOk() && !in.Good()) {
        status = PersistentStorageError(PersistentStorageError::StreamFailed);
    }
    return status;
}

UT_TypedError PersistentList::Write(coll::BinaryOutStream& out, bool inPlace) {
    out.Put(static_cast<uint32_t>(Count()));
    return WriteAllElements(out, inPlace);
}
