#pragma once

#include "Collections/BinaryStream.h"

#include <cstddef>
#include <limits>
#include <streambuf>
#include <string>
#include <string_view>

namespace coll {

// A growable in-memory byte source and sink. Writes append at the end; reads start at the front
// and see everything written so far.
class MemoryStreamBuf : public std::streambuf {
public:
    MemoryStreamBuf() = default;
    explicit MemoryStreamBuf(std::string_view bytes) : data_(bytes) { ResetGetArea(0); }

    const std::string& Data() const { return data_; }
    // Replaces the contents; reading starts again at the front.
    void SetData(std::string_view bytes);
    size_t ReadPosition() const { return static_cast<size_t>(gptr() - eback()); }

    // The sink refuses bytes past this total size (for tests of failing output).
    void SetWriteLimit(size_t limit) { writeLimit_ = limit; }
    // Every following sync fails (for tests of a failing flush).
    void SetSyncFails(bool fails) { syncFails_ = fails; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type underflow() override;
    std::streamsize showmanyc() override;
    int sync() override { return syncFails_ ? -1 : 0; }

private:
    void ResetGetArea(size_t readPos);

    std::string data_;
    size_t writeLimit_ = std::numeric_limits<size_t>::max();
    bool syncFails_ = false;
};

// A binary stream over its own memory buffer.
class MemoryBinaryStream : public BinaryStream {
public:
    MemoryBinaryStream() : BinaryStreamState(&buf_), BinaryStream(&buf_) {}
    explicit MemoryBinaryStream(std::string_view bytes)
        : BinaryStreamState(&buf_), BinaryStream(&buf_), buf_(bytes) {}

    MemoryStreamBuf& Buf() { return buf_; }
    const std::string& Data() const { return buf_.Data(); }

private:
    MemoryStreamBuf buf_;
};

} // namespace coll
