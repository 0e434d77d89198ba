#pragma once

// A folder of a test's own for the files it writes.

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// A fresh private folder (mkdtemp) under the system's temporary folder, removed with everything
// in it when the object goes, also where a test took a folder's permissions away. A folder that
// cannot be made throws, so the test stops there instead of writing somewhere else.
class TempFolder {
public:
    // The folder's name begins with the prefix, so that one left behind tells whose it was.
    explicit TempFolder(std::string_view prefix = "qm-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, as text to join names to.
    const std::string& Path() const { return path_; }
    // A name below the folder; nothing is made.
    std::filesystem::path Path(std::string_view relative) const;
    // A folder below this one, made with the folders above it.
    std::string Folder(std::string_view relative) const;
    // A file below this one holding `content`, its folders made.
    std::string File(std::string_view relative, std::string_view content = "x") const;

private:
    std::string path_;
};

} // namespace test_support
