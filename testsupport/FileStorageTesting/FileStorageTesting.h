#pragma once

// Helpers of tests that store files or read stored names: stored forms spelt by hand and search
// roots that are put back afterwards. Their temporary folders are test_support::TempFolder,
// which this brings in.

#include "BasicTesting/TempFolder.h"
#include "FileStorage/FileName.h"
#include "Utility/UT_StringList.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace fs_testing {

// The stored forms of a 32-bit integer and of a string, for hand-built stream fixtures.
std::string Int32(int32_t v);
std::string Str(const std::string& s);

// Search roots set for the object's life, none afterwards.
class RootsGuard {
public:
    RootsGuard(std::initializer_list<std::string> roots);
    ~RootsGuard();
    RootsGuard(const RootsGuard&) = delete;
    RootsGuard& operator=(const RootsGuard&) = delete;
    const UT_StringList& List() const { return list_; }

private:
    UT_StringList list_;
};

} // namespace fs_testing
