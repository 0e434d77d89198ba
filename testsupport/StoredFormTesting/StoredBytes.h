#pragma once

// The stored form of a persistent object, for tests that compare it byte by byte or read it back.

#include "Utility/UT_TypedError.h"

#include <string>
#include <string_view>

class Persistent;

namespace test_support {

// The bytes of an object written with its version words; a failed write fails the test.
std::string StoredBytes(Persistent& object);

// Reads `bytes` (with version words) into `object`; a successful read must use them all.
UT_TypedError ReadStoredBytes(std::string_view bytes, Persistent& object);

} // namespace test_support
