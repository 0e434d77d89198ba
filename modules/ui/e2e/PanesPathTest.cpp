// The workspace and the text browser's Modify Style, in the real program's run on a fresh user's
// folders, with the X server's own pointer and keys: a new book from a design; the workspace
// beside the pages in the panels' face colour, clicked and asked for help with F1, which opens
// the workspace's own page; then the text browser's Modify Style, whose user style sheet edits
// the paragraph style with the pages a text frame offers, its colour page among them: a colour
// of the page's swatches picked, Apply Now, OK, and the style holds the colour. Screenshots
// panes-<n>-<what>.png.

#include "PersonPath.h"
#include "XHand.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_HelpViewer.h"
#include "ui/styles/UI_ColourSwatch.h"
#include "ui/styles/UI_UserColourPropertyPage.h"
#include "ui/styles/UI_UserStylePropertySheet.h"
#include "ui/views/UI_WorkSpaceView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Style/ColourPair.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <X11/keysym.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace person_path;

constexpr const char* kDesignTab = "Newsletter";

UI_MainFrame& Frame() {
    return *App()->MainFrame();
}

UI_WorkSpaceView& Workspace() {
    return *Frame().WorkSpaceView();
}

UI_HelpViewer* ShownHelp() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* viewer = dynamic_cast<UI_HelpViewer*>(window); viewer && viewer->isVisible()) {
            return viewer;
        }
    }
    return nullptr;
}

UI_UserStylePropertySheet* OpenSheet() {
    return dynamic_cast<UI_UserStylePropertySheet*>(QApplication::activeModalWidget());
}

// The sheet's colour page and its tab, when the sheet shows one.
UI_UserColourPropertyPage* ColourPage(UI_UserStylePropertySheet& sheet, int& tab) {
    for (tab = 0; tab < sheet.PageCount(); ++tab) {
        if (auto* page = dynamic_cast<UI_UserColourPropertyPage*>(sheet.ShownPage(tab))) {
            return page;
        }
    }
    return nullptr;
}

// A colour as one word, red in the lowest byte.
uint32_t Packed(const UT_Colour& colour) {
    return colour.red | (colour.green << 8) | (colour.blue << 16);
}

// The colour the book's style of that name stands in: its two-colour value's first colour.
std::optional<uint32_t> StyleColour(const std::string& name) {
    const StyleTable* table = App()->Document()->GetWorkspace()->GetStyleTable();
    const Style* style = table != nullptr ? table->FindStyle(name) : nullptr;
    ColourPair pair;
    if (style == nullptr || !style->GetColourPair(style_attr::FallbackColour, pair)) {
        return std::nullopt;
    }
    return Packed(pair.colours.first);
}

struct PanesSeen {
    QColor face;
    QColor workspace;
    std::string helpPage;
    std::string helpTitle;
    std::string sheetTitle;
    std::vector<std::string> tabs;
    bool colourPageShown = false;
    std::optional<uint32_t> picked;
    std::optional<uint32_t> afterApplyNow;
    std::optional<uint32_t> afterOk;
    std::string style;
};

void WalkPanes(PanesSeen& seen) {
    PersonPath path;
    XHand hand;
    path.Add(NewBookFromDesignSteps(path, kDesignTab, "panes-1"));
    // The workspace, clicked where it holds no icon, takes the keyboard focus.
    path.Add({"workspace clicked",
              [] { return App()->MainWindow()->isActiveWindow() && Workspace().isVisible(); },
              [&] {
                  if (!hand.Usable()) {
                      path.Fail("the X server has no test extension");
                      return;
                  }
                  QWidget& area = *Workspace().viewport();
                  const QImage picture = area.grab().toImage();
                  seen.workspace = picture.pixelColor(picture.width() - 4, picture.height() - 4);
                  seen.face = Frame().palette().color(QPalette::Button);
                  path.Shot(*App()->MainWindow(), "panes-2-workspace");
                  hand.Click(area, QPoint(area.width() - 6, area.height() - 6));
              }});
    path.Add({"F1 on the workspace", [] { return QApplication::focusWidget() == &Workspace(); },
              [&] { hand.Key(XK_F1); }});
    path.Add({"workspace help", [] { return ShownHelp() != nullptr; },
              [&] {
                  UI_HelpViewer& viewer = *ShownHelp();
                  seen.helpPage = viewer.CurrentPage();
                  seen.helpTitle = viewer.windowTitle().toStdString();
                  path.Shot(viewer, "panes-3-workspace-help");
                  viewer.close();
                  App()->MainWindow()->activateWindow();
              }});
    // The text browser from its button in the pane column.
    path.Add({"text button", [] { return App()->MainWindow()->isActiveWindow(); },
              [&] {
                  QAbstractButton* text = ButtonCaptioned(*App()->MainWindow(), "Text");
                  if (text == nullptr || !text->isEnabled()) {
                      path.Fail("no enabled Text button in the pane column");
                      return;
                  }
                  hand.Click(*text, text->rect().center());
              }});
    path.Add({"Modify Style",
              [] {
                  QWidget* window = TextBrowserWindow();
                  QAbstractButton* modify =
                      window != nullptr ? ButtonCaptioned(*window, "Modify Style...") : nullptr;
                  return TextBrowserStyles() != nullptr && modify != nullptr &&
                         modify->isEnabled() && window->isActiveWindow();
              },
              [&] {
                  seen.style = TextBrowserStyles()->currentText().toStdString();
                  QAbstractButton& modify =
                      *ButtonCaptioned(*TextBrowserWindow(), "Modify Style...");
                  path.Shot(*TextBrowserWindow(), "panes-4-text-browser");
                  hand.Click(modify, modify.rect().center());
              }});
    path.Add({"the user style sheet",
              [] { return OpenSheet() != nullptr && OpenSheet()->isVisible(); },
              [&] {
                  UI_UserStylePropertySheet& sheet = *OpenSheet();
                  seen.sheetTitle = sheet.windowTitle().toStdString();
                  for (int i = 0; i < sheet.Tabs()->count(); ++i) {
                      seen.tabs.push_back(sheet.Tabs()->tabText(i).toStdString());
                  }
                  path.Shot(sheet, "panes-5-style-sheet");
                  int tab = 0;
                  if (ColourPage(sheet, tab) == nullptr) {
                      path.Fail("the sheet has no colour page");
                      return;
                  }
                  QTabBar& bar = *sheet.Tabs()->tabBar();
                  hand.Click(bar, bar.tabRect(tab).center());
              }});
    path.Add({"colour page",
              [] {
                  int tab = 0;
                  UI_UserColourPropertyPage* page =
                      OpenSheet() != nullptr ? ColourPage(*OpenSheet(), tab) : nullptr;
                  return page != nullptr && page->isVisible();
              },
              [&] {
                  UI_UserStylePropertySheet& sheet = *OpenSheet();
                  int tab = 0;
                  UI_UserColourPropertyPage& page = *ColourPage(sheet, tab);
                  seen.colourPageShown = true;
                  path.Shot(sheet, "panes-6-colour-page");
                  // The second swatch of the grid that shows a colour.
                  UI_ColourSwatch* chosen = nullptr;
                  int shown = 0;
                  // The swatch class has no meta-object of its own, so it is told by its type.
                  for (QAbstractButton* button : page.findChildren<QAbstractButton*>()) {
                      auto* swatch = dynamic_cast<UI_ColourSwatch*>(button);
                      if (swatch != nullptr && swatch->Id() != 9001 &&
                          swatch->Value() != kNoSwatchValue && swatch->isVisible() &&
                          ++shown == 2) {
                          chosen = swatch;
                      }
                  }
                  if (chosen == nullptr) {
                      path.Fail("the colour page shows no swatches");
                      return;
                  }
                  hand.Click(*chosen, chosen->rect().center());
              }});
    path.Add({"colour picked",
              [&] {
                  int tab = 0;
                  UI_UserColourPropertyPage* page =
                      OpenSheet() != nullptr ? ColourPage(*OpenSheet(), tab) : nullptr;
                  QAbstractButton* apply =
                      OpenSheet() != nullptr ? ButtonCaptioned(*OpenSheet(), "Apply Now") : nullptr;
                  return page != nullptr && apply != nullptr && apply->isEnabled() &&
                         QApplication::mouseButtons() == Qt::NoButton;
              },
              [&] {
                  UI_UserStylePropertySheet& sheet = *OpenSheet();
                  int tab = 0;
                  seen.picked = Packed(ColourPage(sheet, tab)->Shown().colours.first);
                  path.Shot(sheet, "panes-7-colour-picked");
                  QAbstractButton& apply = *ButtonCaptioned(sheet, "Apply Now");
                  hand.Click(apply, apply.rect().center());
              }});
    path.Add({"applied now",
              [&] { return OpenSheet() != nullptr && StyleColour(seen.style) == seen.picked; },
              [&] {
                  seen.afterApplyNow = StyleColour(seen.style);
                  QAbstractButton& ok = *ButtonCaptioned(*OpenSheet(), "OK");
                  hand.Click(ok, ok.rect().center());
              }});
    path.Add({"sheet closed", [] { return QApplication::activeModalWidget() == nullptr; },
              [&] {
                  seen.afterOk = StyleColour(seen.style);
                  path.Shot(*App()->MainWindow(), "panes-8-restyled");
                  App()->MainWindow()->activateWindow();
              }});
    path.Add(ExitGivingUpChangesSteps(path));
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

TEST(PanesPath, TheWorkspaceAndTheTextBrowsersModifyStyle) {
    if (InStage() == "panes") {
        PanesSeen seen;
        WalkPanes(seen);
        // The workspace stands in the panels' face colour, not a list's white.
        EXPECT_EQ(seen.workspace, seen.face);
        EXPECT_NE(seen.workspace, QColor(Qt::white));
        // F1 there opens the workspace's own help page.
        EXPECT_EQ(seen.helpPage, "workspace");
        EXPECT_EQ(seen.helpTitle, "Quillmark Help - The workspace");
        // Modify Style runs the user style sheet on the paragraph style, with a text frame's
        // pages for a named style: font, colour and paragraph format.
        EXPECT_EQ(seen.sheetTitle, "Paragraph Style - " + seen.style);
        EXPECT_EQ(seen.tabs.size(), 3u);
        EXPECT_TRUE(seen.colourPageShown);
        // The colour picked is the style's after Apply Now and stays after OK.
        ASSERT_TRUE(seen.picked.has_value());
        EXPECT_EQ(seen.afterApplyNow, seen.picked);
        EXPECT_EQ(seen.afterOk, seen.picked);
        return;
    }
    FreshUser user;
    const FreshUser::StageRun run =
        user.RunStage("PanesPath.TheWorkspaceAndTheTextBrowsersModifyStyle", "panes");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
