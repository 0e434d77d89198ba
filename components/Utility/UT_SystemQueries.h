#pragma once

#include <cstdint>
#include <string_view>

// Process-wide questions about the machine and the user's setting.

// Bytes free for an ordinary user on the file system that holds the path; 0 when it cannot be
// told.
uint64_t GetDiskFreeBytes(std::string_view path);

// The parts of the machine's memory state the program decides on. Sizes in bytes.
struct UT_MemoryStatus {
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    uint64_t totalSwap = 0;
    uint64_t freeSwap = 0;
    uint32_t memoryLoad = 0; // per cent of physical memory in use
};

// Fills the record from /proc/meminfo, else from sysinfo(2). False (and a zeroed record) when
// neither answers.
bool GetMemoryStatus(UT_MemoryStatus& status);

namespace ut_detail {
// Reads the text of /proc/meminfo; false when it lacks the total.
bool ParseMemInfo(std::string_view text, UT_MemoryStatus& status);
} // namespace ut_detail

// Three memory thresholds in bytes. Only the first is consulted: the total physical memory
// against it chooses between the normal and the low-memory way of working. The start-up switches
// set all three; nothing else changes them.
inline constexpr uint64_t kDefaultUtilityOption1 = 12582912;
inline constexpr uint64_t kDefaultUtilityOption2 = 8388608;
inline constexpr uint64_t kDefaultUtilityOption3 = 18874368;

void SetUtilityOption1(uint64_t bytes);
void SetUtilityOption2(uint64_t bytes);
void SetUtilityOption3(uint64_t bytes);
uint64_t GetUtilityOption1();
uint64_t GetUtilityOption2();
uint64_t GetUtilityOption3();
void ResetUtilityOptionsForTesting();

// The platform identifier the program reports; the names of colour-calibration entries depend on
// it. Linux answers 2, the NT class.
inline constexpr int kPlatformIdNt = 2;
int GetPlatformId();

// True when the user's messages locale is Japanese: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides, and a value beginning with "ja" is Japanese. Worked out on
// the first call and kept for the rest of the run.
bool IsJapaneseLocale();
void ResetJapaneseLocaleForTesting();
