#pragma once

#include <QKeySequence>
#include <QList>

#include <cstdint>
#include <optional>
#include <string_view>

class QAction;
class QMenu;
class QMenuBar;

// Menus and keys from the program's built-in resources. Each command becomes a QAction named
// "command<id>" carrying its id as data, so a window connects its commands by id and a test
// finds them by name; its keys come from the accelerator table of the same number and work
// while the window holding the menu bar is active.

// The keys as the resources write them ("Ctrl+Shift+Tab", "PgDown"); nothing when Qt cannot
// read them.
std::optional<QKeySequence> WU_KeySequence(std::string_view keys);

// Fills `bar` with menu `menuId` and gives each command the keys its accelerator table gives
// it. Returns the command actions in menu order; empty when there is no such menu.
QList<QAction*> WU_FillMenuBar(QMenuBar& bar, uint32_t menuId);

// Fills `popup` with the first sub-menu of menu `menuId`, as a pop-up menu shows it (the menu's
// own title left out). Returns the command actions in menu order; empty when there is no such
// menu.
QList<QAction*> WU_FillPopupMenu(QMenu& popup, uint32_t menuId);
