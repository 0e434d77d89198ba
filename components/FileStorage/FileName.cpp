#include "FileStorage/FileName.h"

#include "FileStorage/FileStorageError.h"
#include "FileStorage/SearchRoots.h"
#include "Utility/UT_Files.h"
#include "Utility/UT_Paths.h"
#include "Utility/UT_Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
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
    for (size_t i = first; i < parts.size(); ++i) {
        joined += kPathSeparator;
        joined += parts[i];
    }
    return joined;
}

// The name with its file's path replaced by `remainder`, held below the roots.
void HoldBelowRoots(FileName& name, std::string_view remainder) {
    if (name.ContainerPath().empty()) {
        name.SetParts("", name.InnerPath(), remainder, true);
    } else {
        name.SetParts(remainder, name.InnerPath(), name.PlainPath(), true);
    }
}

// A search root's folder, open for looking up names below it; not open when the root is not
// an existing folder.
class RootFolder {
public:
    explicit RootFolder(const std::string& root)
        : fd_(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    RootFolder(RootFolder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    RootFolder(const RootFolder&) = delete;
    RootFolder& operator=(const RootFolder&) = delete;
    RootFolder& operator=(RootFolder&&) = delete;
    ~RootFolder() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool IsOpen() const { return fd_ >= 0; }
    // Whether something exists at the relative path below the folder.
    bool Holds(const char* relative) const {
        struct stat info;
        return ::fstatat(fd_, relative, &info, 0) == 0;
    }

private:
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
      plainPath_(other.plainPath_), relative_(other.relative_), auxText_(other.auxText_),
      auxNumber_(other.auxNumber_) {}

FileName& FileName::operator=(const FileName& other) {
    if (this != &other) {
        containerPath_ = other.containerPath_;
        innerPath_ = other.innerPath_;
        plainPath_ = other.plainPath_;
        relative_ = other.relative_;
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
}

void FileName::SetParts(std::string_view container, std::string_view inner, std::string_view plain,
                        bool relative) {
    containerPath_ = container;
    innerPath_ = inner;
    plainPath_ = plain;
    relative_ = relative ? 1 : 0;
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
    if (relative_ != 0 || IsEmpty() || roots.Count() == 0 || !innerPath_.empty()) {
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
    if (IsEmpty()) {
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
    // The file itself must exist under the root; an inner path lies inside that file.
    const std::string& remainder = containerPath_.empty() ? plainPath_ : containerPath_;
    std::string candidate;
    for (const std::string& root : SearchRoots()) {
        if (ResolveUnderRoot(root, remainder, candidate) && FileExists(candidate)) {
            if (!containerPath_.empty() && !innerPath_.empty()) {
                candidate += kPathSeparator;
                candidate += innerPath_;
            }
            cachedFullPath_ = std::move(candidate);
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
    std::vector<std::string_view> parts;
    if (!NormalComponents(path, parts)) {
        // Held as it is: every root refuses it again whenever it is asked for.
        HoldBelowRoots(resolved, path);
        return FileStorageError(FileStorageError::InvalidName);
    }
    // The remainder is built once; each start is a suffix of it, looked for below each root's
    // open folder in place, so no start costs more than its own first folder's name and one
    // look-up of a path the system can hold.
    const std::string joined = JoinedFrom(parts, 0);
    const std::vector<RootFolder> roots = OpenRootFolders();
    std::string head;
    size_t start = 0;
    for (const std::string_view part : parts) {
        const size_t suffix = joined.size() - start;
        const char* const below = joined.c_str() + start + 1;
        start += 1 + part.size();
        if (suffix > PATH_MAX) {
            continue;
        }
        head.assign(part);
        for (const RootFolder& root : roots) {
            if (root.Holds(head.c_str()) && root.Holds(below)) {
                HoldBelowRoots(resolved, std::string_view(below - 1, suffix));
                return UT_TypedError::Ok();
            }
        }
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
