#include "CompoundFile/CfFileWrite.h"

#include "CompoundFile/CfChunkMemory.h"
#include "CompoundFile/CfFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace cf {
namespace {

struct SaveFault {
    testing::SaveStep step;
    int error; // 0: the process dies instead
    uint64_t afterBytes;
};
std::optional<SaveFault> gSaveFault;

// Files from this size on are written past the page cache, through a buffer of this size.
constexpr uint64_t kDirectFrom = uint64_t{4} << 20;
constexpr size_t kDirectBuffer = kHugePageSize;

bool SetDirect(int fd, bool direct) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, direct ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

// Writes `iov` whole at `offset`, over short writes; gives 0 or an errno value. Every byte of a
// save is written here, so injected faults strike both ways of writing alike.
int WriteAll(int fd, std::vector<iovec>& iov, uint64_t offset) {
    uint64_t total = 0;
    for (const iovec& v : iov) {
        total += v.iov_len;
    }
    if (gSaveFault && gSaveFault->step == testing::SaveStep::Write &&
        offset + total > gSaveFault->afterBytes) {
        // Write what the failing disk still takes, then fail.
        uint64_t room = gSaveFault->afterBytes - std::min(offset, gSaveFault->afterBytes);
        for (iovec& v : iov) {
            v.iov_len = static_cast<size_t>(std::min<uint64_t>(v.iov_len, room));
            room -= v.iov_len;
        }
        SetDirect(fd, false); // the cut lengths need not suit direct writes
        if (::pwritev(fd, iov.data(), static_cast<int>(std::min<size_t>(iov.size(), IOV_MAX)),
                      static_cast<off_t>(offset)) < 0) {
            return errno;
        }
        if (gSaveFault->error == 0) {
            ::raise(SIGKILL);
        }
        return gSaveFault->error;
    }
    size_t first = 0;
    while (first < iov.size()) {
        const auto count = static_cast<int>(std::min<size_t>(iov.size() - first, IOV_MAX));
        ssize_t n = ::pwritev(fd, iov.data() + first, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? errno : EIO;
        }
        offset += static_cast<uint64_t>(n);
        while (first < iov.size() && static_cast<size_t>(n) >= iov[first].iov_len) {
            n -= static_cast<ssize_t>(iov[first].iov_len);
            ++first;
        }
        if (n > 0) {
            iov[first].iov_base = static_cast<uint8_t*>(iov[first].iov_base) + n;
            iov[first].iov_len -= static_cast<size_t>(n);
        }
    }
    return 0;
}

// Through the page cache, with as few calls as the system allows.
int WriteBuffered(int fd, std::span<const std::span<const uint8_t>> pieces, uint64_t offset) {
    std::vector<iovec> batch;
    for (size_t next = 0; next < pieces.size();) {
        batch.clear();
        uint64_t bytes = 0;
        for (; next < pieces.size() && batch.size() < IOV_MAX; ++next) {
            if (!pieces[next].empty()) {
                batch.push_back({const_cast<uint8_t*>(pieces[next].data()), pieces[next].size()});
                bytes += pieces[next].size();
            }
        }
        if (const int error = WriteAll(fd, batch, offset); error != 0) {
            return error;
        }
        offset += bytes;
    }
    return 0;
}

struct Unmap {
    size_t size;
    void operator()(uint8_t* p) const { ::munmap(p, size); }
};

// The alignment direct writes to `fd` need of offsets, lengths and memory; 0 when the file
// system takes none.
size_t DirectAlignment(int fd) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &sx) != 0 ||
        (sx.stx_mask & STATX_DIOALIGN) == 0 || sx.stx_dio_mem_align == 0 ||
        sx.stx_dio_offset_align == 0) {
        return 0;
    }
    const size_t alignment = std::max(sx.stx_dio_mem_align, sx.stx_dio_offset_align);
    return alignment <= kHugePageSize && kDirectBuffer % alignment == 0 ? alignment : 0;
}

// Past the page cache: the pieces gathered in an aligned buffer, written a buffer at a time,
// but for large aligned ones; a last part shorter than the file system's block goes through
// the cache. Large pieces that follow one another (the chunks of a large stream) go to the file
// in one call, so that the disk gets them all at once, as a sync of cached pages would hand
// them over, rather than one chunk's requests at a time. Gives EINVAL when the file system
// refuses direct writes after all.
int WriteDirect(int fd, std::span<const std::span<const uint8_t>> pieces, uint64_t offset,
                size_t alignment) {
    const std::unique_ptr<uint8_t, Unmap> buffer(MapHugePages(kDirectBuffer), Unmap{kDirectBuffer});
    size_t used = 0;
    // Large pieces waiting to be written from where they lie, from `offset` on.
    std::vector<iovec> large;
    uint64_t largeBytes = 0;
    auto writeLarge = [&] {
        const int error = large.empty() ? 0 : WriteAll(fd, large, offset);
        offset += largeBytes;
        large.clear();
        largeBytes = 0;
        return error;
    };
    std::vector<iovec> iov(1);
    auto flush = [&](size_t count) {
        if (const int error = writeLarge(); error != 0) {
            return error;
        }
        iov.assign(1, {buffer.get(), count});
        const int error = WriteAll(fd, iov, offset);
        offset += count;
        used -= count;
        std::memmove(buffer.get(), buffer.get() + count, used);
        return error;
    };
    for (const auto& piece : pieces) {
        size_t done = 0;
        // A large piece on the alignment (the chunks of large streams), met where the file
        // has come to an aligned offset, is written from where it lies, without the copy.
        if (piece.size() >= kDirectBuffer && used % alignment == 0 &&
            reinterpret_cast<uintptr_t>(piece.data()) % alignment == 0) {
            if (const int error = used > 0 ? flush(used) : 0; error != 0) {
                return error;
            }
            done = piece.size() / alignment * alignment;
            large.push_back({const_cast<uint8_t*>(piece.data()), done});
            largeBytes += done;
        }
        while (done < piece.size()) {
            const size_t n = std::min(piece.size() - done, kDirectBuffer - used);
            std::memcpy(buffer.get() + used, piece.data() + done, n);
            used += n;
            done += n;
            if (used == kDirectBuffer) {
                if (const int error = flush(kDirectBuffer); error != 0) {
                    return error;
                }
            }
        }
    }
    if (const int error = writeLarge(); error != 0) {
        return error;
    }
    if (const size_t whole = used / alignment * alignment; whole > 0) {
        if (const int error = flush(whole); error != 0) {
            return error;
        }
    }
    if (used > 0 && !SetDirect(fd, false)) {
        return errno;
    }
    return used > 0 ? flush(used) : 0;
}

} // namespace

namespace testing {

void FailSaves(SaveStep step, int error, uint64_t afterBytes) {
    gSaveFault = SaveFault{step, error, afterBytes};
}

void DieInSaves(SaveStep step, uint64_t afterBytes) {
    gSaveFault = SaveFault{step, 0, afterBytes};
}

void StopFailingSaves() {
    gSaveFault.reset();
}

} // namespace testing

bool FaultAt(testing::SaveStep step) {
    if (gSaveFault && gSaveFault->step == step) {
        if (gSaveFault->error == 0) {
            ::raise(SIGKILL);
        }
        errno = gSaveFault->error;
        return true;
    }
    return false;
}

CfResult WritePieces(int fd, std::span<const std::span<const uint8_t>> pieces, uint64_t size,
                     uint64_t at) {
    if (size >= kDirectFrom) {
        const size_t alignment = DirectAlignment(fd);
        if (alignment > 0 && at % alignment == 0 && SetDirect(fd, true)) {
            const int error = WriteDirect(fd, pieces, at, alignment);
            if (error != EINVAL) {
                SetDirect(fd, false);
                return error == 0 ? CfResult::Ok : ResultFromErrno(error);
            }
            // Refused after all: write it the ordinary way, over whatever got written.
            if (!SetDirect(fd, false)) {
                return ResultFromErrno(errno);
            }
        }
    }
    const int error = WriteBuffered(fd, pieces, at);
    return error == 0 ? CfResult::Ok : ResultFromErrno(error);
}

} // namespace cf
