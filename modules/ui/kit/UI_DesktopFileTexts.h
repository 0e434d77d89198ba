#pragma once

#include <string_view>

// The texts of the files under resources/desktop, built into the program so that -Register
// needs nothing beside it. "@QM_EXEC@" (and "@QM_TRY_EXEC@") stand where the program's path
// goes; in the print server's service file, the print server's path.
namespace ui_desktop_texts {
extern const std::string_view kDesktopEntry;
extern const std::string_view kMimeType;
extern const std::string_view kDbusService;
extern const std::string_view kAppIcon;
extern const std::string_view kBookIcon;
extern const std::string_view kPrintServerService;
} // namespace ui_desktop_texts
