#include "BasicTesting/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace test_support {

namespace fs = std::filesystem;

namespace {

// Gives the owner back every right on the folders below `dir`, so that removing the tree is not
// stopped by a folder a test locked. Links are never followed.
void Unlock(const fs::path& dir) {
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::directory_iterator it(dir, ignored), end; it != end; it.increment(ignored)) {
        if (it->symlink_status(ignored).type() == fs::file_type::directory) {
            Unlock(it->path());
        }
    }
}

} // namespace

TempFolder::TempFolder(std::string_view prefix) {
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "cannot make " + pattern);
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    Unlock(path_);
    fs::remove_all(path_, ignored);
}

fs::path TempFolder::Path(std::string_view relative) const {
    return fs::path(path_) / relative;
}

std::string TempFolder::Folder(std::string_view relative) const {
    const fs::path full = Path(relative);
    fs::create_directories(full);
    return full.string();
}

std::string TempFolder::File(std::string_view relative, std::string_view content) const {
    const fs::path full = Path(relative);
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << content;
    return full.string();
}

} // namespace test_support
