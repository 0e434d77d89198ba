/*
 * Holds the bytes in one string and points the streambuf's get area straight into it, so a read
 * copies nothing and underflow() never has to refill. Whatever changes the string must set the get
 * area again through ResetGetArea().
 */
#include "Collections/MemoryStreamBuf.h"

#include <algorithm>

namespace coll {

void MemoryStreamBuf::SetData(std::string_view bytes) {
    data_.assign(bytes);
    ResetGetArea(0);
}

void MemoryStreamBuf::ResetGetArea(size_t readPos) {
    char* base = data_.data();
    setg(base, base + readPos, base + data_.size());
}

MemoryStreamBuf::int_type MemoryStreamBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        return traits_type::not_eof(ch);
    }
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? traits_type::to_int_type(c) : traits_type::eof();
}

std::streamsize MemoryStreamBuf::xsputn(const char* s, std::streamsize n) {
    // With 4 bytes held and a limit of 6, a 4-byte write stores 2 and returns 2.
    const size_t room = data_.size() < writeLimit_ ? writeLimit_ - data_.size() : 0;
    const size_t taken = std::min(static_cast<size_t>(n), room);
    // Taken before the append, which may move the bytes and leave the old pointers dangling.
    const size_t readPos = eback() != nullptr ? ReadPosition() : 0;
    data_.append(s, taken);
    ResetGetArea(readPos);
    return static_cast<std::streamsize>(taken);
}

MemoryStreamBuf::int_type MemoryStreamBuf::underflow() {
    if (gptr() != nullptr && gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    return traits_type::eof();
}

std::streamsize MemoryStreamBuf::showmanyc() {
    const std::streamsize left = egptr() - gptr();
    return left > 0 ? left : -1;
}

} // namespace coll
