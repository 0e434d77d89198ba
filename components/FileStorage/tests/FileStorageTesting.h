#pragma once

#include "FileStorage/FileName.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

// Helpers of the FileStorage tests: a temporary folder tree and search roots that are put back
// afterwards.
namespace fs_testing {

// The stored forms of a 32-bit integer and of a string, for hand-built stream fixtures.
inline std::string Int32(int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    }
    return out;
}

inline std::string Str(const std::string& s) {
    return Int32(static_cast<int32_t>(s.size())) + s;
}

class TempTree {
public:
    TempTree() {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/qmfs.XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempTree() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Path() const { return path_; }
    std::string Folder(const std::string& relative) const {
        const std::string full = path_ + "/" + relative;
        std::filesystem::create_directories(full);
        return full;
    }
    std::string File(const std::string& relative, const std::string& content = "x") const {
        const std::filesystem::path full = path_ + "/" + relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << content;
        return full.string();
    }

private:
    std::string path_;
};

class RootsGuard {
public:
    RootsGuard(std::initializer_list<std::string> roots) {
        for (const std::string& root : roots) {
            (void)list_.Append(root);
        }
        SetSearchRoots(list_);
    }
    ~RootsGuard() { SetSearchRoots(UT_StringList()); }
    RootsGuard(const RootsGuard&) = delete;
    RootsGuard& operator=(const RootsGuard&) = delete;
    const UT_StringList& List() const { return list_; }

private:
    UT_StringList list_;
};

} // namespace fs_testing
