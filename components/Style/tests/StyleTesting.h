#pragma once

#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"
#include "PersistentStorage/PersistentRef.h"
#include "Style/DefaultStyle.h"
#include "Style/StyleRegistration.h"
#include "Style/StyleTable.h"
#include "StyleTestSupport.h"
#include "StyleTesting/StyleFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace style_testing {

// Little-endian bytes of a value, as the binary streams write it.
template <class T>
std::string Bytes(T value) {
    coll::MemoryBinaryStream out;
    out.Put(value);
    return out.Data();
}
inline std::string Header(int16_t major, int16_t minor) {
    return Bytes(major) + Bytes(minor);
}
// The stream string form: the byte count (uint32), then the bytes.
inline std::string Str(const std::string& text) {
    return Bytes(static_cast<uint32_t>(text.size())) + text;
}
// A reference to no table, with its version words.
inline std::string NullTableRef() {
    VirtualRef<StyleTable> none;
    return StoredBytes(none);
}

} // namespace style_testing
