#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program as a citizen of the Linux desktop: its launcher entry, the file type of books
// (known by the extension ".qmk" and by the compound-file signature), the icons, the D-Bus
// service through which the session bus starts it for automation, and the one through which
// the bus starts the print server (installed beside the program) for the first print. `quillmark
// -Register` writes them into the user's data folder; `cmake --install` puts the same files under
// the prefix.

// The name the program is known by on the desktop and on the session bus.
inline constexpr std::string_view kDesktopApplicationId = "org.quillmark.Quillmark";
// The print server's bus name, and its program's name beside the program.
inline constexpr std::string_view kPrintServerId = "org.quillmark.PrintServer";
inline constexpr std::string_view kPrintServerProgram = "quillmark-print-server";
// The file type of books.
inline constexpr std::string_view kBookMimeType = "application/x-quillmark-book";

// One file to register: where it goes below the data folder, and its text.
struct UI_DesktopFile {
    std::string relativePath;
    std::string text;
};

// The files, made to start the program at `programPath` (absolute). Empty when the path cannot
// be written into a launcher entry (it is not absolute, or holds a control character).
std::vector<UI_DesktopFile> UI_DesktopFiles(std::string_view programPath);

// The program path as one argument of a launcher entry's Exec key: quoted and escaped as the
// desktop-entry rules ask, with "%" doubled so no field code appears.
std::string UI_DesktopExecArgument(std::string_view path);
// The same for the D-Bus service file, whose Exec key is split as a shell would split it.
std::string UI_ServiceExecArgument(std::string_view path);

// $XDG_DATA_HOME when it is absolute, else $HOME/.local/share; empty when neither gives an
// absolute folder.
std::string UI_UserDataHome();

struct UI_RegistrationResult {
    bool ok = false;
    std::string error;                // what went wrong, for the person who ran -Register
    std::vector<std::string> written; // the files written, absolute
};

// Writes the files into `dataHome` (each atomically, replacing an earlier registration), then
// rebuilds the user's file-type and launcher caches there with update-mime-database and
// update-desktop-database when they are installed.
UI_RegistrationResult UI_RegisterDesktop(std::string_view dataHome, std::string_view programPath);
