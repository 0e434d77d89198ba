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

SpillFile::~SpillFile() {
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
    tailKnown_ = false;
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
    const uint64_t end = kSpillAt + size_;
    if (!tailKnown_) {
        tailAt_ = end / kPage * kPage;
        if (ReadAllAt(fd_, std::span(tail_).first(end - tailAt_), tailAt_) != 0) {
            return CfResult::ReadFault;
        }
        tailKnown_ = true;
        tailWaiting_ = false;
    }
    // Small appends wait in the object until they make a piece. Then the last page is filled
    // and goes to the file with the whole pages that follow it, written from where they lie
    // (a large append is not copied); the rest waits.
    const auto used = static_cast<size_t>(end - tailAt_);
    if (used + bytes.size() < kPiece) {
        std::memcpy(tail_.data() + used, bytes.data(), bytes.size());
        tailWaiting_ = true;
        size_ += bytes.size();
        return CfResult::Ok;
    }
    const size_t head = std::min<size_t>(bytes.size(), (kPage - used % kPage) % kPage);
    std::memcpy(tail_.data() + used, bytes.data(), head);
    const size_t whole = (bytes.size() - head) / kPage * kPage;
    std::array<iovec, 2> iov = {iovec{tail_.data(), used + head},
                                iovec{const_cast<uint8_t*>(bytes.data() + head), whole}};
    if (const int error = WriteAllAt(fd_, iov, tailAt_); error != 0) {
        CutToStream();
        return WriteResult(error);
    }
    tailAt_ += used + head + whole;
    const size_t rest = bytes.size() - head - whole;
    std::memcpy(tail_.data(), bytes.data() + head + whole, rest);
    tailWaiting_ = rest > 0;
    size_ += bytes.size();
    Stream();
    return CfResult::Ok;
}

void SpillFile::Stream() {
    // Twice as much at a time once the stream is long: a disk that the writer waits for is kept
    // busier by larger requests (a 200 MB stream about 5 % faster), while a shorter stream's
    // pages start for the disk sooner and leave the save's sync less.
    const uint64_t scale = tailAt_ < kLongFrom ? 1 : 2;
    if (tailAt_ < handedAt_ + scale * kHandEvery) {
        return;
    }
    // The disk starts on the pages as they come, a few MB at a time, so that it keeps pace with
    // the writer and little is left for the save's sync.
    ::sync_file_range(fd_, static_cast<off_t>(handedAt_), static_cast<off_t>(tailAt_ - handedAt_),
                      SYNC_FILE_RANGE_WRITE);
    handedAt_ = tailAt_;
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
    const int error = sync_.Stop();
    if (diskError_ == 0) {
        diskError_ = error;
    }
    return diskError_ == 0 ? CfResult::Ok : WriteResult(diskError_);
}

CfResult SpillFile::Flush() {
    if (!tailWaiting_) {
        return CfResult::Ok;
    }
    iovec iov{tail_.data(), static_cast<size_t>(kSpillAt + size_ - tailAt_)};
    if (const int error = WriteAllAt(fd_, std::span(&iov, 1), tailAt_); error != 0) {
        return WriteResult(error);
    }
    tailWaiting_ = false;
    return CfResult::Ok;
}

CfResult SpillFile::Resize(uint64_t size) {
    if (const CfResult r = Flush(); r != CfResult::Ok) {
        return r;
    }
    tailKnown_ = false;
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
    CutToStream();
    if (lastTry) {
        linkable_ = false;
    }
}

} // namespace cf
