/*
 * Answers questions about disk space, memory and locale from the operating system, and holds three
 * settable thresholds. Memory figures come from parsed text first and a system call second, and
 * both routes end in the same load calculation. Disk and memory are asked afresh on each call,
 * while the thresholds and the locale answer stay in file-level variables, the latter filled on
 * first use.
 */
#include "Utility/UT_SystemQueries.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

uint64_t GetDiskFreeBytes(std::string_view path) {
    struct statvfs info;
    if (statvfs(std::string(path).c_str(), &info) != 0)
        return 0;
    // f_bavail counts blocks of f_frsize bytes, not f_bsize, so 1000 blocks of 4096 give 4096000.
    // A full disk also gives 0, the same answer as a failure.
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
}

namespace {

void SetMemoryLoad(UT_MemoryStatus& status) {
    status.memoryLoad = 0;
    // A zero total would divide by zero, and an available figure above the total would wrap the
    // unsigned subtraction; in both cases the load stays 0. A total of 8000 with 6000 available
    // gives 25, fractions dropped.
    if (status.totalPhysical > 0 && status.availablePhysical <= status.totalPhysical) {
        const uint64_t used = status.totalPhysical - status.availablePhysical;
        status.memoryLoad = static_cast<uint32_t>(used * 100 / status.totalPhysical);
    }
}

// The value of "Name:   1234 kB" in bytes.
std::optional<uint64_t> MemInfoValue(std::string_view text, std::string_view name) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The colon must follow the name at once, so a longer name with the same beginning does
        // not match. The size test keeps that index inside the line.
        if (line.size() <= name.size() || line.substr(0, name.size()) != name ||
            line[name.size()] != ':')
            continue;
        line.remove_prefix(name.size() + 1);
        while (!line.empty() && line.front() == ' ')
            line.remove_prefix(1);
        uint64_t value = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        if (error != std::errc())
            return std::nullopt;
        const std::string_view unit(rest, static_cast<size_t>(line.data() + line.size() - rest));
        const uint64_t scale = unit.find("kB") != std::string_view::npos ? 1024 : 1;
        // Checked before multiplying, so the product cannot wrap; 2048 kB becomes 2097152.
        if (value > UINT64_MAX / scale)
            return std::nullopt;
        return value * scale;
    }
    return std::nullopt;
}

} // namespace

namespace ut_detail {

bool ParseMemInfo(std::string_view text, UT_MemoryStatus& status) {
    status = UT_MemoryStatus{};
    const std::optional<uint64_t> total = MemInfoValue(text, "MemTotal");
    if (!total)
        return false;
    status.totalPhysical = *total;
    // Kernels before 3.14 have no MemAvailable; free memory is the nearest answer there.
    std::optional<uint64_t> available = MemInfoValue(text, "MemAvailable");
    if (!available)
        available = MemInfoValue(text, "MemFree");
    status.availablePhysical = available.value_or(0);
    status.totalSwap = MemInfoValue(text, "SwapTotal").value_or(0);
    status.freeSwap = MemInfoValue(text, "SwapFree").value_or(0);
    SetMemoryLoad(status);
    return true;
}

} // namespace ut_detail

bool GetMemoryStatus(UT_MemoryStatus& status) {
    std::ifstream file("/proc/meminfo");
    if (file) {
        const std::string text{std::istreambuf_iterator<char>(file),
                               std::istreambuf_iterator<char>()};
        if (ut_detail::ParseMemInfo(text, status))
            return true;
    }
    // Needed when the file did not open, since the record may still hold the caller's old values.
    status = UT_MemoryStatus{};
    struct sysinfo info;
    if (sysinfo(&info) != 0)
        return false;
    // sysinfo counts in multiples of mem_unit; a zero unit is taken as plain bytes.
    const uint64_t unit = info.mem_unit == 0 ? 1 : info.mem_unit;
    status.totalPhysical = static_cast<uint64_t>(info.totalram) * unit;
    status.availablePhysical =
        (static_cast<uint64_t>(info.freeram) + static_cast<uint64_t>(info.bufferram)) * unit;
    status.totalSwap = static_cast<uint64_t>(info.totalswap) * unit;
    status.freeSwap = static_cast<uint64_t>(info.freeswap) * unit;
    SetMemoryLoad(status);
    return true;
}

namespace {

// Option n sits at index n - 1.
uint64_t utilityOptions[3] = {kDefaultUtilityOption1, kDefaultUtilityOption2,
                              kDefaultUtilityOption3};

} // namespace

void SetUtilityOption1(uint64_t bytes) {
    utilityOptions[0] = bytes;
}
void SetUtilityOption2(uint64_t bytes) {
    utilityOptions[1] = bytes;
}
void SetUtilityOption3(uint64_t bytes) {
    utilityOptions[2] = bytes;
}
uint64_t GetUtilityOption1() {
    return utilityOptions[0];
}
uint64_t GetUtilityOption2() {
    return utilityOptions[1];
}
uint64_t GetUtilityOption3() {
    return utilityOptions[2];
}

void ResetUtilityOptionsForTesting() {
    utilityOptions[0] = kDefaultUtilityOption1;
    utilityOptions[1] = kDefaultUtilityOption2;
    utilityOptions[2] = kDefaultUtilityOption3;
}

int GetPlatformId() {
    return kPlatformIdNt;
}

namespace {

// Empty until the first question; later changes to the environment go unseen until it is reset.
std::optional<bool> japaneseLocale;

// The first non-empty variable settles it even when it is not Japanese: LC_ALL=C with
// LANG=ja_JP.UTF-8 gives false.
bool ProbeJapaneseLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && value[0] != '\0')
            return std::string_view(value).substr(0, 2) == "ja";
    }
    return false;
}

} // namespace

bool IsJapaneseLocale() {
    if (!japaneseLocale)
        japaneseLocale = ProbeJapaneseLocale();
    return *japaneseLocale;
}

void ResetJapaneseLocaleForTesting() {
    japaneseLocale.reset();
}
