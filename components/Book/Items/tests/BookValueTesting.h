#pragma once

#include "Collections/MemoryStreamBuf.h"
#include "PersistentStorage/Persistent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

// Expected stored bytes, spelt field by field with explicit widths.
class ExpectedBytes {
public:
    template <class T>
    ExpectedBytes& Add(T value) {
        out_.Put(value);
        return *this;
    }
    ExpectedBytes& Raw(std::string_view bytes) {
        out_.WriteBytes(bytes.data(), bytes.size());
        return *this;
    }
    ExpectedBytes& Version(int16_t major, int16_t minor) { return Add(major).Add(minor); }
    const std::string& Bytes() const { return out_.Data(); }

private:
    coll::MemoryBinaryStream out_;
};

// The bytes of an object written with its version words.
inline std::string VersionedBytes(Persistent& object) {
    coll::MemoryBinaryStream out;
    EXPECT_TRUE(object.WriteVersioned(out).IsOk());
    return out.Data();
}

// Reads `bytes` (with version words) into `object`; a successful read must use them up.
inline UT_TypedError ReadVersionedFrom(std::string_view bytes, Persistent& object) {
    coll::MemoryBinaryStream in(bytes);
    const UT_TypedError status = object.ReadVersioned(in);
    if (status.IsOk()) {
        EXPECT_EQ(in.Buf().ReadPosition(), bytes.size());
    }
    return status;
}
