#pragma once

// Stored forms spelt by hand, to compare with what an object writes.

#include "Collections/MemoryStreamBuf.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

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

} // namespace test_support
