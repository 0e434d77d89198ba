/*
 * Runs the resource compiler as a separate process on small source files and checks its exit
 * status, its messages and the C++ it writes. Both tests go through Compile, which puts the
 * sources in a temporary folder and gathers the output. The first test feeds it good sources; the
 * second spoils one source per case and expects a message and no output file.
 */
#include "BasicTesting/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

// The quotes keep the blank at the end of "Move ", which the expected table entry must still have.
constexpr const char* kGoodStrings = "# a comment\n10018\tReady\n8006\t\"Move \"\n";
// The doubled backslash puts a backslash and a "t" in the file, so turning them into a tab is the
// compiler's work. The first "end" closes the popup, the second the menu.
constexpr const char* kGoodMenus = "menu 4\npopup &File\nitem 57601 &Open...\\tCtrl+O\nend\nend\n"
                                   "accelerators 4\nCtrl+O 57601\nend\n";
constexpr const char* kContents = "<html><body>Über</body></html>";

struct CompilerRun {
    // Stays -1 when the command could not be started or did not exit normally, which matches
    // neither 0 nor 1, the statuses the tests expect.
    int status = -1;
    std::string output;
};

// Runs the compiler on the given sources in a folder of its own; its messages come back.
CompilerRun Compile(const test_support::TempFolder& folder, const std::string& strings,
                    const std::string& menus, const std::string& contents) {
    const std::string stringsFile = folder.File("strings.txt", strings);
    const std::string menusFile = folder.File("menus.txt", menus);
    const std::string page = folder.File("help/contents.html", contents);
    // "2>&1" sends error messages into the same pipe, as popen reads standard output alone.
    const std::string command = std::string(QM_RESOURCE_COMPILER) + " " +
                                folder.Path("out.cpp").string() + " " + stringsFile + " " +
                                menusFile + " " + page + " 2>&1";
    CompilerRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 256> buffer{};
    // Reads until the compiler closes its end. Calling pclose earlier would close the pipe under a
    // compiler that is still writing.
    while (const size_t read = fread(buffer.data(), 1, buffer.size(), pipe)) {
        run.output.append(buffer.data(), read);
    }
    const int status = pclose(pipe);
    // pclose gives a wait status, not the exit code, and WEXITSTATUS has a meaning only after a
    // normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(ResourceCompiler, WritesTablesWithEveryByteEscaped) {
    test_support::TempFolder folder("qm-resources");
    const CompilerRun run = Compile(folder, kGoodStrings, kGoodMenus, kContents);
    // Stops here on failure and shows the compiler's messages, since the checks below need the
    // written file.
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(folder.Path("out.cpp"));
    std::stringstream generated;
    generated << in.rdbuf();
    EXPECT_NE(generated.str().find("{8006, \"Move \"sv}"), std::string::npos);
    EXPECT_NE(generated.str().find("{10018, \"Ready\"sv}"), std::string::npos);
    // "Ü" as its two UTF-8 bytes in octal, and the tab of a menu text as an escape.
    EXPECT_NE(generated.str().find("\\303\\234ber"), std::string::npos);
    EXPECT_NE(generated.str().find("&Open...\\011Ctrl+O"), std::string::npos);
}

struct Fault {
    const char* name;
    std::string strings;
    std::string menus;
    std::string contents;
    // Matched as a part of the output, so the folder in front of the file name does not matter.
    const char* message; // what the compiler says, with the file's line
};

TEST(ResourceCompiler, StopsTheBuildOnFaultySources) {
    const Fault faults[] = {
        {"number given twice", "10018 Ready\n10019 Saving\n10018 Done\n", kGoodMenus, kContents,
         "strings.txt:3: string 10018 is given twice (first on line 1)"},
        {"unknown escape", "10018 Re\\ady\n", kGoodMenus, kContents,
         "strings.txt:1: string 10018: unknown escape \\a"},
        {"not UTF-8", "10018 Caf\xe9\n", kGoodMenus, kContents,
         "strings.txt:1: string 10018: the text is not UTF-8"},
        {"overlong UTF-8", "10018 \xc0\xaf\n", kGoodMenus, kContents,
         "strings.txt:1: string 10018: the text is not UTF-8"},
        {"too long to show", "10018 " + std::string(250, 'x') + "\n", kGoodMenus, kContents,
         "strings.txt:1: string 10018 is longer than the 249 bytes"},
        {"no number", "Ready\n", kGoodMenus, kContents, "strings.txt:1: a string begins with"},
        {"number past 32 bits", "4294967296 Ready\n", kGoodMenus, kContents,
         "strings.txt:1: a string begins with"},
        {"menu left open", kGoodStrings, "menu 4\npopup &File\nitem 1 &Open\nend\n", kContents,
         "menu 4 has no \"end\""},
        {"item on the menu bar", kGoodStrings, "menu 4\nitem 1 &Open\nend\n", kContents,
         "menus.txt:2: the top of a menu holds popups only"},
        {"menu given twice", kGoodStrings,
         std::string(kGoodMenus) + "menu 4\npopup &Edit\nitem 2 Cu&t\nend\nend\n", kContents,
         "menus.txt:9: menu 4 is given twice"},
        {"keys given twice", kGoodStrings,
         "menu 4\npopup &File\nitem 1 &Open\nend\nend\naccelerators 4\nCtrl+O 1\nCtrl+O 2\nend\n",
         kContents, "menus.txt:8: the keys Ctrl+O are given twice in accelerator table 4"},
        {"page not UTF-8", kGoodStrings, kGoodMenus, "<p>\xff</p>", "contents.html: is not UTF-8"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        test_support::TempFolder folder("qm-resources");
        const CompilerRun run = Compile(folder, fault.strings, fault.menus, fault.contents);
        // Exactly 1, so a crash (-1) or a command the shell cannot find (127) does not pass for a
        // refusal.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find(fault.message), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(folder.Path("out.cpp")));
    }
}

} // namespace
