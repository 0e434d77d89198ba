#include "CompoundFile/CfSpill.h"

#include "CompoundFile/CfFile.h"
#include "CompoundFile/CfTesting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace cf {
namespace {

uint64_t gSpillFrom = kSpillFrom;
bool gRefuseUnnamedFiles = false;

} // namespace

namespace testing {

void SpillStreamsFrom(uint64_t size) {
    gSpillFrom = size == 0 ? kSpillFrom : size;
}

void RefuseUnnamedFiles(bool refuse) {
    gRefuseUnnamedFiles = refuse;
}

} // namespace testing

uint64_t SpillThreshold() {
    return gSpillFrom;
}

CfResult SpillFile::Make(const std::string& folder, const std::string& temporaryName,
                         const StreamBytes& contents, std::shared_ptr<SpillFile>& out) {
    int fd =
        gRefuseUnnamedFiles ? -1 : ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // A save names the file through /proc, as the system links a file without a name only so.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const bool linkable = fd >= 0 && ::access(self.c_str(), F_OK) == 0;
    if (fd < 0) {
        std::string name = temporaryName;
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            return ResultFromErrno(errno);
        }
        ::unlink(name.c_str());
    }
    auto* made = new (std::nothrow) SpillFile(fd, linkable);
    if (made == nullptr) {
        ::close(fd);
        return CfResult::InsufficientMemory;
    }
    std::shared_ptr<SpillFile> spill(made); // closes the file should this throw
    std::vector<std::span<const uint8_t>> pieces;
    contents.AppendPieces(pieces);
    uint64_t at = 0;
    for (const auto& piece : pieces) {
        if (const CfResult r = spill->Write(at, piece); r != CfResult::Ok) {
            return r;
        }
        at += piece.size();
    }
    out = std::move(spill);
    return CfResult::Ok;
}

SpillFile::SpillFile(int fd, bool linkable)
    : fd_(fd), linkable_(linkable), sync_(fd),
      writer_(
          [this](std::span<const uint8_t> bytes, uint64_t at) { return WritePiece(bytes, at); }) {}

SpillFile::~SpillFile() {
    (void)writer_.Release();
    (void)sync_.Stop();
    ::close(fd_);
}

namespace {

// Writes the pieces whole at `at`, over short writes; gives 0 or an errno value.
int WriteAllAt(int fd, std::span<iovec> iov, uint64_t at) {
    size_t first = 0;
    while (first < iov.size()) {
        const ssize_t n = ::pwritev(fd, &iov[first], static_cast<int>(iov.size() - first),
                                    static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        at += static_cast<uint64_t>(n);
        for (auto left = static_cast<size_t>(n); left > 0;) {
            const size_t step = std::min(left, iov[first].iov_len);
            iov[first].iov_base = static_cast<uint8_t*>(iov[first].iov_base) + step;
            iov[first].iov_len -= step;
            left -= step;
            if (iov[first].iov_len == 0) {
                ++first;
            }
        }
        while (first < iov.size() && iov[first].iov_len == 0) {
            ++first;
        }
    }
    return 0;
}

// Reads `into` whole from `at`; gives 0 or an errno value (EIO for a file that ends first).
int ReadAllAt(int fd, std::span<uint8_t> into, uint64_t at) {
    for (size_t done = 0; done < into.size();) {
        const ssize_t n =
            ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

CfResult WriteResult(int error) {
    return error == EIO ? CfResult::WriteFault : ResultFromErrno(error);
}

} // namespace

CfResult SpillFile::Read(uint64_t at, std::span<uint8_t> into, size_t& read) {
    read = 0;
    if (at >= size_) {
        return CfResult::Ok;
    }
    if (const CfResult r = Flush(); r != CfResult::Ok) {
        return r;
    }
    const auto total = static_cast<size_t>(std::min<uint64_t>(into.size(), size_ - at));
    if (ReadAllAt(fd_, into.first(total), kSpillAt + at) != 0) {
        return CfResult::ReadFault;
    }
    read = total;
    return CfResult::Ok;
}

CfResult SpillFile::Write(uint64_t at, std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return CfResult::Ok;
    }
    if (at == size_) {
        return Append(bytes);
    }
    if (const CfResult r = Flush(); r != CfResult::Ok) {
        return r;
    }
    bufferKnown_ = false;
    iovec iov{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    if (const int error = WriteAllAt(fd_, std::span(&iov, 1), kSpillAt + at); error != 0) {
        // What got written past the end is not part of the stream: cut it off, so that a
        // later gap reads as zeros.
        CutToStream();
        return WriteResult(error);
    }
    size_ = std::max<uint64_t>(size_, at + bytes.size());
    return CfResult::Ok;
}

CfResult SpillFile::Append(std::span<const uint8_t> bytes) {
    if (writeError_ == 0) {
        writeError_ = writer_.Error();
    }
    if (writeError_ != 0) {
        return WriteResult(writeError_);
    }
    const uint64_t end = kSpillAt + size_;
    if (buffer_ == nullptr) {
        buffer_ = writer_.Buffer();
        if (bufferKnown_) { // the first append: the file is empty, the header still to come
            bufferAt_ = 0;
            std::memset(buffer_, 0, end);
        }
    }
    if (!bufferKnown_) {
        if (const CfResult r = Drain(); r != CfResult::Ok) {
            return r;
        }
        bufferAt_ = end / kPage * kPage;
        if (ReadAllAt(fd_, std::span(buffer_, end - bufferAt_), bufferAt_) != 0) {
            return CfResult::ReadFault;
        }
        bufferKnown_ = true;
        bufferWaiting_ = false;
    }
    while (!bytes.empty()) {
        const auto used = static_cast<size_t>(kSpillAt + size_ - bufferAt_);
        const size_t n = std::min(bytes.size(), kBufferSize - used);
        std::memcpy(buffer_ + used, bytes.data(), n);
        size_ += n;
        bytes = bytes.subspan(n);
        bufferWaiting_ = true;
        if (used + n == kBufferSize) {
            Submit();
        }
    }
    return CfResult::Ok;
}

void SpillFile::Submit() {
    const uint64_t end = kSpillAt + size_;
    writer_.Submit(buffer_, static_cast<size_t>(end - bufferAt_), bufferAt_);
    bufferWaiting_ = false;
    const uint64_t nextAt = end / kPage * kPage;
    uint8_t* next = nullptr;
    try {
        next = writer_.Buffer();
    } catch (...) {
        // The writer has the buffer now: a later append starts from the file again.
        buffer_ = nullptr;
        bufferKnown_ = false;
        throw;
    }
    // The same buffer again when the writer was done with it: the bytes may overlap.
    std::memmove(next, buffer_ + (nextAt - bufferAt_), static_cast<size_t>(end - nextAt));
    buffer_ = next;
    bufferAt_ = nextAt;
}

CfResult SpillFile::Drain() {
    if (const int error = writer_.Drain(); writeError_ == 0) {
        writeError_ = error;
    }
    return writeError_ == 0 ? CfResult::Ok : WriteResult(writeError_);
}

int SpillFile::WritePiece(std::span<const uint8_t> bytes, uint64_t at) {
    iovec iov{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    if (const int error = WriteAllAt(fd_, std::span(&iov, 1), at); error != 0) {
        return error;
    }
    Stream(at + bytes.size());
    return 0;
}

void SpillFile::Stream(uint64_t written) {
    // Twice as much at a time once the stream is long: a disk that the writer waits for is kept
    // busier by larger requests (a 200 MB stream about 5 % faster), while a shorter stream's
    // pages start for the disk sooner and leave the save's sync less.
    const uint64_t scale = written < kLongFrom ? 1 : 2;
    if (written < handedAt_ + scale * kHandEvery) {
        return;
    }
    // The disk starts on the pages as they come, a few MB at a time, so that it keeps pace with
    // the writer and little is left for the save's sync.
    ::sync_file_range(fd_, static_cast<off_t>(handedAt_), static_cast<off_t>(written - handedAt_),
                      SYNC_FILE_RANGE_WRITE);
    handedAt_ = written;
    if (handedAt_ < droppedAt_ + scale * (kKeepHanded + kDropEvery)) {
        return;
    }
    // Pages handed over a while ago are written by now (else the disk is slower than the
    // writer, which waits here for it): they leave the page cache, so that the next pages are
    // those rather than memory the system must find anew; and the file is synced behind the
    // writer, which empties the disk's own cache of them meanwhile.
    const uint64_t end = handedAt_ - scale * kKeepHanded;
    if (::sync_file_range(fd_, static_cast<off_t>(droppedAt_), static_cast<off_t>(end - droppedAt_),
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                              SYNC_FILE_RANGE_WAIT_AFTER) != 0 &&
        diskError_ == 0) {
        diskError_ = errno;
    }
    ::posix_fadvise(fd_, static_cast<off_t>(droppedAt_), static_cast<off_t>(end - droppedAt_),
                    POSIX_FADV_DONTNEED);
    droppedAt_ = end;
    sync_.Request();
}

CfResult SpillFile::HandToDisk() {
    if (const CfResult r = Flush(); r != CfResult::Ok) {
        return r;
    }
    const uint64_t end = kSpillAt + size_;
    if (end > handedAt_) {
        ::sync_file_range(fd_, static_cast<off_t>(handedAt_), static_cast<off_t>(end - handedAt_),
                          SYNC_FILE_RANGE_WRITE);
        handedAt_ = end;
    }
    return CfResult::Ok;
}

CfResult SpillFile::StopSyncing() {
    const CfResult written = Drain();
    // The buffers go back to the memory the process keeps: a stream saved in place is mostly
    // written no more. A later append reads the part of the last page back from the file.
    if (buffer_ != nullptr) {
        writer_.Return(buffer_);
        buffer_ = nullptr;
        bufferKnown_ = false;
    }
    (void)writer_.Release();
    const int error = sync_.Stop();
    if (diskError_ == 0) {
        diskError_ = error;
    }
    if (written != CfResult::Ok) {
        return written;
    }
    return diskError_ == 0 ? CfResult::Ok : WriteResult(diskError_);
}

CfResult SpillFile::Flush() {
    if (bufferWaiting_ && writeError_ == 0) {
        Submit();
    }
    return Drain();
}

CfResult SpillFile::Resize(uint64_t size) {
    if (const CfResult r = Flush(); r != CfResult::Ok) {
        return r;
    }
    bufferKnown_ = false;
    // Cut, the bytes past the new end go; grown, the file has a hole there, which reads as zeros.
    if (::ftruncate(fd_, static_cast<off_t>(kSpillAt + size)) != 0) {
        return ResultFromErrno(errno);
    }
    size_ = size;
    return CfResult::Ok;
}

void SpillFile::CutToStream() {
    if (::ftruncate(fd_, static_cast<off_t>(kSpillAt + size_)) != 0) {
        writable_ = false;
    }
}

void SpillFile::SaveFailed(bool lastTry) {
    (void)Drain();
    CutToStream();
    if (lastTry) {
        linkable_ = false;
    }
}

} // namespace cf
