#include "rd/PrivateScriptFile.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* NonEmpty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// A real folder (no link) of this user that only this user may enter.
bool IsPrivateFolder(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

std::string PrivateScriptFolder() {
    if (const char* runtime = NonEmpty("XDG_RUNTIME_DIR");
        runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime)) {
        return runtime;
    }
    const char* temp = NonEmpty("TMPDIR");
    std::string folder = temp != nullptr && temp[0] == '/' ? temp : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    folder += "/quillmark-" + std::to_string(geteuid());
    // A folder someone else made under our name, or a link, is never used.
    (void)mkdir(folder.c_str(), 0700);
    return IsPrivateFolder(folder) ? folder : std::string();
}

std::string MakePrivateScriptFile() {
    const std::string folder = PrivateScriptFolder();
    if (folder.empty()) {
        return {};
    }
    std::string pattern = folder + "/qmscriptXXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        return {};
    }
    (void)close(fd);
    return pattern;
}
