#include "FileStorage/FileName.h"

#include "FileStorage/FileStorageError.h"
#include "FileStorage/SearchRoots.h"
#include "Utility/UT_Files.h"
#include "Utility/UT_Paths.h"
#include "Utility/UT_Utf8.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

std::string Collapsed(std::string_view text) {
    std::string out;
    CollapseSeparators(text, out);
    return out;
}

// True when `root` claims `path`: the path begins with the root and the match ends at a folder
// boundary, with something left below it.
bool RootClaims(std::string_view root, std::string_view path) {
    if (!IsSearchRootText(root) || path.size() <= root.size() ||
        path.substr(0, root.size()) != root) {
        return false;
    }
    return root.back() == kPathSeparator || path[root.size()] == kPathSeparator;
}

// The components of a path with "." and empty ones dropped and each ".." taking back the one
// before it; false when a ".." has nothing left to take back or the path begins with two
// separators.
[[nodiscard]] bool NormalComponents(std::string_view path, std::vector<std::string_view>& kept) {
    kept.clear();
    if (path.size() >= 2 && path[0] == kPathSeparator && path[1] == kPathSeparator) {
        return false;
    }
    // A path of a million short folders would otherwise be copied twenty times as it grows.
    kept.reserve(static_cast<size_t>(std::count(path.begin(), path.end(), kPathSeparator)) + 1);
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t end = path.find(kPathSeparator, pos);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(pos, end - pos);
        if (part == "..") {
            if (kept.empty()) {
                return false;
            }
            kept.pop_back();
        } else if (!part.empty() && part != ".") {
            kept.push_back(part);
        }
        pos = end + 1;
    }
    return true;
}

// The components from `first` on, each after a separator.
std::string JoinedFrom(const std::vector<std::string_view>& parts, size_t first) {
    std::string joined;
    size_t length = 0;
    for (size_t i = first; i < parts.size(); ++i) {
        length += 1 + parts[i].size();
    }
    joined.reserve(length);
    for (size_t i = first; i < parts.size(); ++i) {
        joined += kPathSeparator;
        joined += parts[i];
    }
    return joined;
}

// The most trailing starts of a stored path looked for below the roots: no folder tree a book is
// moved between is deeper, and each start costs a look-up below every root.
constexpr size_t kMaxComponentsTried = 64;
constexpr size_t npos = std::string::npos;

// The path with "." and empty components dropped and each ".." taking back the component
// before it, each component after a separator; false as NormalComponents. A path that is already
// so (the usual stored path, and a megabyte of folders) is taken in one pass without splitting.
[[nodiscard]] bool NormalPath(std::string_view path, std::string& joined) {
    // Looked for as whole patterns by the C library rather than component by component: outside
    // data that means harm gives megabyte paths.
    const auto holds = [path](std::string_view pattern) {
        return ::memmem(path.data(), path.size(), pattern.data(), pattern.size()) != nullptr;
    };
    // A name with a NUL in it would be another, shorter name to every system call.
    if (path.find('\0') != std::string_view::npos) {
        return false;
    }
    const bool normal = !path.empty() && path.back() != kPathSeparator && path != "." &&
                        path != ".." && !path.starts_with("./") && !path.starts_with("../") &&
                        !path.ends_with("/.") && !path.ends_with("/..") && !holds("//") &&
                        !holds("/./") && !holds("/../");
    if (normal) {
        joined.clear();
        if (!path.starts_with(kPathSeparator)) {
            joined += kPathSeparator;
        }
        joined += path;
        return true;
    }
    std::vector<std::string_view> parts;
    if (!NormalComponents(path, parts)) {
        return false;
    }
    joined = JoinedFrom(parts, 0);
    return true;
}

// The name with its file's path replaced by `remainder`, held below the roots.
void HoldBelowRoots(FileName& name, std::string_view remainder) {
    if (name.ContainerPath().empty()) {
        name.SetParts("", name.InnerPath(), remainder, true);
    } else {
        name.SetParts(remainder, name.InnerPath(), name.PlainPath(), true);
    }
}

// Whether the open folder is the file system's root, under whatever name it was opened.
bool IsFileSystemRoot(int fd) {
    static const std::optional<std::pair<dev_t, ino_t>> root =
        []() -> std::optional<std::pair<dev_t, ino_t>> {
        struct stat info;
        if (::stat("/", &info) != 0) {
            return std::nullopt;
        }
        return std::make_pair(info.st_dev, info.st_ino);
    }();
    struct stat info;
    return ::fstat(fd, &info) != 0 || !root || std::make_pair(info.st_dev, info.st_ino) == *root;
}

// A search root's folder, open for looking up names below it; not open when the root is not
// an existing folder, or is the file system's root under another name ("/proc/self/root", a
// link to "/").
class RootFolder {
public:
    explicit RootFolder(const std::string& root)
        : text_(&root), fd_(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ >= 0 && IsFileSystemRoot(fd_)) {
            ::close(std::exchange(fd_, -1));
        }
    }
    RootFolder(RootFolder&& other) noexcept
        : text_(other.text_), fd_(std::exchange(other.fd_, -1)) {}
    RootFolder(const RootFolder&) = delete;
    RootFolder& operator=(const RootFolder&) = delete;
    RootFolder& operator=(RootFolder&&) = delete;
    ~RootFolder() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool IsOpen() const { return fd_ >= 0; }
    // The root as the list names it.
    const std::string& Text() const { return *text_; }
    // Whether something exists at the relative path below the folder and is reached without
    // leaving it: a symbolic link (or "..") that leads out of the root holds nothing, so no
    // stored path opens a file outside the roots through a link inside one.
    bool Holds(const char* relative) const {
        struct open_how how {};
        how.flags = O_PATH | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, fd_, relative, &how, sizeof how);
        if (fd >= 0) {
            ::close(static_cast<int>(fd));
            return true;
        }
        // The kernel refuses a link whose target is absolute even when it stays inside the
        // root, and an old kernel has no openat2: the real paths decide then.
        return (errno == EXDEV || errno == ENOSYS) && HoldsByRealPath(relative);
    }

private:
    bool HoldsByRealPath(const char* relative) const {
        const std::string folder = "/proc/self/fd/" + std::to_string(fd_);
        char* const base = ::realpath(folder.c_str(), nullptr);
        char* const found = ::realpath((folder + kPathSeparator + relative).c_str(), nullptr);
        bool below = false;
        if (base != nullptr && found != nullptr) {
            const std::string_view inside(base);
            const std::string_view path(found);
            below = path.size() > inside.size() && path.starts_with(inside) &&
                    (inside.back() == kPathSeparator || path[inside.size()] == kPathSeparator);
        }
        std::free(base);
        std::free(found);
        return below;
    }

    const std::string* text_;
    int fd_;
};

// The search roots that are existing folders, at most kMaxSearchRootsTried of them.
std::vector<RootFolder> OpenRootFolders() {
    std::vector<RootFolder> open;
    for (const std::string& root : SearchRoots()) {
        if (open.size() == kMaxSearchRootsTried) {
            break;
        }
        if (!IsSearchRootText(root)) {
            continue;
        }
        RootFolder folder(root);
        if (folder.IsOpen()) {
            open.push_back(std::move(folder));
        }
    }
    return open;
}

} // namespace

FileName::FileName(std::string_view text, int containerForm) {
    if (text.empty()) {
        return;
    }
    (containerForm != 0 ? containerPath_ : plainPath_) = Collapsed(text);
    MakeRelative();
}

FileName::FileName(const FileName& other)
    : containerPath_(other.containerPath_), innerPath_(other.innerPath_),
      plainPath_(other.plainPath_), relative_(other.relative_), unresolvable_(other.unresolvable_),
      auxText_(other.auxText_), auxNumber_(other.auxNumber_) {}

FileName& FileName::operator=(const FileName& other) {
    if (this != &other) {
        containerPath_ = other.containerPath_;
        innerPath_ = other.innerPath_;
        plainPath_ = other.plainPath_;
        relative_ = other.relative_;
        unresolvable_ = other.unresolvable_;
        auxText_ = other.auxText_;
        auxNumber_ = other.auxNumber_;
        cachedFullPath_.clear();
    }
    return *this;
}

FileName& FileName::operator=(std::string_view text) {
    SetPath(text);
    return *this;
}

std::unique_ptr<FileName> FileName::NewContainerName(std::string_view text) {
    return std::make_unique<FileName>(text, 1);
}

void FileName::SetPath(std::string_view text) {
    containerPath_.clear();
    innerPath_.clear();
    cachedFullPath_.clear();
    plainPath_ = text;
    relative_ = 0;
    unresolvable_ = false;
    if (!text.empty()) {
        MakeRelative();
    }
}

void FileName::SetRelativePath(std::string_view text) {
    containerPath_.clear();
    innerPath_.clear();
    cachedFullPath_.clear();
    plainPath_ = text;
    relative_ = 1;
    unresolvable_ = false;
}

void FileName::SetUnresolvablePath(std::string_view text) {
    SetRelativePath(text);
    relative_ = 0;
    unresolvable_ = true;
}

void FileName::SetParts(std::string_view container, std::string_view inner, std::string_view plain,
                        bool relative) {
    containerPath_ = container;
    innerPath_ = inner;
    plainPath_ = plain;
    relative_ = relative ? 1 : 0;
    unresolvable_ = false;
    cachedFullPath_.clear();
}

void FileName::Append(std::string_view component) {
    AppendPathComponent(containerPath_.empty() ? plainPath_ : innerPath_, component);
    // A resolution found for the shorter name names another file now.
    cachedFullPath_.clear();
}

void FileName::MakeContainer() {
    if (containerPath_.empty()) {
        containerPath_ = std::move(plainPath_);
        plainPath_.clear();
        cachedFullPath_.clear();
    }
}

void FileName::MakeRelative() {
    const UT_StringList& roots = SearchRoots();
    if (relative_ != 0 || unresolvable_ || IsEmpty() || roots.Count() == 0 || !innerPath_.empty()) {
        return;
    }
    // A container name keeps its form: the container path holds the part below the root.
    std::string& path = containerPath_.empty() ? plainPath_ : containerPath_;
    for (const std::string& root : roots) {
        if (RootClaims(root, path)) {
            std::string rest = Collapsed(std::string_view(path).substr(root.size()));
            if (rest.front() != kPathSeparator) {
                rest.insert(rest.begin(), kPathSeparator);
            }
            path = std::move(rest);
            cachedFullPath_.clear();
            relative_ = 1;
            return;
        }
    }
}

const std::string& FileName::FullPath() const {
    if (IsEmpty() || unresolvable_) {
        return cachedFullPath_;
    }
    if (relative_ == 0) {
        if (containerPath_.empty()) {
            return plainPath_;
        }
        if (innerPath_.empty()) {
            return containerPath_;
        }
        cachedFullPath_ = containerPath_;
        cachedFullPath_ += kPathSeparator;
        cachedFullPath_ += innerPath_;
        return cachedFullPath_;
    }
    // The file itself must exist under the root; an inner path lies inside that file. A
    // remainder longer than any path the system opens, or one that climbs out of its root, is
    // found under no root and not looked for.
    const std::string& remainder = containerPath_.empty() ? plainPath_ : containerPath_;
    std::string below;
    if (remainder.size() > PATH_MAX || !NormalPath(remainder, below)) {
        return cachedFullPath_;
    }
    const char* const relative = below.empty() ? "." : below.c_str() + 1;
    for (const RootFolder& root : OpenRootFolders()) {
        if (root.Holds(relative)) {
            cachedFullPath_ = Collapsed(root.Text() + below);
            if (!containerPath_.empty() && !innerPath_.empty()) {
                cachedFullPath_ += kPathSeparator;
                cachedFullPath_ += innerPath_;
            }
            break;
        }
    }
    return cachedFullPath_;
}

const char16_t* FileName::FullPathWide() const {
    wide_ = UT_Utf16FromUtf8(FullPath());
    return wide_.c_str();
}

void FileName::StoredPath(std::string& out) const {
    if (containerPath_.empty()) {
        out = plainPath_;
        return;
    }
    out = containerPath_;
    if (!innerPath_.empty()) {
        out += kPathSeparator;
        out += innerPath_;
    }
}

std::string FileName::NewLastComponent() const {
    const std::string& full = FullPath();
    const size_t last = full.rfind(kPathSeparator);
    return last == std::string::npos ? full : full.substr(last + 1);
}

bool FileName::IsDirectlyIn(const FileName& folder) const {
    const std::string full = FullPath();
    const size_t last = full.rfind(kPathSeparator);
    if (last == std::string::npos) {
        return folder.FullPath().empty() && !full.empty();
    }
    return std::string_view(full).substr(0, last) == folder.FullPath();
}

bool FileName::IsEmpty() const {
    return containerPath_.empty() && innerPath_.empty() && plainPath_.empty() &&
           cachedFullPath_.empty();
}

bool FileNameEqual(const FileName& a, const FileName& b) {
    const std::string first = a.FullPath();
    return first == b.FullPath();
}

bool operator==(const FileName& name, std::string_view path) {
    return name.FullPath() == path;
}

UT_StringList& SearchRoots() {
    static UT_StringList roots;
    return roots;
}

void SetSearchRoots(const UT_StringList& roots) {
    SearchRoots() = roots;
}

bool ResolveUnderRoot(std::string_view root, std::string_view remainder, std::string& path) {
    std::vector<std::string_view> kept;
    if (!IsSearchRootText(root) || !NormalComponents(remainder, kept)) {
        return false;
    }
    path = Collapsed(std::string(root) + JoinedFrom(kept, 0));
    return true;
}

UT_TypedError ResolveUnderSearchRoots(const FileName& stored, FileName& resolved) {
    resolved = stored;
    if (stored.IsEmpty()) {
        return FileStorageError(FileStorageError::NotFound);
    }
    resolved.MakeRelative();
    const std::string path =
        resolved.ContainerPath().empty() ? resolved.PlainPath() : resolved.ContainerPath();
    std::string joined;
    if (!NormalPath(path, joined)) {
        // Held as it is: every root refuses it again whenever it is asked for.
        HoldBelowRoots(resolved, path);
        return FileStorageError(FileStorageError::InvalidName);
    }
    // Each start of the path is a suffix of it, looked for below each root's open folder in
    // place, longest first. Only the last kMaxComponentsTried starts are tried, and none longer
    // than the system's longest path, so a megabyte path costs one pass over its text and a
    // bounded number of look-ups.
    const std::vector<RootFolder> roots = OpenRootFolders();
    std::string head;
    size_t start = joined.size();
    for (size_t counted = 0; counted < kMaxComponentsTried && start != 0 && start != npos;
         ++counted) {
        start = joined.rfind(kPathSeparator, start - 1);
    }
    start = start == npos ? 0 : start;
    if (joined.size() - start > PATH_MAX) {
        start = joined.find(kPathSeparator, joined.size() - PATH_MAX);
    }
    while (start < joined.size()) {
        const size_t next = std::min(joined.find(kPathSeparator, start + 1), joined.size());
        const char* const below = joined.c_str() + start + 1;
        head.assign(joined, start + 1, next - start - 1);
        for (const RootFolder& root : roots) {
            if (root.Holds(head.c_str()) && root.Holds(below)) {
                HoldBelowRoots(resolved, std::string_view(joined).substr(start));
                return UT_TypedError::Ok();
            }
        }
        start = next;
    }
    HoldBelowRoots(resolved, joined);
    return FileStorageError(FileStorageError::NotFound);
}

int FileNameComponents::Next() {
    const std::string& inner = inner_;
    if (position_ >= inner.size()) {
        current_.clear();
        return 0;
    }
    size_t end = inner.find(kPathSeparator, position_);
    if (end == std::string::npos) {
        end = inner.size();
    }
    current_ = inner.substr(position_, end - position_);
    position_ = end + 1;
    return 1;
}
