/*
 * Finds a folder that only this user can enter and creates temporary files in it.
 * MakePrivateTempFile calls PrivateFolder each time, so the folder's owner and mode are checked
 * anew for each file. An empty folder name means none qualified, and no file is then made.
 */
#include "pr/PrivateTempFile.h"

#include "Utility/UT_Files.h"
#include "Utility/UT_Paths.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Accepts a value only when it starts with a slash; unset, empty and relative ones count as
// missing.
const char* NonEmptyEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

// A real folder (not a link to one) of this user that group and others cannot enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat info;
    // Mode 0700 passes; 0750 fails, since 0750 & 077 leaves 050.
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & 077) == 0;
}

} // namespace

std::string PrivateFolder() {
    if (const char* runtime = NonEmptyEnvironment("XDG_RUNTIME_DIR")) {
        if (IsPrivateFolder(runtime)) {
            return runtime;
        }
    }
    std::string cache;
    if (const char* folder = NonEmptyEnvironment("XDG_CACHE_HOME")) {
        cache = folder;
    } else if (const char* home = NonEmptyEnvironment("HOME")) {
        cache = home;
        AppendPathComponent(cache, ".cache");
    } else {
        return {};
    }
    CreateDirectoryPath(cache);
    AppendPathComponent(cache, "quillmark");
    // mkdir fails when the folder already exists; its result is not needed because the check below
    // judges whatever stands at that path.
    mkdir(cache.c_str(), 0700);
    return IsPrivateFolder(cache) ? cache : std::string();
}

int MakePrivateTempFile(std::string_view prefix, std::string_view suffix, std::string& path) {
    const std::string folder = PrivateFolder();
    if (folder.empty()) {
        return -1;
    }
    std::string pattern = folder;
    // mkstemps needs the six X directly before the suffix and overwrites them in place, so the
    // final path is read back from the pattern.
    AppendPathComponent(pattern, std::string(prefix) + "XXXXXX" + std::string(suffix));
    // mkstemps opens with O_EXCL and mode 0600: the name cannot be taken over in between.
    const int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
    if (fd < 0) {
        return -1;
    }
    path = pattern;
    return fd;
}
