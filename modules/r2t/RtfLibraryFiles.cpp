/*
 * Turns the name of a library file into an open input by trying folders in a fixed order until one
 * of them has it. Each candidate is joined in OpenIn and opened in OpenLogged, where a null result
 * means that the search moves on. The configured folder is one string shared by the whole process.
 */
#include "r2t/RtfLibraryFiles.h"

#include "Debug/DebugStream.h"
#include "Utility/UT_Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

// Joined paths are bounded like the rest of the reader's text.
constexpr size_t kMaxPath = 1023;

std::unique_ptr<RtfInput> OpenLogged(const std::string& path) {
    // A path that is too long counts as not found, so the next folder still gets its turn.
    if (path.size() > kMaxPath) {
        return nullptr;
    }
    std::unique_ptr<RtfInput> input = RtfFileInput::Open(path);
    if (input != nullptr) {
        GetDebugStream() << "RTF reader: library file " << path << '\n';
    }
    return input;
}

std::unique_ptr<RtfInput> OpenIn(const char* folder, const std::string& name) {
    // An unset environment variable arrives as null and a forgotten folder as empty; both skip
    // this place.
    if (folder == nullptr || *folder == '\0') {
        return nullptr;
    }
    std::string path = folder;
    AppendPathComponent(path, name);
    return OpenLogged(path);
}

// The maps that ship with the program: beside the installed program, else (a program run from
// its build tree) in the source tree.
std::vector<std::string> ShippedFolders() {
    std::vector<std::string> folders;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        folders.push_back(
            (program.parent_path().parent_path() / kInstalledReaderLibraryFolder).string());
    }
    folders.emplace_back(QM_RTF_MAPS_SOURCE);
    return folders;
}

} // namespace

void SetReaderLibraryFolder(std::string_view folder) {
    Folder() = folder;
}

const std::string& ReaderLibraryFolder() {
    return Folder();
}

std::unique_ptr<RtfInput> OpenReaderLibraryFile(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    // An absolute name gets this single try and does not fall back to the folders.
    if (name.front() == kPathSeparator) {
        return OpenLogged(name);
    }
    if (auto input = OpenIn(std::getenv("RTFLIBDIR"), name)) {
        return input;
    }
    if (auto input = OpenIn(Folder().c_str(), name)) {
        return input;
    }
    for (const std::string& folder : ShippedFolders()) {
        if (auto input = OpenIn(folder.c_str(), name)) {
            return input;
        }
    }
    return nullptr;
}
