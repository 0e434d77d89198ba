// Loads arbitrary bytes as an object saved to a file of its own (a colour scheme the colour
// dialogs exported): a compound file with one stream "stream" holding the object with its
// version. Whatever loads must save, and the saved file load and save again to the same bytes.
// The files live in a folder the target makes and removes.

#include "Graphic/ColourScheme.h"
#include "WindowsUtility/WU_ObjectFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Answers every dialog with the one path it was given.
class FixedChooser : public WU_FileChooser {
public:
    explicit FixedChooser(fs::path path) : path_(std::move(path)) {}
    std::optional<std::string> ChooseForSave(std::string_view) override { return path_.string(); }
    std::optional<std::string> ChooseForOpen(std::string_view) override { return path_.string(); }

private:
    fs::path path_;
};

fs::path MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "qmobjectfuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

void RemoveFolder();

// Removed at exit by a handler registered once the folder is made, so that it runs while the
// folder's name still exists.
const fs::path& Folder() {
    static const fs::path folder = MakeFolder();
    static const bool removedAtExit = (std::atexit(RemoveFolder), true);
    (void)removedAtExit;
    return folder;
}

void RemoveFolder() {
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
}

std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SaveOrAbort(ColourScheme& scheme, const fs::path& path) {
    FixedChooser chooser(path);
    if (!SaveObjectToFile(scheme, "qcs", chooser).IsOk()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path input = Folder() / "input.qcs";
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    ColourScheme scheme;
    FixedChooser chooser(input);
    if (!LoadObjectFromFile(scheme, "qcs", chooser).IsOk()) {
        return 0;
    }
    const fs::path first = Folder() / "first.qcs";
    const fs::path second = Folder() / "second.qcs";
    SaveOrAbort(scheme, first);
    ColourScheme again;
    FixedChooser firstChooser(first);
    if (!LoadObjectFromFile(again, "qcs", firstChooser).IsOk() || again.name != scheme.name ||
        again.description != scheme.description) {
        std::abort();
    }
    SaveOrAbort(again, second);
    if (Bytes(first) != Bytes(second)) {
        std::abort();
    }
    return 0;
}
