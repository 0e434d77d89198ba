#include "CompoundFile/CfFile.h"

#include "CompoundFile/CfBackground.h"
#include "CompoundFile/CfFileWrite.h"
#include "CompoundFile/CfFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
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

// Gives the file behind `fd`, which has no name, the name `temp` with its last characters (the
// XXXXXX of a mkstemp template) made up as mkstemp makes them.
CfResult LinkAsTemporary(int fd, std::string& temp) {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::array<uint8_t, kTemporarySuffix> random{};
        if (::getrandom(random.data(), random.size(), GRND_NONBLOCK) !=
            static_cast<ssize_t>(random.size())) {
            const auto now =
                static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
            for (size_t i = 0; i < random.size(); ++i) {
                random[i] = static_cast<uint8_t>((now >> (8 * i)) + 31 * attempt);
            }
        }
        for (size_t i = 0; i < kTemporarySuffix; ++i) {
            temp[temp.size() - kTemporarySuffix + i] = kChars[random[i] % (sizeof kChars - 1)];
        }
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return CfResult::Ok;
        }
        if (errno != EEXIST) {
            return ResultFromErrno(errno);
        }
    }
    return CfResult::FileAlreadyExists;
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

// Makes a rename in the folder of `path` durable. A folder we may not read cannot be synced,
// and some file systems cannot sync folders at all: nothing to report then. Any other failure
// is, and the changes stay unsaved so that the next save repeats it.
CfResult SyncFolderOf(const std::string& path) {
    Fd dir(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0 && errno != EACCES && errno != EPERM) {
        return ResultFromErrno(errno);
    }
    if (dir.Get() >= 0 && (FaultAt(testing::SaveStep::SyncFolder) || ::fsync(dir.Get()) != 0) &&
        errno != EINVAL) {
        return errno == EIO ? CfResult::WriteFault : ResultFromErrno(errno);
    }
    return CfResult::Ok;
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

std::string FileState::TemporaryBase() const {
    return FolderOf(savePath_) + "/" + TemporaryPrefix(NameOf(savePath_));
}

bool FileState::HoldsImageOf(const Node& root) const try {
    struct stat st {};
    FileImage image;
    if (lockFd_ < 0 || ::fstat(lockFd_, &st) != 0 || image.Build(root) != CfResult::Ok ||
        static_cast<uint64_t>(st.st_size) != image.Size()) {
        return false;
    }
    std::vector<uint8_t> onDisk;
    uint64_t at = 0;
    for (const std::span<const uint8_t> piece : image.Pieces()) {
        onDisk.resize(piece.size());
        size_t done = 0;
        while (done < piece.size()) {
            const ssize_t got = ::pread(lockFd_, onDisk.data() + done, piece.size() - done,
                                        static_cast<off_t>(at + done));
            if (got <= 0) {
                return false;
            }
            done += static_cast<size_t>(got);
        }
        if (!std::equal(piece.begin(), piece.end(), onDisk.begin())) {
            return false;
        }
        at += piece.size();
    }
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

CfResult FileState::Save(const Node& root) {
    FileImage image;
    if (const CfResult r = image.Build(root, true); r != CfResult::Ok) {
        return r;
    }
    // The new file: the spill file the image goes around, opened again (a file description of
    // its own holds the writer's lock, and its way of writing is the save's alone), or else a
    // new temporary.
    std::string temp = TemporaryBase() + "XXXXXX";
    Fd fd;
    SpillFile* spill = image.InPlace();
    if (spill != nullptr) {
        const std::string self = "/proc/self/fd/" + std::to_string(spill->Fd());
        fd.Reset(::open(self.c_str(), O_RDWR | O_CLOEXEC));
        if (fd.Get() < 0) {
            // Then it cannot be named either: this save and the next write a new file.
            spill->SaveFailed(true);
            spill = nullptr;
            if (const CfResult r = image.Build(root); r != CfResult::Ok) {
                return r;
            }
        }
    }
    if (spill == nullptr) {
        fd.Reset(::mkostemp(temp.data(), O_CLOEXEC));
        if (fd.Get() < 0) {
            return ResultFromErrno(errno);
        }
    }
    bool named = spill == nullptr;
    bool linking = false; // a spill file that could not be named is not tried again
    auto fail = [&](CfResult r) {
        fd.Reset();
        if (named) {
            ::unlink(temp.c_str());
        }
        if (spill != nullptr) {
            spill->SaveFailed(named || linking);
        }
        return r;
    };
    // The new file keeps the owner and permissions of the one it replaces (as far as this
    // user may give them).
    struct stat st {};
    if (lockFd_ >= 0 && ::fstat(lockFd_, &st) == 0) {
        [[maybe_unused]] const int owned = ::fchown(fd.Get(), st.st_uid, st.st_gid);
        ::fchmod(fd.Get(), st.st_mode & 07777);
    }
    const std::span pieces(image.Pieces());
    if (spill != nullptr) {
        // The header before the stream, everything else after it.
        const uint64_t after = kSpillAt + spill->Size();
        if (const CfResult r = spill->HandToDisk(); r != CfResult::Ok) {
            return fail(r);
        }
        if (const CfResult r = WritePieces(fd.Get(), pieces.first(1), kSpillAt, 0);
            r != CfResult::Ok) {
            return fail(r);
        }
        if (const CfResult r =
                WritePieces(fd.Get(), pieces.subspan(1), image.Size() - after, after);
            r != CfResult::Ok) {
            return fail(r);
        }
    } else if (const CfResult r = WritePieces(fd.Get(), pieces, image.Size(), 0);
               r != CfResult::Ok) {
        return fail(r);
    }
    // The sync behind the writer of a spilled stream may still run: the save's own goes on beside
    // it, and what either met fails the save.
    const bool syncFailed = FaultAt(testing::SaveStep::Sync) || ::fsync(fd.Get()) != 0;
    const int syncError = errno;
    const CfResult behind = spill != nullptr ? spill->StopSyncing() : CfResult::Ok;
    if (syncFailed) {
        return fail(syncError == EIO ? CfResult::WriteFault : ResultFromErrno(syncError));
    }
    if (behind != CfResult::Ok) {
        return fail(behind);
    }
    // Lock the new file before it takes the name, so no second writer slips in between.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return fail(ResultFromErrno(errno));
    }
    // A spill file is given a temporary name first: the system links a file without a name
    // only to a name not taken, and the rename below then replaces the original at once.
    if (spill != nullptr) {
        linking = true;
        if (const CfResult r = LinkAsTemporary(fd.Get(), temp); r != CfResult::Ok) {
            return fail(r);
        }
        named = true;
    }
    if (FaultAt(testing::SaveStep::Rename) || ::rename(temp.c_str(), savePath_.c_str()) != 0) {
        return fail(ResultFromErrno(errno));
    }
    if (spill != nullptr) {
        spill->Saved();
    }
    // The new file has the name now and holds the writer's lock, whatever follows. The file it
    // replaced is let go of once the folder is synced, off the save's time: its blocks are
    // freed when the last descriptor of it closes.
    const int replaced = std::exchange(lockFd_, fd.Release());
    const CfResult synced = SyncFolderOf(savePath_);
    if (replaced >= 0) {
        CloseInBackground(replaced);
    }
    if (synced == CfResult::Ok) {
        savedChanges_ = changes_;
    }
    return synced;
}

bool FileState::Spill(Node& node) {
    if (lockFd_ < 0 || spillRefused_) {
        return false;
    }
    if (const auto live = spill_.lock(); live && live->Writable()) {
        return false; // one stream at a time: a save takes one in place
    }
    StreamBytes* data = nullptr;
    if (node.MutableData(data) != CfResult::Ok) {
        return false;
    }
    std::shared_ptr<SpillFile> spill;
    if (SpillFile::Make(FolderOf(savePath_), TemporaryBase() + "XXXXXX", *data, spill) !=
        CfResult::Ok) {
        spillRefused_ = true;
        return false;
    }
    node.data.reset();
    node.spill = spill;
    spill_ = spill;
    return true;
}

CfResult FileState::WriteStream(Node& node, uint64_t at, std::span<const uint8_t> bytes) {
    const uint64_t size = node.Size();
    // Only a stream that grows by appends: one written at random places is no file in the
    // making, and a large stream read from the file is copied at its first write as before.
    if (!node.spill && !node.fileRun && at == size && size + bytes.size() > SpillThreshold()) {
        Spill(node);
    }
    if (SpillFile* spill = node.WritableSpill()) {
        return spill->Write(at, bytes);
    }
    StreamBytes* data = nullptr;
    if (const CfResult r = node.MutableData(data); r != CfResult::Ok) {
        return r;
    }
    data->Write(at, bytes);
    return CfResult::Ok;
}

CfResult FileState::ResizeStream(Node& node, uint64_t size) {
    if (SpillFile* spill = node.WritableSpill()) {
        return spill->Resize(size);
    }
    StreamBytes* data = nullptr;
    if (const CfResult r = node.MutableData(data); r != CfResult::Ok) {
        return r;
    }
    data->Resize(size);
    return CfResult::Ok;
}

} // namespace cf
