#pragma once

#include "Utility/UT_ApplicationServices.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Which help window a topic opens in. Help contexts are numbered as commands plus 0x10000,
// windows and dialogs plus 0x20000, and topics of their own below 0x100; a fixed table names
// the window each known context opens in ("(w95sec)" for the main window's commands, "ww" for
// browsers and dialogs, "prnhlp" for printing), or the help's default window. A context the
// table does not hold shows nothing.
struct UI_HelpEntry {
    uint32_t context;
    std::string_view window; // empty: the help's default window
};

// The whole table, 168 entries; every context appears once.
std::span<const UI_HelpEntry> UI_HelpTable();

// The entry of `context`; null when the table does not hold it.
const UI_HelpEntry* UI_FindHelpEntry(uint32_t context);

// The help page a request shows. A topic (Context, Contents) with a page of its own shows that
// page, also one the table leaves out (the workspace's F1 topic). Any other topic is looked up
// in the table: not there, nothing is shown (Contents with context 0 among them); there, the
// page of its window, or the contents page when its window has no page of its own (the default
// window). Pop-ups and the whole help (Index) name no window and
// show the contents page. The subject index and the page on using the help are pages of
// their own.
std::optional<std::string> UI_HelpPageFor(UT_HelpCommand command, uint32_t context);

// The pop-up text of a dialog control's help context (the dialog's base plus the control's
// id): the numbered string of that context; nothing when there is none.
std::optional<std::string> UI_HelpPopupText(uint32_t context);
