#pragma once

#include "BasicTesting/TempFolder.h"
#include "FileStorage/FileName.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

// Helpers of the FileStorage tests: stored forms spelt by hand and search roots that are put back
// afterwards. Their temporary folders are test_support::TempFolder, which this brings in.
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
