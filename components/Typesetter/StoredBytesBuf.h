#pragma once

#include <algorithm>
#include <cstring>
#include <ios>
#include <streambuf>

// Stream buffers over stored bytes already in memory, for the readers of typeset lines.

// Reads bytes in memory in place.
class BytesBuf final : public std::streambuf {
public:
    BytesBuf(const unsigned char* bytes, size_t size) {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes));
        setg(begin, begin, begin + size);
    }
};

// The bytes taken from a stream already, then the rest of that stream, never reading ahead of
// what is asked: what turned out to need reading as a stream is read from it as from the stream
// itself.
class PrefixThenRestBuf final : public std::streambuf {
public:
    PrefixThenRestBuf(const unsigned char* bytes, size_t size, std::streambuf& rest) : rest_(rest) {
        char* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes));
        setg(begin, begin, begin + size);
    }

protected:
    int_type underflow() override { return rest_.sgetc(); }
    int_type uflow() override { return rest_.sbumpc(); }
    std::streamsize xsgetn(char* out, std::streamsize count) override {
        const std::streamsize here = std::min<std::streamsize>(count, egptr() - gptr());
        std::memcpy(out, gptr(), static_cast<size_t>(here));
        gbump(static_cast<int>(here));
        return here + (here < count ? rest_.sgetn(out + here, count - here) : 0);
    }

private:
    std::streambuf& rest_;
};
