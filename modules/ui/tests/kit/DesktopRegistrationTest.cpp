/*
 * Checks that the program can enter itself with a Linux desktop under a given data folder, so that
 * launcher, message bus and MIME lookup all find it. The quoting of program paths is tested on
 * plain strings first. Registration is then run as a function, and once more as the built program
 * with its -Register switch. Both runs write into a temporary data folder and read the files back.
 * Where the desktop's own command-line tools are installed, they are asked as well, and the
 * lookups through them are skipped where they are not.
 */
#include "ui/kit/UI_DesktopRegistration.h"

#include "BasicTesting/TempFolder.h"
#include "FileStorage/StructuredStorage.h"
#include "ShellTesting.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// What a shell command prints, its trailing line break removed.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        // A round takes at most 255 characters, so a longer line arrives in pieces and is joined
        // again by the appending.
        while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            out += buffer.data();
        }
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') {
        out.pop_back();
    }
    return out;
}

// The shell's "command -v" exits with zero when it finds the name. The name goes into the command
// unquoted, so it must be a plain word.
bool HasProgram(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace

TEST(DesktopRegistration, ExecArgumentsQuoteWhatTheLauncherAndTheBusWouldSplit) {
    // One path and its two spellings. In the desktop column a backslash is doubled for the quotes
    // and doubled again for the entry's string, so one becomes four. In the service column single
    // quotes keep everything literal except a single quote itself, which closes the quotes,
    // follows escaped and opens them again: it's becomes it'\''s.
    struct Case {
        const char* path;
        const char* desktop; // as written in the entry (its string escaping included)
        const char* service;
    };
    const Case cases[] = {
        {"/usr/bin/quillmark", R"("/usr/bin/quillmark")", "'/usr/bin/quillmark'"},
        {"/opt/my apps/quillmark", R"("/opt/my apps/quillmark")", "'/opt/my apps/quillmark'"},
        // A "%" would be a field code; "$", "`", "\"" and "\\" are escaped inside the quotes,
        // and the backslashes escaped once more as the entry's string.
        {"/opt/100%/q", R"("/opt/100%%/q")", "'/opt/100%/q'"},
        {"/opt/$HOME/`x`/q", R"("/opt/\\$HOME/\\`x\\`/q")", "'/opt/$HOME/`x`/q'"},
        {"/opt/a\"b\\c/q", R"("/opt/a\\"b\\\\c/q")", R"('/opt/a"b\c/q')"},
        {"/opt/it's/q", R"("/opt/it's/q")", R"('/opt/it'\''s/q')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(UI_DesktopExecArgument(c.path), c.desktop);
        EXPECT_EQ(UI_ServiceExecArgument(c.path), c.service);
    }
    // Paths no entry can carry give no files at all.
    EXPECT_TRUE(UI_DesktopFiles("quillmark").empty());
    // A line break would end the Exec line in the middle of the path, and no quoting of the entry
    // can prevent that. The bare "quillmark" above fails for another reason: it is not an absolute
    // path.
    EXPECT_TRUE(UI_DesktopFiles("/opt/line\nbreak/quillmark").empty());
}

TEST(DesktopRegistration, RegisterWritesTheFilesAndTheDesktopKnowsABook) {
    test_support::TempFolder temp("qm-register");
    const std::string dataHome = temp.Folder("data");
    // The path is only text to the registration, so no program has to stand there. Its space makes
    // every Exec line below depend on the quoting.
    const std::string program = "/opt/quill mark/bin/quillmark";

    const UI_RegistrationResult result = UI_RegisterDesktop(dataHome, program);
    ASSERT_TRUE(result.ok) << result.error;
    const fs::path base(dataHome);
    for (const char* file :
         {"applications/org.quillmark.Quillmark.desktop", "mime/packages/quillmark-book.xml",
          "icons/hicolor/scalable/apps/org.quillmark.Quillmark.svg",
          "icons/hicolor/scalable/mimetypes/application-x-quillmark-book.svg",
          "dbus-1/services/org.quillmark.Quillmark.service"}) {
        EXPECT_TRUE(fs::is_regular_file(base / file)) << file;
    }
    const std::string desktop = ReadAll(base / "applications/org.quillmark.Quillmark.desktop");
    // The line break belongs to the search, so nothing may follow %f, the field code for a single
    // file.
    EXPECT_NE(desktop.find("Exec=\"/opt/quill mark/bin/quillmark\" %f\n"), std::string::npos);
    EXPECT_NE(desktop.find("MimeType=application/x-quillmark-book;"), std::string::npos);
    EXPECT_EQ(desktop.find("@QM_"), std::string::npos);
    const std::string service = ReadAll(base / "dbus-1/services/org.quillmark.Quillmark.service");
    EXPECT_NE(service.find("Name=org.quillmark.Quillmark\n"), std::string::npos);
    // The switch stands outside the quotes. Inside them it would be part of the program's file
    // name.
    EXPECT_NE(service.find("Exec='/opt/quill mark/bin/quillmark' -Automation"), std::string::npos);
    // The print server, beside the program, is started by the bus for the first print.
    const std::string printServer =
        ReadAll(base / "dbus-1/services/org.quillmark.PrintServer.service");
    EXPECT_NE(printServer.find("Name=org.quillmark.PrintServer\n"), std::string::npos);
    // This path was never passed in: it comes from the program's folder, with the server's own
    // file name. The line break shows that no argument follows.
    EXPECT_NE(printServer.find("Exec='/opt/quill mark/bin/quillmark-print-server'\n"),
              std::string::npos);
    if (HasProgram("desktop-file-validate")) {
        // The validator prints nothing for an entry it accepts, and 2>&1 adds its error output, so
        // any remark at all fails the test and is shown.
        EXPECT_EQ(Output("desktop-file-validate '" +
                         (base / "applications/org.quillmark.Quillmark.desktop").string() +
                         "' 2>&1"),
                  "");
    }
    // Registering again replaces the files in place.
    ASSERT_TRUE(UI_RegisterDesktop(dataHome, program).ok);

    // The written files are already checked by now. Only the lookups through the desktop's tools
    // are left out, and the test is then reported as skipped.
    if (!HasProgram("update-mime-database") || !HasProgram("xdg-mime")) {
        GTEST_SKIP() << "update-mime-database or xdg-mime is not installed";
    }
    // The cache is made by update-mime-database and is not one of the written files, so finding it
    // shows that registering ran that tool.
    ASSERT_TRUE(fs::is_regular_file(base / "mime/mime.cache"))
        << "the MIME database was not rebuilt";
    // A saved book, once under its extension and once without one (known by its content).
    const std::string book = temp.Path("Saved Book.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(book, "A saved book"));
    const std::string bare = temp.Path("saved-book").string();
    // The bytes are the same and only the name differs, so the lookup of this copy can succeed by
    // content alone.
    fs::copy_file(book, bare);
    // Another compound file that is no book keeps the generic type.
    const std::string other = temp.Path("other").string();
    {
        // The inner block ends the storage's life, so the file is closed before xdg-mime looks at
        // it.
        StructuredStorage root(FileName(other), StorageModeCreateReadWrite);
        ASSERT_TRUE(root.IsOk());
        ASSERT_TRUE(root.Commit().IsOk());
    }
    // The temporary folder comes first, and /usr/share adds the system's general types. The empty
    // XDG_CURRENT_DESKTOP keeps the tester's own desktop from steering xdg-mime. The closing space
    // lets a command follow directly.
    const std::string env = "XDG_DATA_HOME='" + dataHome + "' XDG_DATA_DIRS='" + dataHome +
                            ":/usr/share' XDG_CURRENT_DESKTOP= ";
    EXPECT_EQ(Output(env + "xdg-mime query filetype '" + book + "'"), kBookMimeType);
    EXPECT_EQ(Output(env + "xdg-mime query filetype '" + bare + "'"), kBookMimeType);
    EXPECT_NE(Output(env + "xdg-mime query filetype '" + other + "'"), kBookMimeType);
}

TEST(DesktopRegistration, TheProgramRegistersWithoutADisplayAndExitsZero) {
    test_support::TempFolder temp("qm-register-program");
    const std::string dataHome = temp.Folder("data");
    // No display and no platform: -Register must not need one.
    const std::string command = "env -u DISPLAY -u QT_QPA_PLATFORM XDG_DATA_HOME='" + dataHome +
                                "' '" QM_QUILLMARK_PROGRAM "' -Register >/dev/null 2>&1";
    // Zero needs both a shell that ran and a program that exited with zero. The program's output
    // is thrown away, so the files below are the other evidence.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string desktop =
        ReadAll(fs::path(dataHome) / "applications/org.quillmark.Quillmark.desktop");
    // The expected path has its symbolic links resolved, because the program is expected to
    // register its real location even when the build names it through a link.
    EXPECT_NE(
        desktop.find(
            "Exec=" + UI_DesktopExecArgument(fs::canonical(QM_QUILLMARK_PROGRAM).string()) + " %f"),
        std::string::npos)
        << desktop;
    EXPECT_TRUE(fs::is_regular_file(fs::path(dataHome) /
                                    "dbus-1/services/org.quillmark.Quillmark.service"));
    EXPECT_TRUE(fs::is_regular_file(fs::path(dataHome) / "mime/mime.cache"));
    // The service file names the print server that was built beside the program.
    const std::string printServer =
        ReadAll(fs::path(dataHome) / "dbus-1/services/org.quillmark.PrintServer.service");
    // Built from the resolved path as well, so that it equals what the program derives from its
    // own location.
    const fs::path serverProgram =
        fs::canonical(QM_QUILLMARK_PROGRAM).parent_path() / "quillmark-print-server";
    EXPECT_TRUE(fs::is_regular_file(serverProgram)) << serverProgram;
    EXPECT_NE(printServer.find("Exec=" + UI_ServiceExecArgument(serverProgram.string())),
              std::string::npos)
        << printServer;
}
