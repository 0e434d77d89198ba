#pragma once

#include "Collections/MemoryStreamBuf.h"
#include "PersistentStorage/Persistent.h"
#include "StoredFormTesting/RecordBytes.h"
#include "StoredFormTesting/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

// Stored forms spelt by hand, written and read back whole.
using test_support::ReadStoredBytes;
using test_support::RecordBytes;
using test_support::StoredBytes;
