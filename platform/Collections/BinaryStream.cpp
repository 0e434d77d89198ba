/*
 * Moves raw bytes and counted strings between memory and a std::streambuf, noting failures in the
 * stream's state. Bulk reads all end in ReadUpTo(), which ReadBytes() turns into all or nothing.
 * Once a state bit is set, reads and writes move nothing until the state is cleared.
 */
#include "Collections/BinaryStream.h"

#include <algorithm>

namespace coll {

namespace {
constexpr size_t skipChunk = 4096;
} // namespace

bool BinaryInStream::ReadBytes(void* data, size_t size) {
    // Good() decides when size is 0: a failed stream also reads 0 bytes, which would otherwise
    // count as success.
    return ReadUpTo(data, size) == size && Good();
}

size_t BinaryInStream::ReadUpTo(void* data, size_t size) {
    if (!Good()) {
        SetState(FailBit);
        return 0;
    }
    if (size == 0) {
        return 0;
    }
    const auto got = Buffer()->sgetn(static_cast<char*>(data), static_cast<std::streamsize>(size));
    if (got < 0 || static_cast<size_t>(got) != size) {
        SetState(EofBit | FailBit);
        return got < 0 ? 0 : static_cast<size_t>(got);
    }
    return size;
}

bool BinaryInStream::SkipBytes(size_t size) {
    char scratch[skipChunk];
    while (size > 0) {
        const size_t n = std::min(size, skipChunk);
        if (!ReadBytes(scratch, n)) {
            return false;
        }
        size -= n;
    }
    return true;
}

BinaryInStream& BinaryInStream::GetString(std::string& out, size_t maxBytes) {
    out.clear();
    uint32_t count = 0;
    if (!Get(count).Good()) {
        return *this;
    }
    // Read in chunks so that a forged count costs no more memory than the bytes really present;
    // running out of bytes fails the stream.
    const size_t kept = std::min<size_t>(count, maxBytes);
    char chunk[skipChunk];
    for (size_t done = 0; done < kept;) {
        const size_t n = std::min(kept - done, skipChunk);
        if (!ReadBytes(chunk, n)) {
            out.clear();
            return *this;
        }
        out.append(chunk, n);
        done += n;
    }
    // With a count of 10 and maxBytes 4, the other 6 bytes are dropped here, so the next read
    // starts just after the string.
    if (!SkipBytes(count - kept)) {
        out.clear();
    }
    return *this;
}

BinaryOutStream& BinaryOutStream::PutString(std::string_view text) {
    // Tested before anything is written, so the cast below cannot cut the count short.
    if (text.size() > std::numeric_limits<uint32_t>::max()) {
        SetState(FailBit);
        return *this;
    }
    Put(static_cast<uint32_t>(text.size()));
    // If the count could not be written, the state is no longer good and this writes nothing.
    WriteBytes(text.data(), text.size());
    return *this;
}

bool BinaryOutStream::WriteBytes(const void* data, size_t size) {
    if (!Good()) {
        SetState(FailBit);
        return false;
    }
    if (size == 0) {
        return true;
    }
    const auto put =
        Buffer()->sputn(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (put < 0 || static_cast<size_t>(put) != size) {
        SetState(BadBit);
        return false;
    }
    return true;
}

BinaryOutStream& BinaryOutStream::Flush() {
    // Only the buffer is tested, not Good(), so output is still synced after an earlier failure.
    if (Buffer() == nullptr) {
        SetState(BadBit);
        return *this;
    }
    if (Buffer()->pubsync() == -1) {
        SetState(BadBit);
    }
    return *this;
}

} // namespace coll
