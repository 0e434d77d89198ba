#include "CompoundFile/CfFile.h"

#include "CompoundFile/CfChunkMemory.h"
#include "CompoundFile/CfFormat.h"
#include "CompoundFile/CfTesting.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace cf {
namespace {

struct SaveFault {
    testing::SaveStep step;
    int error; // 0: the process dies instead
    uint64_t afterBytes;
};
std::optional<SaveFault> gSaveFault;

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

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A save writes its new file next to the old one under a short name of its own: the prefix
// below, made of a hash of the file's name so that it fits whatever the name's length and
// tells whose temporary it is, then six random characters from mkstemp.
std::string TemporaryPrefix(const std::string& name) {
    uint64_t hash = 0xcbf29ce484222325; // FNV-1a: stable between runs and builds
    for (const char c : name) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string prefix = ".~cf-";
    for (int shift = 60; shift >= 0; shift -= 4) {
        prefix.push_back(kHex[(hash >> shift) & 0xF]);
    }
    prefix.push_back('-');
    return prefix;
}

constexpr size_t kTemporarySuffix = 6; // the characters mkstemp fills in

bool IsTemporaryOf(std::string_view entry, std::string_view prefix) {
    return entry.size() == prefix.size() + kTemporarySuffix && entry.starts_with(prefix) &&
           std::all_of(entry.begin() + static_cast<ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A missing file whose folder exists is "file not found"; a missing folder "path not found".
CfResult MissingResult(const std::string& path) {
    struct stat st {};
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return CfResult::FileNotFound;
    }
    return CfResult::PathNotFound;
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_;
};

// A buffer for a whole file image. Large ones are mapped on their own and asked to live on huge
// pages (touching a few hundred megabytes page by page costs more than reading them), and can
// give back their end once read.
struct ImageUnmap {
    size_t size;
    void operator()(uint8_t* p) const { ::munmap(p, size); }
};

std::shared_ptr<uint8_t[]> NewImageBuffer(size_t size) {
    if (size < 4 * kHugePageSize) {
        return std::make_shared_for_overwrite<uint8_t[]>(std::max<size_t>(size, 1));
    }
    const size_t rounded = (size + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    return std::shared_ptr<uint8_t[]>(MapHugePages(rounded), ImageUnmap{rounded});
}

// Gives back the pages of a mapped image past its first `keep` bytes.
void TrimImage(std::shared_ptr<uint8_t[]>& image, uint64_t keep) {
    ImageUnmap* unmap = std::get_deleter<ImageUnmap>(image);
    if (unmap == nullptr) {
        return;
    }
    const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t kept = std::max<size_t>((keep + page - 1) / page * page, page);
    if (kept < unmap->size) {
        ::munmap(image.get() + kept, unmap->size - kept);
        unmap->size = kept;
    }
}

// The whole file, in a buffer the tree may go on referring to.
CfResult ReadAll(int fd, std::shared_ptr<uint8_t[]>& out, size_t& size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return ResultFromErrno(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return CfResult::AccessDenied;
    }
    if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
        return CfResult::InsufficientMemory;
    }
    size = static_cast<size_t>(st.st_size);
    out = NewImageBuffer(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out.get() + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return CfResult::ReadFault;
        }
        if (n == 0) {
            break; // the file shrank meanwhile: the reader judges what is there
        }
        done += static_cast<size_t>(n);
    }
    size = done;
    return CfResult::Ok;
}

// Writes the pieces in order with as few calls as the system allows.
CfResult WritePieces(int fd, const std::vector<std::span<const uint8_t>>& pieces) {
    uint64_t written = 0;
    std::vector<iovec> batch;
    size_t next = 0;
    size_t skip = 0; // bytes of pieces[next] already written
    while (next < pieces.size()) {
        batch.clear();
        uint64_t batchBytes = 0;
        for (size_t i = next; i < pieces.size() && batch.size() < IOV_MAX; ++i) {
            const size_t from = i == next ? skip : 0;
            if (pieces[i].size() > from) {
                batch.push_back(
                    {const_cast<uint8_t*>(pieces[i].data()) + from, pieces[i].size() - from});
                batchBytes += pieces[i].size() - from;
            }
        }
        if (batch.empty()) {
            break;
        }
        if (gSaveFault && gSaveFault->step == testing::SaveStep::Write &&
            written + batchBytes > gSaveFault->afterBytes) {
            // Write what the failing disk still takes, then fail.
            uint64_t room = gSaveFault->afterBytes - std::min(written, gSaveFault->afterBytes);
            for (auto& v : batch) {
                v.iov_len = static_cast<size_t>(std::min<uint64_t>(v.iov_len, room));
                room -= v.iov_len;
            }
            if (::writev(fd, batch.data(), static_cast<int>(batch.size())) < 0) {
                return ResultFromErrno(errno);
            }
            if (gSaveFault->error == 0) {
                ::raise(SIGKILL);
            }
            return ResultFromErrno(gSaveFault->error);
        }
        ssize_t n = ::writev(fd, batch.data(), static_cast<int>(batch.size()));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? ResultFromErrno(errno) : CfResult::WriteFault;
        }
        written += static_cast<uint64_t>(n);
        // Advance over what was written.
        while (next < pieces.size() && n > 0) {
            const size_t left = pieces[next].size() - skip;
            if (static_cast<size_t>(n) >= left) {
                n -= static_cast<ssize_t>(left);
                ++next;
                skip = 0;
            } else {
                skip += static_cast<size_t>(n);
                n = 0;
            }
        }
        while (next < pieces.size() && pieces[next].size() == skip) {
            ++next;
            skip = 0;
        }
    }
    return CfResult::Ok;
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

CfResult ResultFromErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return CfResult::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return CfResult::AccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return CfResult::MediumFull;
    case EMFILE:
    case ENFILE:
        return CfResult::TooManyOpenFiles;
    case ENOMEM:
        return CfResult::InsufficientMemory;
    case EEXIST:
        return CfResult::FileAlreadyExists;
    case EWOULDBLOCK:
        return CfResult::LockViolation;
    case ENAMETOOLONG:
        return CfResult::InvalidName;
    case EIO:
        return CfResult::WriteFault;
    default:
        return CfResult::Failure;
    }
}

FileState::~FileState() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

CfResult FileState::LockWriter(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? CfResult::LockViolation : ResultFromErrno(errno);
    }
    // A writer that saved between our open and our lock has renamed a new file over the
    // path: the lock we hold is on the old one, so the file is in fact taken.
    struct stat held {};
    struct stat named {};
    ResolveSavePath();
    if (::fstat(fd, &held) != 0 || ::stat(savePath_.c_str(), &named) != 0 ||
        held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        return CfResult::LockViolation;
    }
    return CfResult::Ok;
}

void FileState::RemoveStaleTemporaries() const {
    // Only the holder of the writer's lock saves, and its failed saves remove their own
    // temporary; so once we hold the lock, any temporary of this file is left from a save that
    // never ended (a crash or a kill) and nobody will finish it.
    const std::string prefix = TemporaryPrefix(NameOf(savePath_));
    DIR* dir = ::opendir(FolderOf(savePath_).c_str());
    if (dir == nullptr) {
        return; // the next save still works; the leftovers wait for a later open
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (IsTemporaryOf(entry->d_name, prefix) &&
            ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode)) {
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

void FileState::ResolveSavePath() {
    char* real = ::realpath(path_.c_str(), nullptr);
    savePath_ = real != nullptr ? std::string(real) : path_;
    std::free(real);
}

CfResult FileState::Open(const std::string& path, bool writable) {
    path_ = path;
    Fd fd(::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC));
    if (fd.Get() < 0) {
        return errno == ENOENT ? MissingResult(path) : ResultFromErrno(errno);
    }
    if (writable) {
        if (const CfResult r = LockWriter(fd.Get()); r != CfResult::Ok) {
            return r;
        }
        RemoveStaleTemporaries();
    }
    std::shared_ptr<uint8_t[]> image;
    size_t size = 0;
    if (const CfResult r = ReadAll(fd.Get(), image, size); r != CfResult::Ok) {
        return r;
    }
    uint64_t referenced = 0;
    if (const CfResult r = ReadTree(std::span(image.get(), size), tree_, image, &referenced);
        r != CfResult::Ok) {
        return r;
    }
    TrimImage(image, referenced);
    if (writable) {
        lockFd_ = fd.Release();
    }
    return CfResult::Ok;
}

CfResult FileState::Create(const std::string& path, bool replace) {
    path_ = path;
    Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    bool made = fd.Get() >= 0;
    if (!made && errno == EEXIST && replace) {
        fd.Reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    }
    if (fd.Get() < 0) {
        return errno == ENOENT ? MissingResult(path) : ResultFromErrno(errno);
    }
    if (const CfResult r = LockWriter(fd.Get()); r != CfResult::Ok) {
        return r;
    }
    RemoveStaleTemporaries();
    tree_ = NewNode(u"Root Entry", CfElementType::Storage);
    lockFd_ = fd.Release();
    if (made) {
        // A new file is a valid, empty compound file from the start.
        if (const CfResult r = Save(*tree_); r != CfResult::Ok) {
            ::unlink(path.c_str());
            return r;
        }
    } else {
        Changed(); // the replacement is due at the first save even if nothing is added
    }
    return CfResult::Ok;
}

CfResult FileState::OpenBytes(std::span<const uint8_t> bytes) {
    auto image = std::make_shared_for_overwrite<uint8_t[]>(std::max<size_t>(bytes.size(), 1));
    std::copy(bytes.begin(), bytes.end(), image.get());
    return ReadTree(std::span(image.get(), bytes.size()), tree_, image);
}

CfResult FileState::Save(const Node& root) {
    FileImage image;
    if (const CfResult r = image.Build(root); r != CfResult::Ok) {
        return r;
    }
    const std::string folder = FolderOf(savePath_);
    std::string temp = folder + "/" + TemporaryPrefix(NameOf(savePath_)) + "XXXXXX";
    Fd fd(::mkstemp(temp.data()));
    if (fd.Get() < 0) {
        return ResultFromErrno(errno);
    }
    ::fcntl(fd.Get(), F_SETFD, FD_CLOEXEC);
    auto fail = [&](CfResult r) {
        fd.Reset();
        ::unlink(temp.c_str());
        return r;
    };
    // The new file keeps the owner and permissions of the one it replaces (as far as this
    // user may give them).
    struct stat st {};
    if (lockFd_ >= 0 && ::fstat(lockFd_, &st) == 0) {
        [[maybe_unused]] const int owned = ::fchown(fd.Get(), st.st_uid, st.st_gid);
        ::fchmod(fd.Get(), st.st_mode & 07777);
    }
    if (const CfResult r = WritePieces(fd.Get(), image.Pieces()); r != CfResult::Ok) {
        return fail(r);
    }
    if (FaultAt(testing::SaveStep::Sync) || ::fsync(fd.Get()) != 0) {
        const int error = errno;
        return fail(error == EIO ? CfResult::WriteFault : ResultFromErrno(error));
    }
    // Lock the new file before it takes the name, so no second writer slips in between.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return fail(ResultFromErrno(errno));
    }
    if (FaultAt(testing::SaveStep::Rename) || ::rename(temp.c_str(), savePath_.c_str()) != 0) {
        return fail(ResultFromErrno(errno));
    }
    // The new file has the name now and holds the writer's lock, whatever follows.
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
    lockFd_ = fd.Release();
    // The rename itself is durable once the folder is synced. A folder we may not read cannot
    // be synced, and some file systems cannot sync folders at all: nothing to report then.
    // Any other failure is, and the changes stay unsaved so that the next save repeats it.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 && errno != EACCES && errno != EPERM) {
        return ResultFromErrno(errno);
    }
    if (dir.Get() >= 0 && (FaultAt(testing::SaveStep::SyncFolder) || ::fsync(dir.Get()) != 0) &&
        errno != EINVAL) {
        return errno == EIO ? CfResult::WriteFault : ResultFromErrno(errno);
    }
    savedChanges_ = changes_;
    return CfResult::Ok;
}

} // namespace cf
