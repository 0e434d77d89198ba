/*
 * Checks questions put to the system: memory, free disk space, three adjustable thresholds and
 * whether the locale is Japanese. The memory parser is given fixed texts, so its results can be
 * compared exactly, while the live queries are held only to loose bounds. Thresholds and the
 * locale answer are kept for the whole process, so the tests reset them or work in a child
 * process.
 */
#include "Utility/UT_SystemQueries.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SystemQueries, ParseMemInfo) {
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        uint64_t total, available, swapTotal, swapFree;
        uint32_t load;
    };
    // A kB here is 1024 bytes, so 1000 kB become 1024000. The load is the share of memory not
    // available, in percent: (1000 - 250) * 100 / 1000 = 75. The last text also ends without a
    // newline, and its 2^26 kB make 2^36 bytes.
    const Case cases[] = {
        {"usual",
         "MemTotal:        1000 kB\nMemFree:     100 kB\nMemAvailable:     250 kB\n"
         "SwapCached:    1 kB\nSwapTotal:  40 kB\nSwapFree: 30 kB\n",
         true, 1024000, 256000, 40960, 30720, 75},
        {"no MemAvailable: free memory instead", "MemTotal: 200 kB\nMemFree: 50 kB\n", true, 204800,
         51200, 0, 0, 75},
        {"no total", "MemFree: 50 kB\nMemAvailable: 60 kB\n", false, 0, 0, 0, 0, 0},
        {"name that only begins the same", "MemTotalX: 5 kB\n", false, 0, 0, 0, 0, 0},
        {"value too large", "MemTotal: 99999999999999999999 kB\n", false, 0, 0, 0, 0, 0},
        {"beyond 32 bits", "MemTotal: 67108864 kB\nMemAvailable: 67108864 kB", true,
         uint64_t{1} << 36, uint64_t{1} << 36, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UT_MemoryStatus status;
        // A value left over from earlier must not survive: the failing cases expect 0 here, not 7.
        status.totalPhysical = 7;
        EXPECT_EQ(ut_detail::ParseMemInfo(c.text, status), c.ok);
        EXPECT_EQ(status.totalPhysical, c.total);
        EXPECT_EQ(status.availablePhysical, c.available);
        EXPECT_EQ(status.totalSwap, c.swapTotal);
        EXPECT_EQ(status.freeSwap, c.swapFree);
        EXPECT_EQ(status.memoryLoad, c.load);
    }
}

TEST(SystemQueries, MachineAnswers) {
    UT_MemoryStatus status;
    ASSERT_TRUE(GetMemoryStatus(status));
    EXPECT_GT(status.totalPhysical, 0u);
    EXPECT_LE(status.availablePhysical, status.totalPhysical);
    EXPECT_LE(status.memoryLoad, 100u);

    EXPECT_GT(GetDiskFreeBytes("/tmp"), 0u);
    // A folder that cannot be queried gives 0, the same answer as a full disk.
    EXPECT_EQ(GetDiskFreeBytes("/no/such/folder"), 0u);
}

TEST(SystemQueries, MemoryThresholdsKeepTheirValuesUntilReset) {
    // The literals pin the default values themselves; the checks after the reset compare with the
    // named constants.
    EXPECT_EQ(GetUtilityOption1(), 12582912u);
    EXPECT_EQ(GetUtilityOption2(), 8388608u);
    EXPECT_EQ(GetUtilityOption3(), 18874368u);
    // 6 * 2^30 does not fit in 32 bits, so a narrower store on the way would show here.
    SetUtilityOption1(uint64_t{6} << 30);
    SetUtilityOption2(2);
    SetUtilityOption3(3);
    EXPECT_EQ(GetUtilityOption1(), uint64_t{6} << 30);
    EXPECT_EQ(GetUtilityOption2(), 2u);
    EXPECT_EQ(GetUtilityOption3(), 3u);
    ResetUtilityOptionsForTesting();
    EXPECT_EQ(GetUtilityOption1(), kDefaultUtilityOption1);
    EXPECT_EQ(GetUtilityOption3(), kDefaultUtilityOption3);
}

// The probe reads the process environment once; each case runs in a child of its own so that
// neither the environment nor the cached answer of this process changes.
TEST(SystemQueries, JapaneseLocaleProbe) {
    struct Case {
        const char* name;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        bool japanese;
    };
    // The first variable that is set and not empty decides, in the order LC_ALL, LC_MESSAGES,
    // LANG. In the third case LC_ALL is empty, so ja_JP.eucJP decides and en_GB.UTF-8 is not
    // considered.
    const Case cases[] = {
        {"LANG alone", nullptr, nullptr, "ja_JP.UTF-8", true},
        {"LC_ALL overrides", "C", nullptr, "ja_JP.UTF-8", false},
        {"empty LC_ALL is passed over", "", "ja_JP.eucJP", "en_GB.UTF-8", true},
        {"LC_MESSAGES before LANG", nullptr, "de_DE", "ja_JP.UTF-8", false},
        {"plain ja", nullptr, nullptr, "ja", true},
        {"other language", nullptr, nullptr, "en_US.UTF-8", false},
        {"nothing set", nullptr, nullptr, nullptr, false},
    };
    // The codes stay clear of 0 and 1, so a child that ends in an ordinary way is not mistaken for
    // one that gave an answer.
    enum ChildResult { NotJapanese = 10, Japanese = 11, AnswerChanged = 12 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Null removes the variable, while an empty string sets it to nothing; the cases need
            // both.
            const auto set = [](const char* name, const char* value) {
                if (value != nullptr)
                    setenv(name, value, 1);
                else
                    unsetenv(name);
            };
            set("LC_ALL", c.lcAll);
            set("LC_MESSAGES", c.lcMessages);
            set("LANG", c.lang);
            // The child starts with a copy of the parent's memory, so an answer already kept there
            // has to be dropped first.
            ResetJapaneseLocaleForTesting();
            const bool first = IsJapaneseLocale();
            // The answer is kept: a later change of the environment does not alter it.
            set("LC_ALL", first ? "C" : "ja_JP.UTF-8");
            // The environment now says the opposite of the first answer. If the second call
            // follows it, the child returns AnswerChanged, which matches neither expected code.
            // _exit skips the exit handlers and output buffers copied from the parent.
            _exit(IsJapaneseLocale() != first ? AnswerChanged : first ? Japanese : NotJapanese);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit code has a meaning only if the child ended normally and not by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.japanese ? Japanese : NotJapanese);
    }
}

} // namespace
