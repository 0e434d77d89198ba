#include "FileStorage/FileCache.h"

#include "Utility/UT_Files.h"
#include "Utility/UT_Paths.h"
#include "Utility/UT_SystemQueries.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

std::string ParentOf(const std::string& path) {
    const size_t separator = path.rfind(kPathSeparator);
    return separator == std::string::npos || separator == 0 ? std::string()
                                                            : path.substr(0, separator);
}

// The free space of the file system the folder will be on: the folder may not exist yet, so
// the nearest existing parent answers for it.
uint64_t SystemFreeSpace(const std::string& folder) {
    std::string probe = folder;
    while (!probe.empty() && !IsDirectory(probe))
        probe = ParentOf(probe);
    return GetDiskFreeBytes(probe.empty() ? std::string(1, kPathSeparator) : probe);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and tells whether the close succeeded (a full disk may show only here).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

bool CopyBytes(int in, int out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
    }
}

// Copies a regular file into a private temporary beside the destination and renames it into
// place, so that a half-made copy never carries the copy's name. The copy is left readable and
// writable by its owner only, whatever the source's mode (files from a disc are read-only).
bool CopyIntoCache(const std::string& source, const std::string& destination) {
    FileDescriptor in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (in.Get() < 0 || fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const std::string folder = ParentOf(destination);
    if (folder.empty() || !CreateDirectoryPath(folder))
        return false;
    std::string temporary = folder + kPathSeparator + ".qmcacheXXXXXX";
    FileDescriptor out(mkstemp(temporary.data()));
    if (out.Get() < 0)
        return false;
    const bool copied = CopyBytes(in.Get(), out.Get());
    const bool closed = out.Close();
    if (!copied || !closed || rename(temporary.c_str(), destination.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// A name that is never resolved against the search roots: the cache folder may lie below one,
// and a copy's name must always mean the file in the cache.
FileName CopyName(const std::string& path) {
    FileName name;
    name.SetParts({}, {}, path, false);
    return name;
}

} // namespace

std::string FileCache::FolderUnder(std::string_view homePath) {
    if (homePath.empty())
        return {};
    std::string folder(homePath);
    AppendPathComponent(folder, kFolderName);
    CollapseSeparators(folder, folder);
    return folder;
}

FileCache::FileCache(std::string_view folder, FreeSpaceQuery freeSpace)
    : folder_(folder), freeSpace_(std::move(freeSpace)) {
    while (folder_.size() > 1 && folder_.back() == kPathSeparator)
        folder_.pop_back();
    if (!freeSpace_)
        freeSpace_ = SystemFreeSpace;
}

FileCache::~FileCache() {
    DeleteAll();
}

bool FileCache::Add(std::string_view path, FileName& out) {
    return CopyIn(FileName(path), out);
}

bool FileCache::CopyIn(const FileName& source, FileName& out) {
    const std::string copyPath = CopyPathFor(source);
    const std::string sourcePath = source.FullPath();
    if (copyPath.empty() || sourcePath.empty()) {
        out = source;
        return false;
    }
    out = CopyName(copyPath);
    const uint64_t size = GetFileSize(sourcePath);
    CacheEntry* entry = Find(out);
    if (entry != nullptr && FileExists(copyPath)) {
        ++entry->refCount_;
        return true;
    }
    // A new file, or one whose copy was deleted behind the cache's back: copy it (again).
    if (HasRoomFor(size) && CopyIntoCache(sourcePath, copyPath)) {
        if (entry != nullptr) {
            ++entry->refCount_;
            entry->size_ = size;
        } else {
            entries_.push_back(std::make_unique<CacheEntry>(out, size));
        }
        return true;
    }
    RemoveEmptyFolders(copyPath);
    out = source;
    return false;
}

bool FileCache::AddRef(const FileName& copy) {
    CacheEntry* entry = Find(copy);
    if (entry == nullptr || !FileExists(entry->fileName_.FullPath()))
        return false;
    ++entry->refCount_;
    return true;
}

bool FileCache::Release(const FileName& copy) {
    const std::string& path = copy.FullPath();
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const auto& entry) { return entry->fileName_.FullPath() == path; });
    if (it == entries_.end())
        return false;
    CacheEntry& entry = **it;
    const std::string copyPath = entry.fileName_.FullPath();
    const bool exists = FileExists(copyPath);
    --entry.refCount_;
    if (entry.refCount_ > 0 && exists)
        return true;
    entries_.erase(it);
    DeleteCopy(copyPath);
    return true;
}

CacheEntry* FileCache::Find(const FileName& copy) {
    const std::string& path = copy.FullPath();
    for (const auto& entry : entries_)
        if (entry->fileName_.FullPath() == path)
            return entry.get();
    return nullptr;
}

bool FileCache::HasRoomFor(uint64_t size) const {
    if (limit_ == 0)
        return false;
    const uint64_t free = freeSpace_(folder_);
    return free >= size && free - size >= limit_;
}

void FileCache::DeleteAll() {
    // Taken from the front, as the copies were made.
    std::vector<std::unique_ptr<CacheEntry>> entries;
    entries.swap(entries_);
    for (const auto& entry : entries)
        DeleteCopy(entry->fileName_.FullPath());
}

std::string FileCache::CopyPathFor(const FileName& source) const {
    if (folder_.empty() || folder_ == std::string(1, kPathSeparator))
        return {};
    std::string stored;
    source.StoredPath(stored);
    // The stored path goes below the folder whatever its form: an absolute path keeps all of
    // its folders there; a ".." could climb out and is refused.
    std::string path = folder_;
    bool any = false;
    size_t at = 0;
    while (at <= stored.size()) {
        size_t end = stored.find(kPathSeparator, at);
        if (end == std::string::npos)
            end = stored.size();
        const std::string_view part = std::string_view(stored).substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return {};
        path += kPathSeparator;
        path += part;
        any = true;
    }
    return any ? path : std::string();
}

bool FileCache::IsInsideFolder(const std::string& path) const {
    if (folder_.empty() || path.size() <= folder_.size() + 1 ||
        path.compare(0, folder_.size(), folder_) != 0 || path[folder_.size()] != kPathSeparator)
        return false;
    return path.find("/../", folder_.size()) == std::string::npos && !path.ends_with("/..");
}

void FileCache::DeleteCopy(const std::string& path) const {
    if (!IsInsideFolder(path))
        return;
    unlink(path.c_str());
    RemoveEmptyFolders(path);
}

void FileCache::RemoveEmptyFolders(const std::string& path) const {
    // The folders the copy leaves empty, up to and including the cache folder; rmdir stops at
    // the first one that still holds something.
    for (std::string folder = ParentOf(path); IsInsideFolder(folder); folder = ParentOf(folder))
        if (rmdir(folder.c_str()) != 0)
            return;
    rmdir(folder_.c_str());
}
