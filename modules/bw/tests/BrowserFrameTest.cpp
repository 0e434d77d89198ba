#include "bw/BrowserFrame.h"

#include "BrowserFixture.h"

#include "bw/BrowserCommands.h"
#include "bw/BrowserListView.h"
#include "bw/BrowserPageCounter.h"
#include "bw/BrowserScrollView.h"
#include "bw/BrowserTabRows.h"
#include "bw/BrowserTabWindow.h"

#include "widgets/WU_Controls.h"

#include "UtilityTesting/FakeApplication.h"

#include <QApplication>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using bw_test::TestBrowser;

class BrowserFrameTest : public testing::Test {
protected:
    void SetUp() override { browser_frame::Cascade::Reset(); }

    static QPushButton* Push(WU_PushButton* button) {
        return button != nullptr ? qobject_cast<QPushButton*>(button->Widget()) : nullptr;
    }

    TestBrowser browser;
};

// Each frame is placed 20 pixels on from the last, and the one that would start past 120 goes
// back to the first place.
TEST_F(BrowserFrameTest, SevenFramesCascadeAndTheSeventhStartsAgain) {
    const QPoint expected[] = {{20, 20},   {40, 40},   {60, 60}, {80, 80},
                               {100, 100}, {120, 120}, {20, 20}};
    std::vector<std::unique_ptr<BrowserFrame>> frames;
    for (const QPoint& place : expected) {
        frames.push_back(std::make_unique<BrowserFrame>(nullptr, browser));
        SCOPED_TRACE(frames.size());
        EXPECT_EQ(frames.back()->Window()->pos(), place);
    }
}

// What OK, Apply and Cancel show follows the browser's CanApply, with or without Apply.
TEST_F(BrowserFrameTest, ButtonStatesFollowCanApply) {
    struct Case {
        bool hasApply;
        bool canApply;
        const char* cancelText;
    };
    for (const Case& c : {Case{true, true, "Cancel"}, Case{true, false, "Close"},
                          Case{false, true, "Cancel"}, Case{false, false, "Close"}}) {
        SCOPED_TRACE(testing::Message()
                     << "apply button " << c.hasApply << ", can apply " << c.canApply);
        browser.hasApply = c.hasApply;
        browser.canApply = c.canApply;
        BrowserFrame frame(nullptr, browser);
        ASSERT_NE(Push(frame.OkButton()), nullptr);
        EXPECT_EQ(Push(frame.OkButton())->isEnabled(), c.canApply);
        EXPECT_EQ(Push(frame.CancelButton())->text().toStdString(), c.cancelText);
        EXPECT_TRUE(Push(frame.CancelButton())->isEnabled());
        EXPECT_TRUE(Push(frame.HelpButton())->isEnabled());
        ASSERT_EQ(frame.ApplyButton() != nullptr, c.hasApply);
        if (c.hasApply) {
            EXPECT_EQ(Push(frame.ApplyButton())->isEnabled(), c.canApply);
        }

        // Disabled controls leave only Cancel; enabling asks the browser again.
        frame.EnableControls(false);
        EXPECT_FALSE(Push(frame.OkButton())->isEnabled());
        EXPECT_FALSE(Push(frame.HelpButton())->isEnabled());
        EXPECT_TRUE(Push(frame.CancelButton())->isEnabled());
        frame.EnableControls(true);
        EXPECT_EQ(Push(frame.OkButton())->isEnabled(), c.canApply);
    }
}

// The buttons sit at the frame's numbers for its client size: the default 520 x 363 here.
TEST_F(BrowserFrameTest, ChildrenAreLaidOutByTheFramesNumbers) {
    browser.withList = false; // no fitting to whole cells: the default size stays
    BrowserFrame withApply(nullptr, browser);
    EXPECT_EQ(withApply.Window()->size(), QSize(520, 363));
    EXPECT_EQ(Push(withApply.OkButton())->geometry(), QRect(380, 319, 63, 23));
    EXPECT_EQ(Push(withApply.CancelButton())->geometry(), QRect(451, 319, 63, 23));
    EXPECT_EQ(Push(withApply.ApplyButton())->geometry(), QRect(309, 319, 63, 23));
    EXPECT_EQ(Push(withApply.HelpButton())->geometry(), QRect(9, 319, 63, 23));
    EXPECT_EQ(withApply.TabWindow()->Widget()->geometry(), QRect(8, 12, 504, 303));
    EXPECT_EQ(withApply.Label()->Widget()->geometry(), QRect(2, 343, 516, 18));
    EXPECT_EQ(withApply.ItemView(), nullptr);

    // A pane takes 68 pixels from the tab window.
    browser.withPane = true;
    BrowserFrame withPane(nullptr, browser);
    EXPECT_EQ(withPane.TabWindow()->Widget()->geometry(), QRect(8, 12, 504, 235));
    ASSERT_NE(withPane.PaneWindow(), nullptr);
    EXPECT_EQ(withPane.PaneWindow()->Widget()->geometry(), QRect(8, 249, 504, 65));
}

// A frame with an item view takes the size that shows whole cells; one without never changes
// its size.
TEST_F(BrowserFrameTest, FrameFitsItsSizeToWholeCells) {
    BrowserFrame frame(nullptr, browser);
    ASSERT_NE(frame.ItemView(), nullptr);
    BrowserScrollView* grid = frame.ItemView()->Grid();
    ASSERT_NE(grid, nullptr);
    const browser_grid::Geometry& geometry = grid->Geometry();
    ASSERT_GT(geometry.Columns(), 0);
    ASSERT_GT(geometry.Rows(), 0);
    int width = 0;
    int height = 0;
    EXPECT_FALSE(grid->FitSize(grid->Widget()->width(), grid->Widget()->height(), width, height))
        << "grid " << grid->Widget()->width() << " x " << grid->Widget()->height();
}

// A window system that keeps the frame at a size it did not fit gets the frame laid out at that
// size the second time, not asked for the fitted size without end.
TEST_F(BrowserFrameTest, SizeTheWindowSystemRefusesIsKept) {
    BrowserFrame frame(nullptr, browser);
    const QSize fitted = frame.Window()->size();
    frame.OnSize(401, 301);
    EXPECT_NE(frame.Window()->size(), QSize(401, 301)) << "fitted to whole cells";
    frame.Window()->resize(fitted);
    frame.OnSize(401, 301); // the window system answers with the old size
    EXPECT_EQ(frame.Window()->size(), fitted) << "not asked again";
    EXPECT_EQ(Push(frame.OkButton())->pos(), QPoint(401 - 140, 301 - 44));
}

// Becoming the active window tells the browser, unless the frame's controls are disabled.
TEST_F(BrowserFrameTest, ActivationReachesTheBrowserWhileEnabled) {
    BrowserFrame frame(nullptr, browser);
    QWidget other;
    other.show();
    frame.Window()->show();
    frame.Window()->activateWindow();
    QApplication::processEvents();
    if (!frame.Window()->isActiveWindow()) {
        GTEST_SKIP() << "this platform does not activate windows";
    }
    const int before = browser.activated;
    EXPECT_GT(before, 0);
    frame.EnableControls(false);
    other.activateWindow();
    QApplication::processEvents();
    frame.Window()->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(browser.activated, before);
}

// A source may leave an entry out of the tabs; a tab then still selects its own entry.
TEST_F(BrowserFrameTest, TabsSkippingAnEntrySelectTheirOwn) {
    struct Skipping : bw_test::Tabs {
        bool GetEntryName(int32_t index, std::string& out) override {
            return index != 1 && Tabs::GetEntryName(index, out);
        }
    };
    Skipping tabs;
    QWidget parent;
    BrowserTabWindow window(1002, &parent, &tabs, UT_IntRect{0, 0, 300, 200});
    ASSERT_EQ(window.TabCount(), 2);
    EXPECT_EQ(window.TabBar().tabText(1).toStdString(), "Third");
    EXPECT_TRUE(window.NextTab());
    EXPECT_EQ(tabs.GetCurrent(), 2);
    tabs.Select(0);
    EXPECT_EQ(window.CurrentTab(), 0);
}

// Tabs that do not fit the frame's width wrap into rows: the item view starts under all of them,
// the current tab's row is the lowest, and a click on a tab of another row selects it and brings
// its row down. A source that asks for one line keeps one row.
TEST_F(BrowserFrameTest, MultiLineTabsWrapIntoRows) {
    browser.tabs.names = {"Landscapes and Skies",
                          "Shapes and Patterns",
                          "Stripes",
                          "Gardens in Spring",
                          "Buildings of the Town",
                          "Textures",
                          "Portraits",
                          "Seasons of the Year",
                          "Animals"};
    BrowserFrame frame(nullptr, browser);
    frame.Window()->show();
    QApplication::processEvents();
    BrowserTabRows& bar = frame.TabWindow()->TabBar();
    const QRect whole(0, 0, bar.width(), bar.height());
    ASSERT_GE(bar.RowCount(), 2);
    EXPECT_EQ(bar.height(), bar.RowCount() * bar.TabArea(0).height());
    for (int tab = 0; tab < bar.count(); ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_TRUE(whole.contains(bar.TabArea(tab))) << "no tab runs past the edge";
    }
    ASSERT_NE(frame.ItemView(), nullptr);
    EXPECT_GE(frame.ItemView()->Widget()->geometry().top(), bar.height());
    EXPECT_EQ(bar.TabArea(0).bottom(), whole.bottom());

    int upper = 0;
    while (upper < bar.count() && bar.TabArea(upper).top() != 0) {
        ++upper;
    }
    ASSERT_LT(upper, bar.count());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.TabArea(upper).center());
    EXPECT_EQ(browser.tabs.GetCurrent(), upper);
    EXPECT_EQ(bar.TabArea(upper).bottom(), whole.bottom());
    EXPECT_NE(bar.TabArea(0).bottom(), whole.bottom());

    struct OneLine : bw_test::Tabs {
        bool IsMultiLine() override { return false; }
    } oneLine;
    oneLine.names = browser.tabs.names;
    QWidget parent;
    BrowserTabWindow window(1002, &parent, &oneLine, UT_IntRect{0, 0, 300, 200});
    EXPECT_EQ(window.TabBar().RowCount(), 1);
    EXPECT_EQ(window.DisplayRectFor(300, 200).top,
              window.TabBar().TabArea(0).height() + BrowserTabWindow::kPanelBorder);
}

struct Closed : BrowserFrameCloseCallback {
    int calls = 0;
    void OnFrameClosed(BrowserFrame&) override { ++calls; }
};

// OK closes the frame when the browser agrees: hidden, the owner told by its close command,
// the callback called. The close box only hides it.
TEST_F(BrowserFrameTest, OkClosesWhenTheBrowserAgreesAndTellsTheOwner) {
    struct Owner : QWidget {
        std::vector<uint32_t> commands;
        bool event(QEvent* event) override {
            if (event->type() == BrowserCommandEvent::EventType()) {
                commands.push_back(static_cast<BrowserCommandEvent*>(event)->Command());
                return true;
            }
            return QWidget::event(event);
        }
    } owner;
    Closed closed;
    BrowserFrame frame(&owner, browser, nullptr, 4242, &closed);
    frame.Window()->show();

    browser.okCloses = false;
    frame.OnCommand(browser_command::kOK);
    EXPECT_EQ(browser.ok, 1);
    EXPECT_TRUE(frame.Window()->isVisible());
    EXPECT_EQ(closed.calls, 0);

    browser.okCloses = true;
    frame.OnCommand(browser_command::kOK);
    QApplication::processEvents();
    EXPECT_FALSE(frame.Window()->isVisible());
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(owner.commands, std::vector<uint32_t>{4242});

    frame.Window()->show();
    frame.Window()->close();
    QApplication::processEvents();
    EXPECT_FALSE(frame.Window()->isVisible());
    EXPECT_EQ(closed.calls, 1);
    EXPECT_EQ(owner.commands.size(), 1u);
}

// The default action is Apply where there is an Apply button, else OK, and it runs even while
// the buttons are greyed. Help asks the application for the browser's context, none for 0.
TEST_F(BrowserFrameTest, DefaultActionAndHelp) {
    FakeApplication application;
    browser.canApply = false;
    BrowserFrame withApply(nullptr, browser);
    withApply.OnCommand(browser_command::kDefaultAction);
    EXPECT_EQ(browser.apply, 1);
    EXPECT_EQ(browser.ok, 0);

    browser.hasApply = false;
    BrowserFrame withoutApply(nullptr, browser);
    withoutApply.OnCommand(browser_command::kDefaultAction);
    EXPECT_EQ(browser.ok, 1);

    withoutApply.OnCommand(browser_command::kHelp);
    EXPECT_TRUE(application.helpRequests.empty());
    browser.helpContext = 99;
    withoutApply.OnCommand(browser_command::kHelp);
    ASSERT_EQ(application.helpRequests.size(), 1u);
    EXPECT_EQ(application.helpRequests[0].context, 99u);
}

// The tab commands move along the tabs and the source follows; past either end nothing moves.
TEST_F(BrowserFrameTest, TabCommandsMoveTheSourceAndStopAtTheEnds) {
    BrowserFrame frame(nullptr, browser);
    BrowserTabWindow* tabs = frame.TabWindow();
    ASSERT_EQ(tabs->TabCount(), 3);
    EXPECT_FALSE(tabs->PreviousTab());
    EXPECT_TRUE(tabs->NextTab());
    EXPECT_TRUE(tabs->NextTab());
    EXPECT_EQ(browser.tabs.GetCurrent(), 2);
    EXPECT_FALSE(tabs->NextTab());
    EXPECT_EQ(tabs->CurrentTab(), 2);
    frame.OnCommand(browser_command::kPreviousTab);
    EXPECT_EQ(browser.tabs.GetCurrent(), 1);

    // While the source shows one name it is the only tab; the tabs come back after.
    browser.tabs.ShowName("Second");
    ASSERT_EQ(tabs->TabCount(), 1);
    EXPECT_EQ(tabs->TabBar().tabText(0).toStdString(), "Second");
    EXPECT_FALSE(tabs->NextTab());
    browser.tabs.ClearName();
    EXPECT_EQ(tabs->TabCount(), 3);
    EXPECT_EQ(tabs->CurrentTab(), 1);
}

} // namespace
