#include "CompoundFile/CfSpill.h"

#include "CompoundFile/CfFile.h"
#include "CompoundFile/CfTesting.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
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
    std::shared_ptr<SpillFile> spill(new SpillFile(fd, linkable));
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
    ::close(fd_);
}

CfResult SpillFile::Read(uint64_t at, std::span<uint8_t> into, size_t& read) const {
    read = 0;
    if (at >= size_) {
        return CfResult::Ok;
    }
    const auto total = static_cast<size_t>(std::min<uint64_t>(into.size(), size_ - at));
    while (read < total) {
        const ssize_t n = ::pread(fd_, into.data() + read, total - read,
                                  static_cast<off_t>(kSpillAt + at + read));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            read = 0;
            return CfResult::ReadFault;
        }
        read += static_cast<size_t>(n);
    }
    return CfResult::Ok;
}

CfResult SpillFile::Write(uint64_t at, std::span<const uint8_t> bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(kSpillAt + at + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            // What got written past the end is not part of the stream: cut it off, so that a
            // later gap reads as zeros.
            CutToStream();
            return error == EIO ? CfResult::WriteFault : ResultFromErrno(error);
        }
        done += static_cast<size_t>(n);
    }
    size_ = std::max<uint64_t>(size_, at + bytes.size());
    return CfResult::Ok;
}

CfResult SpillFile::Resize(uint64_t size) {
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
