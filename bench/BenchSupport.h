#pragma once
// Small helpers the benchmark programs share: a private folder for their files, a text of
// random words, the process's resident-size figures, and a main that cleans up after itself.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace bench_support {

// A folder of this run's own under QM_BENCH_DIR or the temporary folder, made on first use.
inline std::filesystem::path MakeFolder(const std::string& prefix) {
    const char* dir = std::getenv("QM_BENCH_DIR");
    std::string pattern =
        ((dir != nullptr ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) /
         (prefix + "-XXXXXX"))
            .string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return std::filesystem::path(pattern);
}

// Words of 2 to 9 letters (about 6 characters with their space), a paragraph break after every
// wordsPerParagraph words; the same text for the same seed.
inline std::u16string Words(size_t characters, unsigned seed, int wordsPerParagraph) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(2, 9);
    std::uniform_int_distribution<int> letter(0, 25);
    std::u16string text;
    text.reserve(characters + 16);
    for (int words = 1; text.size() < characters; ++words) {
        const int n = length(random);
        for (int i = 0; i < n; ++i) {
            text += static_cast<char16_t>(u'a' + letter(random));
        }
        text += words % wordsPerParagraph == 0 ? u'\n' : u' ';
    }
    return text;
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
inline size_t StatusBytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) {
            return std::stoull(line.substr(field.size() + 1)) * 1024;
        }
    }
    return 0;
}

// Starts the peak resident size afresh from the present one.
inline void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The body of a benchmark program's main: runs the benchmarks the command line asks for, then
// removes the run's folder and what the benchmarks left in it.
inline int RunThenRemoveFolder(int argc, char** argv, const std::filesystem::path& folder) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

} // namespace bench_support
