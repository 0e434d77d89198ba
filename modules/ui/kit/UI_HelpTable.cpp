/*
 * Turns a help command and a context number into the name of a help page, or into a pop-up text.
 * Commands that need no context are answered first with fixed pages; the others look for a page of
 * the topic's own, then for the help window the context belongs to, whose name gives the page. A
 * known context without a usable page falls back to the contents page, while an unknown one gives
 * nothing. The tables are constant, so the functions share no changing state and may be called in
 * any order.
 */
#include "ui/kit/UI_HelpTable.h"

#include "resources/Resources.h"

#include <array>

namespace {

// The names of the help windows, from which PageOfWindow makes the page names; a changed name here
// also changes the page that is looked up.
constexpr std::string_view kSection = "(w95sec)";
constexpr std::string_view kWorking = "ww";
constexpr std::string_view kPrinting = "prnhlp";
// An empty name still marks its contexts as known: they get the contents page, where a context
// left out of the table gets no help at all.
constexpr std::string_view kDefault = "";

// The size must match the number of rows. With too few rows the rest would be filled with context
// 0 and an empty window, and context 0 would then count as known; with too many the table does not
// compile. The order of rows matters only for a repeated context, where the first one wins.
constexpr std::array<UI_HelpEntry, 168> kTable = {{
    // The main window and its commands.
    {0x10065, kSection},
    {0x10066, kSection},
    {0x10067, kSection},
    {0x10068, kSection},
    {0x18006, kSection},
    {0x18007, kSection},
    {0x18008, kSection},
    {0x18009, kSection},
    {0x1800A, kSection},
    {0x1800B, kSection},
    {0x10069, kSection},
    {0x1006A, kSection},
    {0x1800F, kSection},
    {0x1006B, kSection},
    {0x1801A, kSection},
    {0x18020, kSection},
    {0x18022, kSection},
    {0x18028, kSection},
    {0x1802B, kSection},
    {0x18041, kSection},
    {0x1804B, kSection},
    {0x1806E, kSection},
    {0x1806F, kSection},
    {0x18077, kSection},
    {0x18078, kSection},
    {0x1807C, kSection},
    {0x1807D, kSection},
    {0x1809A, kSection},
    {0x180A3, kSection},
    {0x1E100, kSection},
    {0x180B4, kSection},
    {0x180C0, kSection},
    {0x1E103, kSection},
    {0x1E110, kSection},
    {0x1E111, kSection},
    {0x1E112, kSection},
    {0x1E113, kSection},
    {0x1E114, kSection},
    {0x1E115, kSection},
    {0x1E116, kSection},
    {0x1E117, kSection},
    {0x1E118, kSection},
    {0x1E119, kSection},
    {0x1E11A, kSection},
    {0x1E11B, kSection},
    {0x1E11C, kSection},
    {0x1E11D, kSection},
    {0x1E11E, kSection},
    {0x1E11F, kSection},
    {0x1E122, kSection},
    {0x1E123, kSection},
    {0x1E125, kSection},
    {0x1E12B, kSection},
    {0x1E12C, kSection},
    {0x1E140, kSection},
    {0x1E141, kSection},
    {0x1E144, kSection},
    {0x10, kSection},
    {0x12, kSection},
    {0x13, kSection},
    {0x30, kSection},
    {0x40, kSection},
    {0x50, kSection},
    {0x66, kSection},
    // Browsers, dialogs and the commands that open them.
    {0x18070, kWorking},
    {0x18075, kWorking},
    {0x180B3, kWorking},
    {0x180AF, kWorking},
    {0x180B0, kWorking},
    {0x180B1, kWorking},
    {0x180BE, kWorking},
    {0x1E101, kWorking},
    {0x1E104, kWorking},
    {0x1E106, kWorking},
    {0x1E107, kWorking},
    {0x1E127, kWorking},
    {0x1E200, kWorking},
    {0x1E201, kWorking},
    {0x27004, kWorking},
    {0x27005, kWorking},
    {0x27009, kWorking},
    {0x27802, kWorking},
    {0x27804, kWorking},
    {0x27807, kWorking},
    {0x27808, kWorking},
    {0x27007, kWorking},
    {0x262D5, kWorking},
    {0x262D6, kWorking},
    {0x262D7, kWorking},
    {0x262D8, kWorking},
    {0x61, kWorking},
    {0x62, kWorking},
    {0x63, kWorking},
    {0x64, kWorking},
    {0x65, kWorking},
    {0x67, kWorking},
    {0x90, kWorking},
    {0x91, kWorking},
    {0x92, kWorking},
    // Printing and print layouts.
    {0x70, kPrinting},
    {0x71, kPrinting},
    {0x72, kPrinting},
    {0x73, kPrinting},
    {0x74, kPrinting},
    {0x75, kPrinting},
    {0x76, kPrinting},
    {0x77, kPrinting},
    {0x78, kPrinting},
    {0x79, kPrinting},
    {0x7A, kPrinting},
    {0x7B, kPrinting},
    {0x7C, kPrinting},
    {0x7D, kPrinting},
    {0x7E, kPrinting},
    {0x7F, kPrinting},
    // Windows and dialogs whose topics open in the default window.
    {0x24D58, kDefault},
    {0x251FF, kDefault},
    {0x25202, kDefault},
    {0x251CB, kDefault},
    {0x251CC, kDefault},
    {0x2519B, kDefault},
    {0x2523B, kDefault},
    {0x2523D, kDefault},
    {0x2523E, kDefault},
    {0x2526F, kDefault},
    {0x25270, kDefault},
    {0x25271, kDefault},
    {0x24D59, kDefault},
    {0x24D5A, kDefault},
    {0x24C90, kDefault},
    {0x25079, kDefault},
    {0x24C94, kDefault},
    {0x24C93, kDefault},
    {0x25078, kDefault},
    {0x24C91, kDefault},
    {0x24C92, kDefault},
    {0x25B9B, kDefault},
    {0x25B9C, kDefault},
    {0x25B9D, kDefault},
    {0x25B4F, kDefault},
    {0x25B50, kDefault},
    {0x25B5E, kDefault},
    {0x25B9A, kDefault},
    {0x25B9E, kDefault},
    {0x25B9F, kDefault},
    {0x25BA0, kDefault},
    {0x25BAB, kDefault},
    {0x25BA9, kDefault},
    {0x25BCF, kDefault},
    {0x25BD2, kDefault},
    {0x25BD3, kDefault},
    {0x25BD4, kDefault},
    {0x25BD5, kDefault},
    {0x25E88, kDefault},
    {0x2633F, kDefault},
    {0x26338, kDefault},
    {0x2633B, kDefault},
    {0x2633D, kDefault},
    {0x2633C, kDefault},
    {0x26339, kDefault},
    {0x25E89, kDefault},
    {0x25E8A, kDefault},
    {0x24330, kDefault},
    {0x2479F, kDefault},
    {0x2479D, kDefault},
    {0x247E5, kDefault},
    {0x24331, kDefault},
    {0x24332, kDefault},
}};

// Topics with a page of their own, for the windows a person asks about most: the page and the
// frames on it, the workspace, the tip panel, the page tabs and the browser buttons. Other
// topics show the page of their help window.
struct TopicPage {
    uint32_t context;
    std::string_view page;
};
// These rows come before the window table: 0x13 is listed there under "(w95sec)", but shows
// "textframe" as long as that page exists. 0x20 stands only here, so without its "workspace" page
// it would show nothing.
constexpr std::array<TopicPage, 11> kTopicPages = {{
    {0x10, "page"},
    {0x12, "imageframe"},
    {0x13, "textframe"},
    {0x20, "workspace"},
    {0x30, "workspace"},
    {0x40, "tips"},
    {0x50, "pagetabs"},
    {0x262D5, "browsertabs"},
    {0x262D6, "browsertabs"},
    {0x262D7, "browsertabs"},
    {0x262D8, "browsertabs"},
}};

std::optional<std::string_view> TopicPageOf(uint32_t context) {
    for (const TopicPage& topic : kTopicPages) {
        // The page must exist in the resources as well. A row whose page is absent is passed over,
        // and the caller goes on to the window table as if the topic had no page of its own.
        if (topic.context == context && resources::FindHelpPage(topic.page)) {
            return topic.page;
        }
    }
    return std::nullopt;
}

// A window's page is named like the window, without the parentheses that mark a secondary
// window.
std::string_view PageOfWindow(std::string_view window) {
    // "(w95sec)" has 8 characters, so the 6 from index 1 are kept, "w95sec"; "prnhlp" comes back
    // unchanged. The size is tested first because front() and back() may not be called on an empty
    // view, which is what kDefault is.
    if (window.size() >= 2 && window.front() == '(' && window.back() == ')') {
        window = window.substr(1, window.size() - 2);
    }
    return window;
}

} // namespace

std::span<const UI_HelpEntry> UI_HelpTable() {
    // The span looks into the constant table itself, so it stays valid for the whole run.
    return kTable;
}

const UI_HelpEntry* UI_FindHelpEntry(uint32_t context) {
    for (const UI_HelpEntry& entry : kTable) {
        if (entry.context == context) {
            return &entry;
        }
    }
    // Null means that the context is not listed, which differs from a listed one whose window is
    // empty. A pointer to an entry points into the constant table and is not to be freed.
    return nullptr;
}

std::optional<std::string> UI_HelpPageFor(UT_HelpCommand command, uint32_t context) {
    if (command == UT_HelpCommand::SubjectIndex) {
        return std::string(resources::SubjectIndexHelpPage);
    }
    if (command == UT_HelpCommand::UsingHelp) {
        return std::string(resources::UsingHelpPage);
    }
    // Only Context and Contents are looked up by their context. For the remaining commands the
    // context is ignored, and this includes a pop-up request that found no text.
    if (command != UT_HelpCommand::Context && command != UT_HelpCommand::Contents) {
        return std::string(resources::ContentsHelpPage);
    }
    // A topic with a page of its own shows it, also one the window table leaves out: F1 in the
    // workspace asks for such a topic.
    if (const std::optional<std::string_view> topic = TopicPageOf(context)) {
        return std::string(*topic);
    }
    const UI_HelpEntry* entry = UI_FindHelpEntry(context);
    // For example, 0x14 is in neither table: the result is empty, and the router then reports
    // false without making a viewer.
    if (entry == nullptr) {
        return std::nullopt;
    }
    const std::string_view page = PageOfWindow(entry->window);
    // 0x24D58 has the default window, so its page name is empty and the contents page is shown.
    // 0x70 gives "prnhlp", which is shown if the resources hold it and otherwise replaced by the
    // contents page too.
    if (page.empty() || !resources::FindHelpPage(page)) {
        return std::string(resources::ContentsHelpPage);
    }
    return std::string(page);
}

std::optional<std::string> UI_HelpPopupText(uint32_t context) {
    // The context serves directly as the id of the string, so a control gets a pop-up text by
    // having a string under its own number, without a row in the tables above.
    if (const std::optional<std::string_view> text = resources::FindString(context)) {
        return std::string(*text);
    }
    return std::nullopt;
}
