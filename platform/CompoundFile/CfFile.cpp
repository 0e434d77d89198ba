#include "CompoundFile/CfFile.h"

#include "CompoundFile/CfFileWrite.h"
#include "CompoundFile/CfFormat.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace cf {
namespace {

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

// The file's bytes, read piece by piece as the reader (or later a large stream) asks for them.
class FileSource final : public ImageSource {
public:
    // Closes `fd` at the end when `owned`.
    FileSource(int fd, uint64_t size, bool owned = false) : fd_(fd), size_(size), owned_(owned) {}
    ~FileSource() override {
        if (owned_) {
            ::close(fd_);
        }
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    uint64_t Size() const override { return size_; }

    CfResult ReadAt(uint64_t at, std::span<uint8_t> into) const override {
        size_t done = 0;
        while (done < into.size()) {
            const ssize_t n =
                ::pread(fd_, into.data() + done, into.size() - done, static_cast<off_t>(at + done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return CfResult::ReadFault;
            }
            if (n == 0) {
                return CfResult::FileCorrupt; // the file shrank meanwhile
            }
            done += static_cast<size_t>(n);
        }
        return CfResult::Ok;
    }

private:
    int fd_;
    uint64_t size_;
    bool owned_;
};

// The file behind `fd` as the reader's source; fails for anything but a regular file of a size
// we read.
CfResult SourceOf(int fd, std::optional<FileSource>& source) {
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
    source.emplace(fd, static_cast<uint64_t>(st.st_size));
    return CfResult::Ok;
}

// The file behind `fd` as a source that large streams go on reading from after the open: on a
// file description of its own, so that it neither holds nor lets go the writer's lock (which
// belongs to the description) and stays with the file a save renames away. Null where the
// system gives no second description; the streams are then read at once.
std::shared_ptr<const ImageSource> LastingSourceOf(int fd, uint64_t size) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int own = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (own < 0) {
        return nullptr;
    }
    struct stat held {};
    struct stat opened {};
    if (::fstat(fd, &held) != 0 || ::fstat(own, &opened) != 0 || held.st_ino != opened.st_ino ||
        held.st_dev != opened.st_dev) {
        ::close(own);
        return nullptr;
    }
    return std::make_shared<const FileSource>(own, size, true);
}

} // namespace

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
    std::optional<FileSource> source;
    if (const CfResult r = SourceOf(fd.Get(), source); r != CfResult::Ok) {
        return r;
    }
    const std::shared_ptr<const ImageSource> lasting = LastingSourceOf(fd.Get(), source->Size());
    if (const CfResult r = lasting ? ReadTree(lasting, tree_) : ReadTree(*source, tree_);
        r != CfResult::Ok) {
        return r;
    }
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
    return ReadTree(bytes, tree_);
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
    if (const CfResult r = WritePieces(fd.Get(), image.Pieces(), image.Size()); r != CfResult::Ok) {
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
