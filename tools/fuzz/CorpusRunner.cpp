// Runs one fuzz target over every file of the folders or files named on the command line, so the
// seed corpus and every kept crash input are checked by the ordinary test run. The targets of one
// library are linked into one runner, which is told the target first:
//   corpus_runner_<library> <target> <file or folder>...

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "FuzzEntries.h"

namespace {

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
    std::string_view name;
    FuzzEntry entry;
};

constexpr FuzzTarget kFuzzTargets[] = {QM_FUZZ_ENTRIES};

FuzzEntry FindTarget(std::string_view name) {
    for (const FuzzTarget& target : kFuzzTargets) {
        if (target.name == name) {
            return target.entry;
        }
    }
    return nullptr;
}

void RunFile(FuzzEntry entry, const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    entry(bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    const FuzzEntry entry = argc > 1 ? FindTarget(argv[1]) : nullptr;
    if (entry == nullptr) {
        std::fprintf(stderr, "usage: %s TARGET FILE-OR-FOLDER...\ntargets:", argv[0]);
        for (const FuzzTarget& target : kFuzzTargets) {
            std::fprintf(stderr, " %.*s", static_cast<int>(target.name.size()), target.name.data());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entryPath : std::filesystem::recursive_directory_iterator(arg)) {
                if (entryPath.is_regular_file()) {
                    RunFile(entry, entryPath.path());
                    ++count;
                }
            }
        } else {
            RunFile(entry, arg);
            ++count;
        }
    }
    std::printf("ran %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
