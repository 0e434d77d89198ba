#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The program's built-in resources: the numbered strings every message and caption is made
// from, the menus and accelerator tables of its windows, and the help pages. They are written
// as plain text in this folder and compiled into tables of constants when the program is
// built, so they need no file at run time and no display: a user-interface module, a batch run
// and a test read the same texts. Texts are UTF-8.
namespace resources {

struct String {
    uint32_t id;
    std::string_view text;
};

enum class MenuEntryKind : uint8_t {
    Popup,     // opens a sub-menu titled `text`, which runs to its matching End
    Command,   // a command: `command` and its text
    Separator, // a line between groups
    End,       // closes the innermost open sub-menu
};

struct MenuEntry {
    MenuEntryKind kind;
    uint32_t command;      // Command entries only
    std::string_view text; // "&" marks the mnemonic; a tab parts the text from its keys
};

// A menu as a flat list: the top level holds only Popup entries, each closed by an End.
struct Menu {
    uint32_t id;
    std::span<const MenuEntry> entries;
};

struct Accelerator {
    std::string_view keys; // as menus write them: "Ctrl+Shift+Tab", "F1", "PgDown"
    uint32_t command;
};

struct AcceleratorTable {
    uint32_t id;
    std::span<const Accelerator> keys;
};

struct HelpPage {
    std::string_view name; // the page's file name without ".html"
    std::string_view html;
};

// Every numbered string, in ascending order of number.
std::span<const String> Strings();
// The string of that number; nothing when there is none.
std::optional<std::string_view> FindString(uint32_t id);

std::span<const Menu> Menus();
std::optional<Menu> FindMenu(uint32_t id);

std::span<const AcceleratorTable> AcceleratorTables();
std::optional<AcceleratorTable> FindAccelerators(uint32_t id);

// The help pages in ascending order of name; links between pages name the page alone
// (<a href="printing">).
std::span<const HelpPage> HelpPages();
std::optional<std::string_view> FindHelpPage(std::string_view name);
// The page a help request shows when it names none of its own.
inline constexpr std::string_view ContentsHelpPage = "contents";
// The help's index of subjects, and its page on using the help.
inline constexpr std::string_view SubjectIndexHelpPage = "index";
inline constexpr std::string_view UsingHelpPage = "usinghelp";

} // namespace resources
