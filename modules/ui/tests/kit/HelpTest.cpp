#include "ui/kit/UI_Help.h"
#include "ui/kit/UI_HelpTable.h"
#include "ui/kit/UI_HelpViewer.h"

#include "Utility/UT_ApplicationServices.h"
#include "widgets/UT_QtApplicationServices.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

TEST(HelpTable, HoldsEachContextOnceWithItsWindow) {
    std::set<uint32_t> contexts;
    std::map<std::string_view, int> perWindow;
    for (const UI_HelpEntry& entry : UI_HelpTable()) {
        EXPECT_TRUE(contexts.insert(entry.context).second) << std::hex << entry.context;
        ++perWindow[entry.window];
    }
    EXPECT_EQ(contexts.size(), 168u);
    EXPECT_EQ(perWindow, (std::map<std::string_view, int>{
                             {"(w95sec)", 64}, {"ww", 35}, {"prnhlp", 16}, {"", 53}}));
}

TEST(HelpTable, RoutesRequestsToTheirPages) {
    struct Route {
        UT_HelpCommand command;
        uint32_t context;
        std::optional<std::string> page;
    };
    using C = UT_HelpCommand;
    const Route routes[] = {
        {C::Context, 0x70, "prnhlp"},
        {C::Contents, 0x7F, "prnhlp"},
        {C::Context, 0x10065, "w95sec"}, // the parentheses of a secondary window are not a name
        {C::Context, 0x1E11F, "w95sec"}, // the last of the recent-file commands
        {C::Context, 0x27004, "ww"},
        {C::Context, 0x92, "ww"},
        // Topics with a page of their own: the page, its frames, the workspace, the tips, the page
        // tabs and the browser buttons.
        {C::Context, 0x10, "page"},
        {C::Context, 0x12, "imageframe"},
        {C::Context, 0x13, "textframe"},
        {C::Context, 0x40, "tips"},
        {C::Context, 0x50, "pagetabs"},
        {C::Context, 155172 + 1202, "browsertabs"},
        // The workspace's F1 topic, which the window table leaves out, and its point topic.
        {C::Context, 0x20, "workspace"},
        {C::Context, 0x30, "workspace"},
        {C::Context, 155172, std::nullopt}, // beside the buttons: not a topic
        // In the table without a window of its own: the help's default window, the contents.
        {C::Context, 0x24D58, "contents"},
        {C::Contents, 0x24332, "contents"},
        // Not in the table: nothing, also the contents request with no context.
        {C::Context, 0x1E120, std::nullopt},
        {C::Context, 0x80, std::nullopt},
        {C::Context, 0, std::nullopt},
        {C::Contents, 0, std::nullopt},
        // Requests that name no window use the plain help.
        {C::ContextPopup, 0x70 + 153272, "contents"},
        {C::Index, 0, "contents"},
        // The Help menu's index and its page on the help itself.
        {C::SubjectIndex, 0, "index"},
        {C::UsingHelp, 0, "usinghelp"},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(route.command) << " " << std::hex << route.context);
        EXPECT_EQ(UI_HelpPageFor(route.command, route.context), route.page);
    }
}

// A help request from anywhere in the program (a Help button calling UT_ShowHelp) opens the
// viewer on the page of its window; one that shows nothing opens no window.
TEST(HelpViewer, ShowsThePageOfTheRequestThroughTheInstalledServices) {
    UT_QtApplicationServices services("Quillmark");
    UI_HelpRouter router;
    UI_InstallHelp(services, router);
    UT_ApplicationServices* previous = UT_InstallApplicationServices(&services);

    EXPECT_FALSE(UT_ShowHelp(UT_HelpCommand::Contents, 0));
    EXPECT_EQ(router.Viewer(), nullptr);

    EXPECT_TRUE(UT_ShowHelp(UT_HelpCommand::Context, 0x70));
    UI_HelpViewer* viewer = router.Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->CurrentPage(), "prnhlp");
    EXPECT_TRUE(viewer->Browser().toPlainText().contains("Print layouts"));
    EXPECT_EQ(viewer->windowTitle(), "Quillmark Help - Printing");

    // The same window serves the next request; an unknown one leaves it as it was.
    EXPECT_TRUE(UT_ShowHelp(UT_HelpCommand::Context, 0x24D58));
    EXPECT_EQ(router.Viewer(), viewer);
    EXPECT_EQ(viewer->CurrentPage(), "contents");
    EXPECT_FALSE(UT_ShowHelp(UT_HelpCommand::Context, 0x12345));
    EXPECT_EQ(viewer->CurrentPage(), "contents");

    UT_InstallApplicationServices(previous);
}

// A dialog control's pop-up shows its text by the pointer and opens no help window; one
// without a text opens the help as before.
TEST(HelpViewer, PopUpsShowTheControlsTextWithoutTheWindow) {
    UT_QtApplicationServices services("Quillmark");
    UI_HelpRouter router;
    UI_InstallHelp(services, router);
    UT_ApplicationServices* previous = UT_InstallApplicationServices(&services);

    EXPECT_TRUE(UT_ShowHelp(UT_HelpCommand::ContextPopup, 150872 + 1140));
    EXPECT_EQ(router.LastPopup(), *UI_HelpPopupText(150872 + 1140));
    EXPECT_NE(router.LastPopup().find("printed"), std::string::npos);
    EXPECT_EQ(router.Viewer(), nullptr);

    EXPECT_FALSE(UI_HelpPopupText(153272 + 0x70).has_value());
    EXPECT_TRUE(UT_ShowHelp(UT_HelpCommand::ContextPopup, 153272 + 0x70));
    ASSERT_NE(router.Viewer(), nullptr);
    EXPECT_EQ(router.Viewer()->CurrentPage(), "contents");

    UT_InstallApplicationServices(previous);
}

TEST(HelpViewer, FollowsLinksBetweenPagesAndGoesBack) {
    UI_HelpViewer viewer;
    ASSERT_TRUE(viewer.ShowPage("contents"));
    EXPECT_FALSE(viewer.ShowPage("no-such-page"));
    EXPECT_EQ(viewer.CurrentPage(), "contents");

    // The contents links to the pages by name, as the browser resolves a clicked link.
    viewer.Browser().setSource(viewer.Browser().source().resolved(QUrl("ww")));
    EXPECT_EQ(viewer.CurrentPage(), "ww");
    EXPECT_TRUE(viewer.Browser().toPlainText().contains("Browsers and dialogs"));

    auto* back = viewer.findChild<QPushButton*>("helpBack");
    auto* forward = viewer.findChild<QPushButton*>("helpForward");
    ASSERT_TRUE(back && forward);
    EXPECT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(viewer.CurrentPage(), "contents");
    EXPECT_TRUE(forward->isEnabled());
    viewer.findChild<QPushButton*>("helpContents")->click();
    EXPECT_EQ(viewer.CurrentPage(), "contents");

    // Only the help's own pages load: a web address or a file gives nothing.
    EXPECT_FALSE(viewer.Browser()
                     .loadResource(QTextDocument::HtmlResource, QUrl("https://example.org/ww"))
                     .isValid());
    EXPECT_FALSE(
        viewer.Browser().loadResource(QTextDocument::HtmlResource, QUrl("/etc/passwd")).isValid());
    EXPECT_TRUE(viewer.Browser().loadResource(QTextDocument::HtmlResource, QUrl("ww")).isValid());
}

} // namespace
