/*
 * Buffers the reads and writes of one compound-file stream behind the std::streambuf hooks. A null
 * put area marks reading: the first write then enters overflow, which gives unread input back to
 * the stream and sets up the put area, and the next refill enters underflow, which writes pending
 * output and takes the put area away again. Both areas start in buffer_ and move to writeBehind_
 * and readAhead_ when a run is long. The result of a failed stream call is kept in lastFailure_.
 */
#include "FileStorage/StorageStreamBuf.h"

#include <algorithm>
#include <cstring>
#include <span>

StorageStreamBuf::StorageStreamBuf(size_t size) {
    // A size of 10 becomes 12, which gives 9 bytes for output and 3 for reading ahead; the least
    // size, 8, gives 6 and 2, so neither area is empty.
    size = size < 8 ? 8 : (size + 3) / 4 * 4;
    buffer_.resize(size);
    putSize_ = size / 4 * 3;
    setp(nullptr, nullptr);
    EmptyGetArea();
}

// The result of this last synchronising is dropped, so a caller that needs to know whether its
// output arrived calls FlushOutput before.
StorageStreamBuf::~StorageStreamBuf() {
    (void)sync();
}

int StorageStreamBuf::Open(const std::shared_ptr<CfStorage>& storage, std::u16string_view name,
                           uint32_t flags, bool create) {
    if (stream_ != nullptr || storage == nullptr) {
        return -1;
    }
    std::shared_ptr<CfStream> stream;
    const CfResult result = create ? storage->CreateStream(name, flags, stream)
                                   : storage->OpenStream(name, flags, stream);
    if (result != CfResult::Ok) {
        lastFailure_ = result;
        return -1;
    }
    return Attach(std::move(stream));
}

int StorageStreamBuf::Attach(std::shared_ptr<CfStream> stream) {
    if (stream_ != nullptr || stream == nullptr) {
        return -1;
    }
    stream_ = std::move(stream);
    setp(nullptr, nullptr);
    EmptyGetArea();
    return 0;
}

void StorageStreamBuf::ResetPutArea() {
    if (writeBehind_ != nullptr) {
        setp(writeBehind_.get(), writeBehind_.get() + writeBehindSize_);
    } else {
        setp(buffer_.data(), buffer_.data() + putSize_);
    }
}

void StorageStreamBuf::GrowPutArea() {
    const auto size = static_cast<size_t>(epptr() - pbase());
    // Growing replaces the memory that pptr() points into, so it is done only with nothing
    // pending. From the default size the area goes from 6144 bytes to 12288 and on by doubling,
    // the last step being cut to kMostWriteBehind.
    if (size >= kMostWriteBehind || pptr() != pbase()) {
        return;
    }
    writeBehindSize_ = std::min(kMostWriteBehind, 2 * size);
    writeBehind_ = std::make_unique_for_overwrite<char[]>(writeBehindSize_);
    ResetPutArea();
}

void StorageStreamBuf::EmptyGetArea() {
    char* end = buffer_.data() + buffer_.size();
    // With all three pointers at the end nothing counts as unread, and the next read enters
    // underflow.
    setg(end, end, end);
}

int StorageStreamBuf::DropInput() {
    if (stream_ == nullptr) {
        return -1;
    }
    // The stream stands after everything read ahead. With 100 bytes unread it has to go back by
    // 100 to stand where the reader does.
    const auto unread = static_cast<int64_t>(egptr() - gptr());
    EmptyGetArea();
    // Reading starts small again after a switch to writing.
    nextReadAhead_ = 0;
    readAhead_ = {};
    if (unread > 0) {
        uint64_t position = 0;
        if (const CfResult r = stream_->Seek(-unread, CfSeek::Current, position);
            r != CfResult::Ok) {
            lastFailure_ = r;
            return -1;
        }
    }
    return 0;
}

std::shared_ptr<const CfStreamImage> StorageStreamBuf::FileImage(uint64_t& offset) {
    if (stream_ == nullptr || pptr() != pbase()) {
        return nullptr;
    }
    if (fileImage_ == nullptr) {
        fileImage_ = stream_->FileImage();
    }
    // The unread bytes are taken off the stream's position: at 2048 with 500 unread, the next byte
    // lies at 1548.
    offset = stream_->Position() - static_cast<uint64_t>(egptr() - gptr());
    return fileImage_;
}

int StorageStreamBuf::FlushOutput() {
    if (stream_ == nullptr) {
        return -1;
    }
    const auto pending = static_cast<size_t>(pptr() - pbase());
    if (pending == 0) {
        return 0;
    }
    size_t written = 0;
    const CfResult r = stream_->Write(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(pbase()), pending), written);
    if (written > 0 && written < pending) {
        // Keep only what did not get through.
        std::memmove(pbase(), pbase() + written, pending - written);
    }
    if (r != CfResult::Ok || written != pending) {
        // A short write that reports no error still counts as a failure.
        lastFailure_ = r != CfResult::Ok ? r : CfResult::WriteFault;
        // This puts pptr() back at the start, and pbump then passes over the bytes kept: when 40
        // of 100 got through, the other 60 wait at the front for the next attempt.
        ResetPutArea();
        pbump(static_cast<int>(pending - written));
        return -1;
    }
    ResetPutArea();
    return 0;
}

StorageStreamBuf::int_type StorageStreamBuf::overflow(int_type ch) {
    if (stream_ == nullptr) {
        return traits_type::eof();
    }
    if (pbase() == nullptr) {
        // Switching from reading: output goes where the reader stands, not after what was
        // read ahead.
        if (DropInput() != 0) {
            return traits_type::eof();
        }
        ResetPutArea();
    } else if (const bool full = pptr() == epptr(); FlushOutput() != 0) {
        return traits_type::eof();
    } else if (full) {
        // The value of full was taken before the flush reset the pointers, so an area handed over
        // partly filled does not grow.
        GrowPutArea();
    }
    // With eof there is no character to store; not_eof gives a value that does not read as a
    // failure.
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        return traits_type::not_eof(ch);
    }
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return traits_type::to_int_type(traits_type::to_char_type(ch));
}

StorageStreamBuf::int_type StorageStreamBuf::underflow() {
    if (stream_ == nullptr) {
        return traits_type::eof();
    }
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    // Switching from writing: the output waiting comes before anything read after it, and
    // the next write comes back through overflow.
    if (pptr() != pbase() && FlushOutput() != 0) {
        return traits_type::eof();
    }
    setp(nullptr, nullptr);
    char* start = buffer_.data() + putSize_;
    size_t room = buffer_.size() - putSize_;
    // At first nextReadAhead_ is 0 and the buffer's quarter is used, 2048 bytes by default; the
    // following refills ask for 4096, 8192 and so on.
    if (nextReadAhead_ > room) {
        readAhead_.resize(nextReadAhead_);
        start = readAhead_.data();
        room = readAhead_.size();
    }
    // The inner max keeps a quarter that is already larger than kMostReadAhead at its own size.
    nextReadAhead_ = std::min(2 * room, std::max(kMostReadAhead, room));
    size_t read = 0;
    const CfResult r =
        stream_->Read(std::span<uint8_t>(reinterpret_cast<uint8_t*>(start), room), read);
    if (r != CfResult::Ok || read == 0) {
        if (r != CfResult::Ok) {
            lastFailure_ = r;
        }
        EmptyGetArea();
        return traits_type::eof();
    }
    setg(start, start, start + read);
    return traits_type::to_int_type(*start);
}

StorageStreamBuf::pos_type StorageStreamBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                     std::ios_base::openmode which) {
    const pos_type failed(off_type(-1));
    if (stream_ == nullptr || dir != std::ios_base::cur || (which & std::ios_base::out) != 0 ||
        (which & std::ios_base::in) == 0 || pptr() != pbase()) {
        return failed;
    }
    const auto ahead = static_cast<off_type>(egptr() - gptr());
    const auto here = static_cast<off_type>(stream_->Position()) - ahead;
    // Refuses a target before the start: at position 100, -101 fails and -100 reaches 0.
    if (off < -here) {
        return failed;
    }
    // An offset of 0, as tellg gives, ends here and keeps the bytes read ahead. A move backwards
    // goes to the stream.
    if (off >= 0 && off <= ahead) {
        gbump(static_cast<int>(off));
        return pos_type(here + off);
    }
    EmptyGetArea();
    uint64_t position = 0;
    if (const CfResult r = stream_->Seek(here + off, CfSeek::Set, position); r != CfResult::Ok) {
        lastFailure_ = r;
        return failed;
    }
    return pos_type(static_cast<off_type>(position));
}

// Afterwards the stream itself stands where the reader or writer does. With no stream attached the
// answer is -1.
int StorageStreamBuf::sync() {
    if (FlushOutput() != 0) {
        return -1;
    }
    return DropInput();
}
