// The content database file on this computer as the program looks at it before opening it: any
// bytes at all (a database cut short, pages overwritten, another program's file). Checks that
// looking never fails, gives one of the file's kinds, and leaves the file byte for byte as it was.
//
// Input: the file's bytes.

#include "db/ContentFileCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string FuzzFile() {
    return "/tmp/qm-contentfile-fuzz-" + std::to_string(::getpid()) + ".db";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = FuzzFile();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    std::string detail;
    const ContentFileState state = InspectContentFile(file, detail);
    switch (state) {
    case ContentFileState::Missing:
        std::abort(); // the file is there
    case ContentFileState::Empty:
        if (size != 0) {
            std::abort();
        }
        break;
    case ContentFileState::Usable:
    case ContentFileState::Damaged:
    case ContentFileState::Foreign:
        break;
    }
    std::stringstream after;
    after << std::ifstream(file, std::ios::binary).rdbuf();
    if (after.str() != bytes) {
        std::abort();
    }
    (void)::unlink(file.c_str());
    // The driver's journal files, had it made any, would change nothing of the database.
    (void)::unlink((file + "-journal").c_str());
    (void)::unlink((file + "-wal").c_str());
    (void)::unlink((file + "-shm").c_str());
    return 0;
}
