#pragma once

#include <QKeySequence>

#include <cstdint>
#include <optional>
#include <vector>

class QKeyEvent;

// The keys of an accelerator table of the program's resources, read for Qt: the browser frames
// load table 263 and the text editor table 265, so the keys live in one place, the resources,
// and a person who reads them there reads what the windows do.
struct BrowserAccelerator {
    QKeySequence keys;
    uint32_t command;
};

// The table's keys in its order; empty when there is no such table. Keys Qt cannot read are
// left out (a test holds every key of every table to read as one key).
std::vector<BrowserAccelerator> LoadBrowserAccelerators(uint32_t tableId);

// The command the table gives the key pressed; nothing when it gives none. Keypad keys count as
// their plain forms, and Shift+Tab arrives as Backtab.
std::optional<uint32_t> FindAcceleratorCommand(const std::vector<BrowserAccelerator>& table,
                                               const QKeyEvent& event);
