/*
 * Makes the private exchange folder on first need, hands out new files in it and deletes the tree
 * at the end. NewFile goes through Folder, which keeps the path in folder_, so one object uses one
 * folder; an empty folder_ means that none has been made yet.
 */
#include "ui/kit/UI_ExternalEditorFolder.h"

#include "Utility/UT_Files.h"

#include <cstdlib>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder to make ours inside: an absolute path to a real folder (not a link to one) that
// belongs to us and no one else may write to.
bool IsOurOwnFolder(const char* path) {
    struct stat info {};
    // The mask 022 picks the write bits of group and others: 0700 & 022 is 0 and passes, 0775 &
    // 022 is 020 and is refused.
    return path != nullptr && path[0] == '/' && ::lstat(path, &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 022) == 0;
}

std::string TemporaryFolder() {
    const char* temporary = std::getenv("TMPDIR");
    return temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
}

} // namespace

UI_ExternalEditorFolder::~UI_ExternalEditorFolder() {
    if (!folder_.empty()) {
        (void)DeleteTree(folder_);
    }
}

std::optional<std::string> UI_ExternalEditorFolder::Folder() {
    if (!folder_.empty()) {
        return folder_;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string parent = IsOurOwnFolder(runtime) ? runtime : TemporaryFolder();
    std::string pattern = parent + "/quillmark-edit-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // A failure leaves folder_ empty, so the next call tries again.
    if (::mkdtemp(name.data()) == nullptr) {
        return std::nullopt;
    }
    folder_ = name.data();
    return folder_;
}

std::optional<std::string> UI_ExternalEditorFolder::NewFile(std::string_view extension) {
    const std::optional<std::string> folder = Folder();
    if (!folder) {
        return std::nullopt;
    }
    const std::string pattern = *folder + "/text-XXXXXX" + std::string(extension);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps needs the length of the suffix to find the X's before it: 4 for ".rtf".
    const int fd = ::mkstemps(name.data(), static_cast<int>(extension.size()));
    if (fd < 0) {
        return std::nullopt;
    }
    ::close(fd);
    return std::string(name.data());
}
