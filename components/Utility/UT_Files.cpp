#include "Utility/UT_Files.h"

#include "Utility/UT_Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ToString(std::string_view text) {
    return std::string(text);
}

const char* NonEmptyEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

} // namespace

std::string GetTempFileName() {
    const char* folder = NonEmptyEnvironment("TMPDIR");
    if (folder == nullptr)
        folder = NonEmptyEnvironment("TEMP");
    if (folder == nullptr)
        folder = "/tmp";
    std::string pattern = folder;
    AppendPathComponent(pattern, "qmXXXXXX");
    CollapseSeparators(pattern, pattern);
    // mkstemp makes the file with mode 0600 and O_EXCL, so no other process can slip in a file
    // or a link under the name between choosing it and using it.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return {};
    close(fd);
    return pattern;
}

bool FileExists(std::string_view path) {
    struct stat info;
    return stat(ToString(path).c_str(), &info) == 0;
}

bool FileExistsIn(std::string_view folder, std::string_view name, std::string_view extension,
                  std::string& path) {
    path.assign(folder);
    AppendPathComponent(path, name);
    path += extension;
    return FileExists(path);
}

uint64_t GetFileSize(std::string_view path) {
    struct stat info;
    if (stat(ToString(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool IsDirectory(std::string_view path) {
    struct stat info;
    return stat(ToString(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDirectoryPath(std::string_view path) {
    const std::string whole(path);
    // Each parent in turn; failures (the root, a folder that exists) are expected and ignored.
    for (size_t i = 1; i < whole.size(); ++i) {
        if (whole[i] == kPathSeparator)
            mkdir(whole.substr(0, i).c_str(), 0777);
    }
    if (!whole.empty())
        mkdir(whole.c_str(), 0777);
    return IsDirectory(whole);
}

void RemoveDirectoryChain(std::string_view path) {
    std::string folder(path);
    while (!folder.empty()) {
        rmdir(folder.c_str());
        const size_t separator = folder.rfind(kPathSeparator);
        if (separator == std::string::npos)
            break;
        folder.resize(separator);
    }
}

bool CopyFileTo(std::string_view source, std::string_view destination, UT_CopyMode mode) {
    std::string folder, name, extension;
    SplitPath(destination, folder, name, extension);
    if (!folder.empty())
        static_cast<void>(CreateDirectoryPath(folder));
    const fs::copy_options options = mode == UT_CopyMode::Overwrite
                                         ? fs::copy_options::overwrite_existing
                                         : fs::copy_options::none;
    std::error_code error;
    const bool copied = fs::copy_file(fs::path(source), fs::path(destination), options, error);
    return copied && !error;
}

namespace {

fs::path NormalAbsolute(const fs::path& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        return {};
    absolute = absolute.lexically_normal();
    // "/a/b/" names the same folder as "/a/b"; drop the empty last element.
    if (!absolute.has_filename() && absolute.has_relative_path())
        absolute = absolute.parent_path();
    return absolute;
}

size_t ComponentCount(const fs::path& path) {
    size_t count = 0;
    for (const fs::path& element : path.relative_path()) {
        if (!element.empty())
            ++count;
    }
    return count;
}

// Refused: the root, anything directly under it, the home folder and every folder that holds it.
bool IsProtectedPath(const fs::path& path, const std::vector<fs::path>& homes) {
    if (path.empty() || ComponentCount(path) < 2)
        return true;
    for (const fs::path& home : homes) {
        if (!home.empty() &&
            std::mismatch(path.begin(), path.end(), home.begin(), home.end()).first == path.end())
            return true;
    }
    return false;
}

std::vector<fs::path> HomeFolders() {
    std::vector<fs::path> homes;
    if (const char* home = NonEmptyEnvironment("HOME")) {
        homes.push_back(NormalAbsolute(home));
        std::error_code error;
        const fs::path real = fs::weakly_canonical(home, error);
        if (!error)
            homes.push_back(NormalAbsolute(real));
    }
    return homes;
}

// State of one walk; nftw gives its callback no user pointer. The program deletes trees from
// one thread, but keeping it per thread costs nothing.
struct DeleteWalk {
    bool changedPermissions = false;
};
thread_local DeleteWalk* currentWalk = nullptr;

// Owner read, write and search, so the walk can list a folder and remove what it holds. Never
// through a symbolic link.
bool OpenUpFolder(const char* path) {
    return fchmodat(AT_FDCWD, path, S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0;
}

int RemoveEntry(const char* path, const struct stat*, int kind, struct FTW* where) {
    const bool isFolder = kind == FTW_DP || kind == FTW_DNR;
    if (kind == FTW_DNR && OpenUpFolder(path))
        currentWalk->changedPermissions = true; // its contents wait for the next pass
    const int result = isFolder ? rmdir(path) : unlink(path);
    if (result != 0 && (errno == EACCES || errno == EPERM) && where->level > 0) {
        // A folder inside the tree without write permission keeps its entries: open it up.
        const std::string parent(path, static_cast<size_t>(where->base > 0 ? where->base - 1 : 0));
        if (OpenUpFolder(parent.c_str())) {
            currentWalk->changedPermissions = true;
            static_cast<void>(isFolder ? rmdir(path) : unlink(path));
        }
    }
    return 0; // go on: delete as much as can be deleted
}

} // namespace

namespace ut_detail {

bool IsDeleteTreeRefused(std::string_view path) {
    return path.empty() || IsProtectedPath(NormalAbsolute(fs::path(path)), HomeFolders());
}

} // namespace ut_detail

bool DeleteTree(std::string_view path) {
    if (ut_detail::IsDeleteTreeRefused(path))
        return false;
    const fs::path target = NormalAbsolute(fs::path(path));
    const std::vector<fs::path> homes = HomeFolders();

    struct stat info;
    if (lstat(target.c_str(), &info) != 0)
        return errno == ENOENT;

    // The lexical form can hide a protected folder behind a linked parent ("/tmp/l/home" with
    // l pointing at "/"); check where the entry really lives. The entry itself is not resolved:
    // a link is removed as a link.
    std::error_code error;
    const fs::path realParent = fs::canonical(target.parent_path(), error);
    if (error || IsProtectedPath(NormalAbsolute(realParent / target.filename()), homes))
        return false;

    if (!S_ISDIR(info.st_mode))
        return unlink(target.c_str()) == 0 || errno == ENOENT;

    // nftw walks without following links (FTW_PHYS) and hands folders over after their contents
    // (FTW_DEPTH). A pass that had to open up folders is followed by another for what they held.
    DeleteWalk walk;
    for (int pass = 0; pass < 3; ++pass) {
        walk.changedPermissions = false;
        currentWalk = &walk;
        nftw(target.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
        currentWalk = nullptr;
        if (lstat(target.c_str(), &info) != 0)
            return errno == ENOENT;
        if (!walk.changedPermissions)
            break;
    }
    return false;
}
