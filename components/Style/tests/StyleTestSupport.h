#pragma once

#include "Collections/MemoryStreamBuf.h"
#include "PersistentStorage/Persistent.h"
#include "StoredFormTesting/StoredBytes.h"

#include <gtest/gtest.h>

#include <string>

using test_support::StoredBytes;

// Reads `bytes` (with version words) into `object`; the stream must be used up exactly.
template <class T>
void ReadBack(const std::string& bytes, T& object) {
    ASSERT_TRUE(test_support::ReadStoredBytes(bytes, object).IsOk());
}
