#pragma once

#include "Collections/MemoryStreamBuf.h"
#include "PersistentStorage/Persistent.h"

#include <gtest/gtest.h>

#include <string>

// The bytes of an object written with its version words.
inline std::string StoredBytes(Persistent& object) {
    coll::MemoryBinaryStream out;
    EXPECT_TRUE(object.WriteVersioned(out).IsOk());
    return out.Data();
}

// Reads `bytes` (with version words) into `object`; the stream must be used up exactly.
template <class T>
void ReadBack(const std::string& bytes, T& object) {
    coll::MemoryBinaryStream in(bytes);
    ASSERT_TRUE(object.ReadVersioned(in).IsOk());
    EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
}
