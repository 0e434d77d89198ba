/*
 * Writes a persistent object to bytes and reads one back through memory streams, reporting failed
 * expectations to the running test.
 */
#include "StoredFormTesting/StoredBytes.h"

#include "Collections/MemoryStreamBuf.h"
#include "PersistentStorage/Persistent.h"

#include <gtest/gtest.h>

namespace test_support {

std::string StoredBytes(Persistent& object) {
    coll::MemoryBinaryStream out;
    EXPECT_TRUE(object.WriteVersioned(out).IsOk());
    EXPECT_TRUE(out.Good());
    return out.Data();
}

UT_TypedError ReadStoredBytes(std::string_view bytes, Persistent& object) {
    coll::MemoryBinaryStream in(bytes);
    const UT_TypedError status = object.ReadVersioned(in);
    // Only a successful read must have used up all the bytes; a failed one may stop anywhere, and
    // its status goes to the caller.
    if (status.IsOk()) {
        EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
    }
    return status;
}

} // namespace test_support
