#include "ui/kit/UI_SetAside.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kMaxNumber = 1000;

// Renames without replacing what is there; false with errno when `to` exists or on failure.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL) {
        return false;
    }
    // A file system without that rename: a second link, which fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    (void)::unlink(from.c_str());
    return true;
}

} // namespace

std::string UI_SetFileAside(const std::string& file) {
    for (int number = 1; number <= kMaxNumber; ++number) {
        const std::string name =
            number == 1 ? file + ".bad" : file + ".bad." + std::to_string(number);
        if (RenameNoReplace(file, name)) {
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}
