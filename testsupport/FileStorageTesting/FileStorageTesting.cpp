/*
 * Spells stored integers and strings as bytes, and sets search roots that the guard's destructor
 * replaces with an empty list.
 */
#include "FileStorageTesting/FileStorageTesting.h"

namespace fs_testing {

std::string Int32(int32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 258 becomes the bytes 2, 1, 0, 0.
        out[i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    }
    return out;
}

std::string Str(const std::string& s) {
    return Int32(static_cast<int32_t>(s.size())) + s;
}

RootsGuard::RootsGuard(std::initializer_list<std::string> roots) {
    for (const std::string& root : roots) {
        (void)list_.Append(root);
    }
    SetSearchRoots(list_);
}

RootsGuard::~RootsGuard() {
    SetSearchRoots(UT_StringList());
}

} // namespace fs_testing
