#include "resources/Resources.h"

#include "Utility/UT_MessageFormat.h"
#include "Utility/UT_Messages.h"
#include "UtilityTesting/FakeApplication.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(Resources, EveryStringUsesOnlyConversionsMessagesTake) {
    ASSERT_FALSE(resources::Strings().empty());
    uint32_t previous = 0;
    for (const resources::String& entry : resources::Strings()) {
        SCOPED_TRACE(entry.id);
        EXPECT_GT(entry.id, previous) << "the table is searched by halving";
        previous = entry.id;
        // Without arguments each conversion reports itself missing; one the formatter refuses
        // (%n, %p, a typo such as "%" before a letter it does not know) reports a bad one.
        const std::string shown = UT_FormatMessage(entry.text, {}, 4096);
        EXPECT_EQ(shown.find("bad conversion"), std::string::npos) << shown;
        EXPECT_EQ(resources::FindString(entry.id), entry.text);
    }
    EXPECT_EQ(resources::FindString(0), std::nullopt);
    EXPECT_EQ(resources::FindString(10019 + 100000), std::nullopt);
}

TEST(Resources, FormatResourceStringFillsTheBuiltInStrings) {
    FakeApplication application;
    application.LoadBuiltInStrings();
    EXPECT_EQ(FormatResourceString(10001, 3, 12), "Page 3 of 12");
    EXPECT_EQ(FormatResourceString(10003, 40), "Zoom 40%");
    EXPECT_EQ(FormatResourceString(10091, "Brochure", 2, 10, 50),
              "Printing Brochure: page 2 of 10 (50%)");
    EXPECT_EQ(FormatResourceString(15053, "/home/ann/Book.qmk"),
              "The file /home/ann/Book.qmk does not exist.");
    EXPECT_EQ(FormatResourceString(10076), "_Item Style");
    // Undo names are a verb and a kind of content put together, so the verb keeps its blank.
    EXPECT_EQ(*FormatResourceString(8006) + *FormatResourceString(8009), "Move Text");
    // The document strings are fields on lines of their own; the fifth is the extension.
    EXPECT_EQ(FormatResourceString(4),
              "\nBook\nBook\nQuillmark Books (*.qmk)\n.qmk\nQuillmark.Book\nQuillmark Book");
    // A conversion given the wrong kind of value says so instead of reading past it.
    EXPECT_EQ(FormatResourceString(10001, "three", 12), "Page <%d: wrong argument> of 12");
    EXPECT_EQ(FormatResourceString(1), std::nullopt);
}

// The keys a menu shows beside a command ("&Open...\tCtrl+O") must be the keys its
// accelerator table gives that command, or the menu tells the user something untrue.
TEST(Resources, MenusAreBalancedAndShowTheKeysTheirTablesGive) {
    for (const uint32_t id : {3u, 4u}) {
        SCOPED_TRACE(id);
        const std::optional<resources::Menu> menu = resources::FindMenu(id);
        const std::optional<resources::AcceleratorTable> table = resources::FindAccelerators(id);
        ASSERT_TRUE(menu && table);
        std::map<std::string, uint32_t> keys;
        for (const resources::Accelerator& key : table->keys) {
            keys.emplace(std::string(key.keys), key.command);
        }
        int depth = 0;
        for (const resources::MenuEntry& entry : menu->entries) {
            if (entry.kind == resources::MenuEntryKind::Popup) {
                ++depth;
            } else if (entry.kind == resources::MenuEntryKind::End) {
                --depth;
                ASSERT_GE(depth, 0);
            } else {
                ASSERT_GT(depth, 0) << "only popups stand on the menu bar";
            }
            const size_t tab = entry.text.find('\t');
            if (entry.kind != resources::MenuEntryKind::Command || tab == std::string::npos) {
                continue;
            }
            const std::string shown(entry.text.substr(tab + 1));
            SCOPED_TRACE(shown);
            ASSERT_TRUE(keys.contains(shown));
            EXPECT_EQ(keys[shown], entry.command);
        }
        EXPECT_EQ(depth, 0);
    }
    EXPECT_TRUE(resources::FindAccelerators(263));
    EXPECT_FALSE(resources::FindMenu(5));
}

// The right-button menus run the main window's commands: each of their commands must be one
// the main menu of the same mode carries, or it would be routed nowhere. Reading mode shows
// 192, 193 and 194; authoring mode 202, 201, 203, 239 and 194.
TEST(Resources, RightButtonMenusOfferOnlyCommandsOfTheirModesMainMenu) {
    const auto commandsOf = [](uint32_t id) {
        std::set<uint32_t> commands;
        const std::optional<resources::Menu> menu = resources::FindMenu(id);
        EXPECT_TRUE(menu.has_value()) << id;
        if (menu) {
            for (const resources::MenuEntry& entry : menu->entries) {
                if (entry.kind == resources::MenuEntryKind::Command) {
                    commands.insert(entry.command);
                }
            }
        }
        return commands;
    };
    const struct {
        uint32_t mainMenu;
        std::vector<uint32_t> popups;
    } modes[] = {{4, {192, 193, 194}}, {3, {202, 201, 203, 239, 194}}};
    for (const auto& mode : modes) {
        const std::set<uint32_t> main = commandsOf(mode.mainMenu);
        for (const uint32_t popup : mode.popups) {
            const std::set<uint32_t> offered = commandsOf(popup);
            EXPECT_FALSE(offered.empty()) << popup;
            for (const uint32_t command : offered) {
                EXPECT_TRUE(main.contains(command)) << popup << ": " << command;
            }
        }
    }
}

TEST(Resources, HelpPagesLinkOnlyToPagesThatExist) {
    ASSERT_TRUE(resources::FindHelpPage(resources::ContentsHelpPage));
    for (const std::string_view page : {"w95sec", "ww", "prnhlp"}) {
        EXPECT_TRUE(resources::FindHelpPage(page)) << page;
    }
    const std::regex link("href=\"([^\"]*)\"");
    for (const resources::HelpPage& page : resources::HelpPages()) {
        SCOPED_TRACE(page.name);
        const std::string html(page.html);
        for (auto it = std::sregex_iterator(html.begin(), html.end(), link);
             it != std::sregex_iterator(); ++it) {
            EXPECT_TRUE(resources::FindHelpPage((*it)[1].str())) << (*it)[1].str();
        }
    }
}

} // namespace
