#include "Debug/DebugStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DebugStreamTest : public testing::Test {
protected:
    void TearDown() override { ResetDebugStreamForTesting(); }
};

TEST_F(DebugStreamTest, OneStreamMadeOnFirstUseUntilReset) {
    std::string captured;
    SetDebugOutput([&](std::string_view piece) { captured += piece; });
    DebugStream& stream = GetDebugStream();
    EXPECT_EQ(&GetDebugStream(), &stream);
    IncreaseIndent(stream, 2) << "UI_MainView::UpdateTextBrowser : Selected ArticleFlow = "
                              << "Main" << '\n';
    EXPECT_EQ(captured, "  UI_MainView::UpdateTextBrowser : Selected ArticleFlow = Main\n");

    ResetDebugStreamForTesting(); // the output is the default again: nothing more is captured
    captured.clear();
    GetDebugStream() << "after reset\n";
    EXPECT_EQ(captured, "");
}

// The default output goes to standard error only under QM_DEBUG. Each case runs in a child with
// its standard error on a pipe.
TEST_F(DebugStreamTest, StandardErrorUnderQmDebug) {
    // Longer than any fixed buffer a debugger output call might use.
    const std::string line(3000, 'y');
    struct Case {
        const char* value;
        std::string expected;
    };
    const Case cases[] = {{"1", "    " + line + "\n"}, {"", ""}, {nullptr, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            dup2(pipeEnds[1], STDERR_FILENO);
            if (c.value != nullptr)
                setenv("QM_DEBUG", c.value, 1);
            else
                unsetenv("QM_DEBUG");
            ResetDebugStreamForTesting();
            IncreaseIndent(GetDebugStream(), 4) << line << '\n';
            _exit(0);
        }
        close(pipeEnds[1]);
        std::string received;
        char chunk[256];
        for (ssize_t got; (got = read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
            received.append(chunk, static_cast<size_t>(got));
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(received, c.expected);
    }
}

} // namespace
