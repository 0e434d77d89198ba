#pragma once

// Stored records spelt by hand, to read in or to compare with what an object writes.

#include "Collections/MemoryStreamBuf.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace test_support {

// A record built field by field with explicit widths, as the binary streams write them.
class RecordBytes {
public:
    template <class T>
    RecordBytes& Put(T value) {
        out_.Put(value);
        return *this;
    }
    // A string in its stored form: its byte count, then the bytes.
    RecordBytes& Text(std::string_view text) {
        out_.PutString(text);
        return *this;
    }
    RecordBytes& Raw(std::string_view bytes) {
        (void)out_.WriteBytes(bytes.data(), bytes.size());
        return *this;
    }
    RecordBytes& Version(int16_t major, int16_t minor) { return Put(major).Put(minor); }
    const std::string& Data() const { return out_.Data(); }

private:
    coll::MemoryBinaryStream out_;
};

} // namespace test_support
