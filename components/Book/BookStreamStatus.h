#pragma once

#include "Collections/BinaryStream.h"
#include "PersistentStorage/PersistentStorageError.h"
#include "Utility/UT_TypedError.h"

// The status of a stored value's read or write: success only while the stream is good, so that
// a value never reports success after its stream failed.
[[nodiscard]] inline UT_TypedError BookStreamStatus(const coll::BinaryStreamState& stream) {
    return stream.Good() ? UT_TypedError::Ok()
                         : PersistentStorageError(PersistentStorageError::StreamFailed);
}
