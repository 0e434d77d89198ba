#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <streambuf>
#include <string>
#include <string_view>
#include <type_traits>

// Typed binary streams over a std::streambuf. See Collections/Collections.h for the stored
// forms and the meaning of the state bits.

namespace coll {

// Every arithmetic kind has a fixed binary form of sizeof(T) bytes.
template <class T>
concept BinaryValue = std::is_arithmetic_v<T>;

namespace detail {

template <class T>
using UnsignedOfSize =
    std::conditional_t<sizeof(T) == 1, uint8_t,
                       std::conditional_t<sizeof(T) == 2, uint16_t,
                                          std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

// Stores `value` little-endian into `out` (sizeof(T) bytes).
template <BinaryValue T>
void EncodeLittleEndian(T value, unsigned char* out) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    using U = UnsignedOfSize<T>;
    U bits;
    if constexpr (std::is_same_v<T, bool>) {
        bits = value ? 1 : 0;
    } else {
        bits = std::bit_cast<U>(value);
    }
    for (size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

template <BinaryValue T>
T DecodeLittleEndian(const unsigned char* in) {
    using U = UnsignedOfSize<T>;
    U bits = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // One load: the compiler leaves the loop below a byte at a time (every stored number of
        // a book is read through here, 2.7 million letter places in a long one).
        std::memcpy(&bits, in, sizeof(U));
    } else {
        for (size_t i = 0; i < sizeof(T); ++i) {
            bits = static_cast<U>(bits | (static_cast<U>(in[i]) << (8 * i)));
        }
    }
    if constexpr (std::is_same_v<T, bool>) {
        return bits != 0;
    } else {
        return std::bit_cast<T>(bits);
    }
}

} // namespace detail

class BinaryStreamState {
public:
    enum : unsigned { GoodBit = 0, EofBit = 1, FailBit = 2, BadBit = 4 };

    virtual ~BinaryStreamState() = default;
    BinaryStreamState(const BinaryStreamState&) = delete;
    BinaryStreamState& operator=(const BinaryStreamState&) = delete;

    bool Eof() const { return (state_ & EofBit) != 0; }
    bool Fail() const { return (state_ & (FailBit | BadBit)) != 0; }
    bool Bad() const { return (state_ & BadBit) != 0; }
    bool Good() const { return state_ == GoodBit; }
    unsigned State() const { return state_; }
    // Sets the state word to exactly `state`; a stream without a byte source stays bad.
    void Clear(unsigned state = GoodBit) { state_ = buf_ != nullptr ? state : state | BadBit; }
    void SetState(unsigned bits) { Clear(state_ | bits); }
    explicit operator bool() const { return !Fail(); }

    std::streambuf* Buffer() const { return buf_; }
    // Attaches a new byte source (not owned) and resets the state: good with a source, bad
    // without one.
    void SetBuffer(std::streambuf* buf) {
        buf_ = buf;
        Clear();
    }

protected:
    explicit BinaryStreamState(std::streambuf* buf = nullptr) { SetBuffer(buf); }

private:
    std::streambuf* buf_ = nullptr;
    unsigned state_ = BadBit;
};

class BinaryInStream : public virtual BinaryStreamState {
public:
    static constexpr size_t NoLimit = std::numeric_limits<size_t>::max();

    explicit BinaryInStream(std::streambuf* buf = nullptr) : BinaryStreamState(buf) {}

    // One value; on failure the value becomes zero.
    template <BinaryValue T>
    BinaryInStream& Get(T& value) {
        unsigned char bytes[sizeof(T)];
        value = ReadSmall(bytes, sizeof(T)) ? detail::DecodeLittleEndian<T>(bytes) : T{};
        return *this;
    }

    // `count` values with no count stored; values not read become zero.
    template <BinaryValue T>
    BinaryInStream& Get(T* values, size_t count) {
        constexpr size_t chunkValues = 512;
        unsigned char bytes[chunkValues * sizeof(T)];
        size_t done = 0;
        while (done < count && Good()) {
            const size_t n = count - done < chunkValues ? count - done : chunkValues;
            if (!ReadBytes(bytes, n * sizeof(T))) {
                break;
            }
            for (size_t i = 0; i < n; ++i) {
                values[done + i] = detail::DecodeLittleEndian<T>(bytes + i * sizeof(T));
            }
            done += n;
        }
        for (size_t i = done; i < count; ++i) {
            values[i] = T{};
        }
        if (done < count) {
            SetState(FailBit);
        }
        return *this;
    }

    // A string in its stored form, keeping at most `maxBytes` bytes of it; the rest of a longer
    // string is skipped. On failure `out` is empty.
    BinaryInStream& GetString(std::string& out, size_t maxBytes = NoLimit);

    // The raw bytes of `size` bytes; false (with EofBit|FailBit) when fewer are there.
    bool ReadBytes(void* data, size_t size);
    // As ReadBytes, but keeps the bytes there were when fewer than `size`: how many it read.
    size_t ReadUpTo(void* data, size_t size);
    // Reads and drops `size` bytes.
    bool SkipBytes(size_t size);

    template <BinaryValue T>
    BinaryInStream& operator>>(T& value) {
        return Get(value);
    }
    BinaryInStream& operator>>(std::string& value) { return GetString(value); }

private:
    // ReadBytes for a single value: byte by byte from the buffer's read-ahead, in line. Books
    // are read a value at a time (every character of a story's text one byte after another),
    // and a call into the buffer's generic bulk copy for each costs more than the value.
    bool ReadSmall(unsigned char* data, size_t size) {
        if (!Good()) {
            SetState(FailBit);
            return false;
        }
        std::streambuf* const buf = Buffer();
        for (size_t i = 0; i < size; ++i) {
            const auto c = buf->sbumpc();
            if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof())) {
                SetState(EofBit | FailBit);
                return false;
            }
            data[i] = static_cast<unsigned char>(std::char_traits<char>::to_char_type(c));
        }
        return true;
    }
};

class BinaryOutStream : public virtual BinaryStreamState {
public:
    explicit BinaryOutStream(std::streambuf* buf = nullptr) : BinaryStreamState(buf) {}

    template <BinaryValue T>
    BinaryOutStream& Put(T value) {
        unsigned char bytes[sizeof(T)];
        detail::EncodeLittleEndian(value, bytes);
        WriteSmall(bytes, sizeof(T));
        return *this;
    }

    template <BinaryValue T>
    BinaryOutStream& Put(const T* values, size_t count) {
        constexpr size_t chunkValues = 512;
        unsigned char bytes[chunkValues * sizeof(T)];
        for (size_t done = 0; done < count && Good();) {
            const size_t n = count - done < chunkValues ? count - done : chunkValues;
            for (size_t i = 0; i < n; ++i) {
                detail::EncodeLittleEndian(values[done + i], bytes + i * sizeof(T));
            }
            WriteBytes(bytes, n * sizeof(T));
            done += n;
        }
        return *this;
    }

    // The stored string form; a string too long for a 32-bit count is not written (FailBit).
    BinaryOutStream& PutString(std::string_view text);

    // Writes the raw bytes; a sink that refuses them sets BadBit.
    bool WriteBytes(const void* data, size_t size);
    // Hands pending output to the sink's final destination; a failure sets BadBit.
    BinaryOutStream& Flush();

    template <BinaryValue T>
    BinaryOutStream& operator<<(T value) {
        return Put(value);
    }
    BinaryOutStream& operator<<(const char* text) { return PutString(text); }
    BinaryOutStream& operator<<(std::string_view text) { return PutString(text); }
    BinaryOutStream& operator<<(const std::string& text) { return PutString(text); }

private:
    // WriteBytes for a single value: byte by byte into the buffer's room, in line, as books are
    // written a value at a time.
    bool WriteSmall(const unsigned char* data, size_t size) {
        if (!Good()) {
            SetState(FailBit);
            return false;
        }
        std::streambuf* const buf = Buffer();
        for (size_t i = 0; i < size; ++i) {
            const char c = static_cast<char>(data[i]);
            if (std::char_traits<char>::eq_int_type(buf->sputc(c), std::char_traits<char>::eof())) {
                SetState(BadBit);
                return false;
            }
        }
        return true;
    }
};

// Both directions over one state and one byte source. Switching between writing and reading
// needs Flush() in between when the source keeps separate read and write buffers.
class BinaryStream : public BinaryInStream, public BinaryOutStream {
public:
    explicit BinaryStream(std::streambuf* buf = nullptr)
        : BinaryStreamState(buf), BinaryInStream(buf), BinaryOutStream(buf) {}

    using BinaryInStream::operator>>;
    using BinaryOutStream::operator<<;
};

} // namespace coll
