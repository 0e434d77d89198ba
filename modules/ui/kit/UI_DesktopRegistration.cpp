/*
 * Installs the program for the user's desktop by filling path markers in built-in texts and
 * writing the results below the data folder. UI_DesktopFiles makes the complete list in memory,
 * each path quoted for the syntax of its file, and UI_RegisterDesktop then writes it out and
 * refreshes the desktop's caches. Failures travel back as text in the result, and the first one
 * ends the run.
 */
#include "ui/kit/UI_DesktopRegistration.h"

#include "ui/kit/UI_DesktopFileTexts.h"

#include "Odbc/ContentDatabaseLocation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; it is handed to posix_spawnp so that the tools
// inherit the environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExecMarker = "@QM_EXEC@";
constexpr std::string_view kTryExecMarker = "@QM_TRY_EXEC@";

// The search resumes behind the inserted value, so a path that itself contains the marker is not
// expanded again and the loop ends.
void ReplaceAll(std::string& text, std::string_view marker, std::string_view value) {
    for (size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
}

bool HasControlCharacter(std::string_view text) {
    for (const char c : text) {
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed and
        // would count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}

// A desktop entry's string values escape the backslash (and would escape line breaks, which a
// usable path never holds).
std::string EscapeDesktopString(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// Reads errno, so it has to be called before any clean-up call that may change it.
std::string Errno(std::string_view what, const fs::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// Writes beside the final name, syncs, then renames over it, so a reader never sees half a file.
bool WriteFileAtomically(const fs::path& path, std::string_view text, std::string& error) {
    // The temporary file shares the final folder because rename cannot cross file systems. mkstemp
    // overwrites the X's in this string, which then holds the real name for the later rename and
    // unlink.
    std::string temporary = path.string() + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = Errno("cannot write", path);
        return false;
    }
    size_t done = 0;
    // write may take only part of the text, so the loop goes on from the count already done.
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error = Errno("cannot write", path);
            close(fd);
            unlink(temporary.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // mkstemp makes the file private; these files are read by the desktop as any other.
    const bool ok = fchmod(fd, 0644) == 0 && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when fchmod or fsync failed;
    // rename is reached only if everything before it succeeded.
    if (close(fd) != 0 || !ok || rename(temporary.c_str(), path.c_str()) != 0) {
        error = Errno("cannot write", path);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Runs a freedesktop tool on one folder; a tool that is not installed is no failure (the
// desktop then reads the files without its cache), one that fails is.
bool RunTool(const char* tool, const fs::path& folder, std::string& error) {
    const std::string argument = folder.string();
    char* argv[] = {const_cast<char*>(tool), const_cast<char*>(argument.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Silences the tool's standard output only; its error messages still appear.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawnp returns the error number itself instead of setting errno, hence
    // strerror(started) below.
    const int started = posix_spawnp(&child, tool, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started == ENOENT) {
        return true;
    }
    if (started != 0) {
        error = std::string("cannot run ") + tool + ": " + std::strerror(started);
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait; trying again keeps the child from being left unreaped.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            error = std::string("cannot wait for ") + tool;
            return false;
        }
    }
    // Some systems report a failed exec only through the child's exit status 127, not through the
    // return value tested above.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        return true; // the exec failed: not installed
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = std::string(tool) + " failed on " + argument;
        return false;
    }
    return true;
}

} // namespace

std::string UI_DesktopExecArgument(std::string_view path) {
    // Inside double quotes the rules ask a backslash before `"`, `` ` ``, `$` and `\`; the whole
    // value is then escaped once more as a string of the entry.
    std::string quoted = "\"";
    // For example, /opt/a$b becomes "/opt/a\$b" in quotes here, and the final escaping doubles the
    // backslash: "/opt/a\\$b".
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        // A single percent sign would begin a field code such as %f in an Exec line, so it is
        // doubled.
        if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    return EscapeDesktopString(quoted);
}

// Nothing is special inside single quotes except the quote itself, which is written by closing,
// adding an escaped quote and opening again: /it's becomes '/it'\''s'.
std::string UI_ServiceExecArgument(std::string_view path) {
    std::string quoted = "'";
    for (const char c : path) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::vector<UI_DesktopFile> UI_DesktopFiles(std::string_view programPath) {
    // An empty list is the sign of an unusable path. A line break in it, for instance, would start
    // a new line in the entry.
    if (programPath.empty() || programPath.front() != '/' || HasControlCharacter(programPath)) {
        return {};
    }
    const std::string id(kDesktopApplicationId);
    std::string desktop(ui_desktop_texts::kDesktopEntry);
    ReplaceAll(desktop, kExecMarker, UI_DesktopExecArgument(programPath));
    // TryExec is a plain string, not split into arguments.
    ReplaceAll(desktop, kTryExecMarker, EscapeDesktopString(programPath));
    std::string service(ui_desktop_texts::kDbusService);
    ReplaceAll(service, kExecMarker, UI_ServiceExecArgument(programPath));
    std::string printServer(ui_desktop_texts::kPrintServerService);
    // The print server is looked for beside the program, in the same folder.
    const std::string printServerPath =
        (fs::path(programPath).parent_path() / kPrintServerProgram).string();
    ReplaceAll(printServer, kExecMarker, UI_ServiceExecArgument(printServerPath));
    return {
        {"applications/" + id + ".desktop", std::move(desktop)},
        {"mime/packages/quillmark-book.xml", std::string(ui_desktop_texts::kMimeType)},
        {"icons/hicolor/scalable/apps/" + id + ".svg", std::string(ui_desktop_texts::kAppIcon)},
        {"icons/hicolor/scalable/mimetypes/application-x-quillmark-book.svg",
         std::string(ui_desktop_texts::kBookIcon)},
        {"dbus-1/services/" + id + ".service", std::move(service)},
        {"dbus-1/services/" + std::string(kPrintServerId) + ".service", std::move(printServer)},
    };
}

std::string UI_UserDataHome() {
    // The content database lies two folders below it: <data home>/quillmark/content.db.
    const std::string database = ContentDatabaseLocation::DefaultFile();
    // From /home/u/.local/share/quillmark/content.db the two steps up give /home/u/.local/share.
    // An empty location stays empty, which UI_RegisterDesktop refuses.
    return database.empty() ? std::string()
                            : fs::path(database).parent_path().parent_path().string();
}

// Files written before a failure stay in place and are listed in written; ok turns true only at
// the very end.
UI_RegistrationResult UI_RegisterDesktop(std::string_view dataHome, std::string_view programPath) {
    UI_RegistrationResult result;
    if (dataHome.empty() || dataHome.front() != '/') {
        result.error = "no data folder: neither XDG_DATA_HOME nor HOME names an absolute folder";
        return result;
    }
    const std::vector<UI_DesktopFile> files = UI_DesktopFiles(programPath);
    if (files.empty()) {
        result.error = "the program's path cannot be written into a launcher entry";
        return result;
    }
    const fs::path base(dataHome);
    for (const UI_DesktopFile& file : files) {
        const fs::path path = base / file.relativePath;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            result.error =
                "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
            return result;
        }
        if (!WriteFileAtomically(path, file.text, result.error)) {
            return result;
        }
        result.written.push_back(path.string());
    }
    // The caches are built from the files, so the tools run after the last one is written. If the
    // first tool fails, the second is not started.
    if (!RunTool("update-mime-database", base / "mime", result.error) ||
        !RunTool("update-desktop-database", base / "applications", result.error)) {
        return result;
    }
    result.ok = true;
    return result;
}
