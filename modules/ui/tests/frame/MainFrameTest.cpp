// The main window offscreen: what it opens with, its layout kept in the settings across a
// restore, a close and a second restore, the zoom's limits, a close while a render runs, and the
// pane column inside it.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_CntrItem.h"
#include "ui/document/UI_DefaultStyles.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/frame/UI_BrowserPaneWnd.h"
#include "ui/frame/UI_BrowserTabBar.h"
#include "ui/frame/UI_FrameInfoBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainFrameCommands.h"
#include "ui/frame/UI_PaneContainerWnd.h"
#include "ui/frame/UI_ViewOptionsDialog.h"
#include "ui/styles/UI_StyleInspector.h"
#include "ui/styles/UI_StyleInspectorContext.h"
#include "ui/styles/UI_StyleTableWnd.h"
#include "ui/views/UI_ImageEditorPane.h"
#include "ui/views/UI_PageScrollFrame.h"
#include "ui/views/UI_PageTabView.h"
#include "ui/views/UI_PageView.h"
#include "ui/views/UI_WorkSpaceView.h"
#include "ui/views/UI_ZoomBar.h"

#include "BookDocFixture.h"

#include "BasicTesting/TempFolder.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/ShapeItem.h"
#include "BookInterface/BookFactories.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "Graphic/EmbeddedObjectList.h"
#include "Graphic/Image.h"
#include "PageTesting/PageTesting.h"
#include "Shape/Shape.h"
#include "Style/StyleTable.h"
#include "Text/Text.h"
#include "Utility/UT_BackgroundTask.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_UndoCommand.h"
#include "UtilityTesting/FakeApplication.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

namespace {

class MainFrameTest : public testing::Test {
protected:
    void SetUp() override {
        app_.LoadBuiltInStrings();
        UI_ResetEditingPreferencesForTesting();
        UT_ResetUndoHistoryForTesting();
    }
    void TearDown() override {
        UI_ResetEditingPreferencesForTesting();
        UT_ResetUndoHistoryForTesting();
    }
    UI_MainFrame::Options Options(bool authoring = false) {
        UI_MainFrame::Options options;
        options.authoring = authoring;
        options.screenRows = 1024;
        options.settings = &settings_;
        return options;
    }
    // A rectangle on the document's first page.
    static ShapeItem& AddRectangle(UI_BookDoc& document) {
        auto* shape = new ShapeItem(std::make_unique<RectangleShape>(10000, 20000, 50000, 30000));
        EXPECT_TRUE(document.GetPage(1)->GetPageFrame()->AddItem(*shape).IsOk());
        return *shape;
    }
    // A mouse event on the view's viewport, the left button held from the press to the release.
    static void SendMouse(UI_PageView& view, QEvent::Type type, QPoint at) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(view.viewport(), &event);
    }
    // A rubber band dragged on the view from `from` to `to`.
    static void DragBand(UI_PageView& view, QPoint from, QPoint to) {
        SendMouse(view, QEvent::MouseButtonPress, from);
        SendMouse(view, QEvent::MouseMove, (from + to) / 2);
        SendMouse(view, QEvent::MouseMove, to);
        SendMouse(view, QEvent::MouseButtonRelease, to);
    }
    // The tool bar's button of a command.
    static QAction* ToolBarButton(const UI_MainFrame& frame, uint32_t id) {
        for (QAction* button : frame.ToolBar()->actions()) {
            if (button->data().toUInt() == id) {
                return button;
            }
        }
        return nullptr;
    }
    // The window laid out and shown with the document.
    static void Show(UI_MainFrame& frame, UI_BookDoc& document) {
        frame.resize(1000, 760);
        frame.ActivateFrame();
        frame.SetDocument(&document);
    }
    // The next modal dialog is cancelled as soon as it runs; its title goes into `title`. The
    // timer goes with `context`, which the test declares after `title`, so that a dialog that
    // never came leaves nothing to fire later.
    static void CancelNextModal(QString& title, QObject& context) {
        QTimer::singleShot(0, &context, [&title] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
    }
    // A book document of two empty pages for the page views (it outlives the test's window).
    UI_BookDoc& Document(bool authoring = false) {
        if (document_ == nullptr) {
            RegisterBookKinds();
            document_ =
                std::make_unique<UI_BookDoc>(UI_DocumentModes{.authoring = authoring}, &printers_);
            auto* section = new PageBundle("Pages");
            for (int i = 0; i < 2; ++i) {
                auto* set = new PageFrameSet;
                set->AddFrame(*new PageFrame, -1);
                section->AddFrameSet(*set, -1);
            }
            EXPECT_TRUE(document_->GetWorkspace()->Publish(*section).IsOk());
            EXPECT_TRUE(
                document_->InsertBundleAt("Pages", {PagePlacement::kNoPage, PagePlacement::AtEnd}));
            document_->SetCurrentPage(1);
        }
        return *document_;
    }
    FakeApplication app_;
    UT_Settings settings_;
    fs_testing::RootsGuard roots_{};
    doctest::NoPrinters printers_;
    // Stories the test joins frames to; they go after the document whose frames point at them.
    std::vector<std::unique_ptr<ArticleFlowEntry>> stories_;
    std::unique_ptr<UI_BookDoc> document_;
};

std::vector<std::string> WindowLayout(const UT_Settings& settings) {
    std::vector<std::string> entries;
    for (const UT_SettingsEntry& entry : settings.Entries()) {
        entries.push_back(entry.section + "/" + entry.key + "=" + entry.value);
    }
    return entries;
}

TEST_F(MainFrameTest, OpensWithFourStatusPanesAndTheToolBarOfItsMode) {
    for (const bool authoring : {false, true}) {
        SCOPED_TRACE(authoring ? "authoring" : "reading");
        UI_MainFrame frame(Options(authoring));
        std::vector<QLabel*> panes;
        for (QLabel* label : frame.statusBar()->findChildren<QLabel*>()) {
            if (label->property("quillmarkPane").isValid()) {
                panes.push_back(label);
            }
        }
        EXPECT_EQ(panes.size(), 4u);
        EXPECT_EQ(frame.StatusPaneText(0).toStdString(), "Ready");
        EXPECT_EQ(frame.StatusPaneText(2).toStdString(), "Zoom 40%");
        // Every button of the mode's table, separators included.
        EXPECT_EQ(frame.ToolBar()->actions().size(), authoring ? 36 : 22);
        EXPECT_EQ(frame.toolBarArea(frame.ToolBar()),
                  authoring ? Qt::LeftToolBarArea : Qt::TopToolBarArea);
        EXPECT_EQ(frame.FrameInfoBar()->parentWidget()->isVisibleTo(&frame), authoring);
        // The status pane of the application services is this window's.
        frame.ShowPagePosition(2, 9);
        EXPECT_EQ(frame.StatusPaneText(3).toStdString(), "Page 2 of 9");
    }
}

// A main window rectangle from a hand-edited file or a monitor no longer attached: the whole
// 32-bit range (whose width overflowed once), inverted, off every screen, too small to use the
// window in. The window keeps its default placement.
TEST_F(MainFrameTest, AbsurdOrDetachedMainWindowRectanglesKeepTheDefaultPlacement) {
    for (const char* rect :
         {"-2147483648, -2147483648, 2147483647, 2147483647",
          "2147483647, 2147483647, -2147483648, -2147483648", "3000, 2000, 4024, 2720",
          "0700, 0500, 0100, 0050", "-2147483648, 0000, -2147482624, 0720",
          "0000, 0000, 0001, 0001", "0100, 0100, 0300, 0900"}) {
        settings_ = UT_Settings::FromText(std::string("[Window Layout]\nMain Window : Rectangle=") +
                                          rect + "\n");
        UI_MainFrame frame(Options());
        const QSize initial = frame.size();
        frame.ActivateFrame();
        EXPECT_EQ(frame.size(), initial) << rect;
        EXPECT_GE(frame.x(), 0) << rect;
        EXPECT_GE(frame.y(), 0) << rect;
        frame.close();
    }
}

// "Visible=False", which the program itself writes when it closes with its window hidden: the
// window is shown all the same, where the settings place it.
TEST_F(MainFrameTest, AStoredHiddenWindowIsShown) {
    settings_ = UT_Settings::FromText("[Window Layout]\n"
                                      "Main Window : Rectangle=0040, 0030, 0840, 0630\n"
                                      "Main Window : Visible=False\n");
    UI_MainFrame frame(Options());
    frame.ActivateFrame();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.geometry(), QRect(40, 30, 800, 600));
    frame.close();
    EXPECT_EQ(settings_.Find("Window Layout", "Main Window : Visible"), "True");
}

// With no placement saved (the first start) the window takes the screen's work area.
TEST_F(MainFrameTest, TheFirstStartFillsTheScreensWorkArea) {
    settings_ = UT_Settings::FromText("");
    UI_MainFrame frame(Options());
    frame.ActivateFrame();
    ASSERT_NE(frame.screen(), nullptr);
    const QRect work = frame.screen()->availableGeometry();
    EXPECT_TRUE(frame.isMaximized());
    // Within the few pixels a platform's frame takes.
    EXPECT_NEAR(frame.width(), work.width(), 8);
    EXPECT_NEAR(frame.height(), work.height(), 8);
    frame.close();
    // The next start shows it as it was left.
    EXPECT_EQ(settings_.Find("Window Layout", "Main Window : Max"), "True");
}

TEST_F(MainFrameTest, RestoreCloseAndRestoreAgainReproduceTheSettings) {
    settings_ = UT_Settings::FromText("[Window Layout]\n"
                                      "Main Window : Rectangle=0040, 0030, 0840, 0630\n"
                                      "Tool Bar : Visible=False\n"
                                      "Zoom Percent=75\n"
                                      "[Preferences]\n"
                                      "Snap to Grid : Size=2.5 mm\n"
                                      "Display Quality=2\n");
    std::vector<std::string> first;
    {
        UI_MainFrame frame(Options());
        frame.ActivateFrame();
        EXPECT_EQ(frame.ZoomPercent(), 75);
        EXPECT_TRUE(frame.ToolBar()->isHidden());
        EXPECT_EQ(frame.geometry(), QRect(40, 30, 800, 600));
        EXPECT_EQ(UI_GetEditingPreferences().gridSize, 2500);
        EXPECT_EQ(frame.Preferences().views.displayQuality.GetIndex(), 2);
        frame.close();
        EXPECT_EQ(frame.LayoutSaves(), 1);
        first = WindowLayout(settings_);
    }
    EXPECT_EQ(settings_.Find("Window Layout", "Zoom Percent"), "75");
    EXPECT_EQ(settings_.Find("Window Layout", "Tool Bar : Visible"), "False");
    EXPECT_EQ(settings_.Find("Window Layout", "Main Window : Rectangle"), "0040, 0030, 0840, 0630");
    EXPECT_EQ(settings_.Find("Preferences", "Snap to Grid : Size"), "2.5 mm");
    UI_ResetEditingPreferencesForTesting();
    {
        UI_MainFrame frame(Options());
        frame.ActivateFrame();
        EXPECT_EQ(frame.ZoomPercent(), 75);
        frame.close();
    }
    EXPECT_EQ(WindowLayout(settings_), first);
}

TEST_F(MainFrameTest, ZoomIsClampedAndBeepsAtItsEnds) {
    settings_ = UT_Settings::FromText("[Window Layout]\nZoom Percent=500\n");
    UI_MainFrame frame(Options());
    frame.ActivateFrame();
    EXPECT_EQ(frame.ZoomPercent(), 200);
    EXPECT_TRUE(app_.beeps.empty());
    frame.SetZoom(225);
    EXPECT_EQ(app_.beeps.size(), 1u);
    // Laying the panes out again at the limit asks for nothing beyond it: no beep.
    frame.resize(frame.width() - 40, frame.height() - 30);
    QApplication::processEvents();
    EXPECT_EQ(app_.beeps.size(), 1u);
    frame.SetZoom(0);
    EXPECT_EQ(frame.ZoomPercent(), 10);
    EXPECT_EQ(frame.StatusPaneText(2).toStdString(), "Zoom 10%");
    frame.SetZoom(190);
    frame.RunCommand(ui_command::kZoomIn);
    EXPECT_EQ(frame.ZoomPercent(), 200);
    EXPECT_FALSE(frame.Action(ui_command::kZoomIn)->isEnabled());
    EXPECT_EQ(app_.beeps.size(), 1u);
    // The fit commands set their mode once; a manual zoom clears it.
    frame.RunCommand(ui_command::kFitPage);
    EXPECT_EQ(frame.ZoomMode(), UI_ZoomMode::FitPage);
    EXPECT_TRUE(frame.Action(ui_command::kFitPage)->isChecked());
    frame.RunCommand(ui_command::kZoomActual);
    EXPECT_EQ(frame.ZoomMode(), UI_ZoomMode::None);
    EXPECT_EQ(frame.ZoomPercent(), 100);
}

TEST_F(MainFrameTest, TheUndoItemNamesTheTopCommand) {
    UI_MainFrame frame(Options());
    frame.UpdateCommandUI();
    QAction* undo = frame.Action(ui_command::kUndo);
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    new UT_UndoCommand("Resize Item");
    frame.UpdateCommandUI();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text().toStdString(), "&Undo Resize Item\tCtrl+Z");
}

// Only a command that sets a check shows a check box in its menu: a flag, a mode or the zoom
// of the window; Save As, paging and a command whose text turns over show none.
TEST_F(MainFrameTest, OnlyCommandsThatSetACheckAreCheckable) {
    // The authoring menus carry every kind of command.
    UI_BookDoc& document = Document(true);
    UI_MainFrame frame(Options(true));
    Show(frame, document);
    struct Case {
        uint32_t id;
        bool checkable;
        bool checked;
    };
    const Case cases[] = {
        {57604, false, false}, // Save As
        {101, false, false},   // Next Page
        {32843, false, false}, // Two Pages, whose text says what it does
        {32808, true, true},   // the outline flag, on for authors
        {32800, true, true},   // the page mode of the book's pages
        {32784, true, true},   // the view mode shown
        {105, true, false},    // another view mode
    };
    frame.UpdateCommandUI();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* action = frame.Action(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->isCheckable(), c.checkable);
        EXPECT_EQ(action->isChecked(), c.checked);
    }
    // Turning the flag off clears its check and keeps its box.
    ASSERT_TRUE(document.OnCommand(32808));
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.Action(32808)->isCheckable());
    EXPECT_FALSE(frame.Action(32808)->isChecked());
    frame.SetDocument(nullptr);
}

// What a command offers can change with no command run: the Browse menu's colour schemes once
// the browser has read the book's schemes, Undo once a tool window recorded a change. Opening
// the menu shows the state as it is then.
TEST_F(MainFrameTest, AMenuShowsTheCommandStatesAsTheyAreWhenItOpens) {
    UI_MainFrame frame(Options());
    bool colourSchemes = false;
    UI_MainFrame::DocumentHooks hooks;
    hooks.fillState = [&colourSchemes](UI_FrameCommandState& state) {
        state.colourBrowser = colourSchemes;
    };
    frame.SetDocumentHooks(std::move(hooks));
    frame.UpdateCommandUI();
    const struct {
        const char* name;
        uint32_t command;
        std::function<void()> change;
    } cases[] = {
        {"colour schemes read later", ui_command::kShowColourBrowser,
         [&colourSchemes] { colourSchemes = true; }},
        {"undo recorded by a tool window", ui_command::kUndo,
         [] { new UT_UndoCommand("Replace Style"); }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QAction* action = frame.Action(each.command);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isEnabled());
        each.change();
        auto* menu = qobject_cast<QMenu*>(action->parent());
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(0, 0));
        EXPECT_TRUE(action->isEnabled());
        menu->close();
    }
}

TEST_F(MainFrameTest, ViewOptionsGoBothWays) {
    UI_MainFrame frame(Options());
    frame.Preferences().views.displayQuality = UT_EnumValue(3);
    frame.Preferences().views.internalCropMarks = false;
    UI_ViewOptionsDialog dialog;
    frame.FillViewOptions(dialog);
    EXPECT_EQ(dialog.CropMarksOutside(), 1);
    frame.ApplyViewOptions(dialog);
    EXPECT_EQ(frame.Preferences().views.displayQuality.GetValue(), 2);
    EXPECT_FALSE(frame.Preferences().views.internalCropMarks);
}

// A task that closes the window while it runs, as a person would while a page renders.
class ClosingTask : public UT_BackgroundTask {
public:
    explicit ClosingTask(std::function<void()> during) : during_(std::move(during)) {}
    UT_TypedError Run() override {
        during_();
        return UT_TypedError::Ok();
    }

private:
    std::function<void()> during_;
};

TEST_F(MainFrameTest, ClosingWhileARenderRunsTakesTwoRoundsAndSavesOnce) {
    UT_JobQueue queue;
    UI_MainFrame::Options options = Options();
    options.renderQueue = &queue;
    UI_MainFrame frame(options);
    frame.ActivateFrame();
    bool visibleAfterFirstClose = false;
    int savesDuringRender = -1;
    queue.Add(std::make_unique<ClosingTask>([&] {
        frame.close();
        visibleAfterFirstClose = frame.isVisible();
        savesDuringRender = frame.LayoutSaves();
    }));
    (void)queue.RunAll();
    EXPECT_TRUE(visibleAfterFirstClose);
    EXPECT_EQ(savesDuringRender, 0);
    EXPECT_EQ(settings_.Find("Window Layout", "Zoom Percent"), std::nullopt);
    QApplication::processEvents();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(frame.LayoutSaves(), 1);
    EXPECT_EQ(settings_.Find("Window Layout", "Zoom Percent"), "40");
}

TEST_F(MainFrameTest, ThePaneColumnGivesItsTopToAnotherWindowAndTakesItBack) {
    UI_MainFrame frame(Options());
    frame.resize(1000, 760);
    frame.ActivateFrame();
    UI_BrowserPaneWnd& pane = *frame.BrowserPane();
    EXPECT_EQ(pane.Content(), frame.BrowserTabBar());
    EXPECT_TRUE(pane.Layout().workspaceShown);
    // The column stands at the right of the page area.
    EXPECT_GT(frame.Layout().browserPane.left, frame.Layout().pageArea.right);

    // The tab bar's buttons ask for their browsers.
    std::vector<uint32_t> asked;
    UI_MainFrame::DocumentHooks hooks;
    hooks.runCommand = [&asked](uint32_t id) {
        asked.push_back(id);
        return true;
    };
    frame.SetDocumentHooks(hooks);
    frame.BrowserTabBar()->Button(UI_BrowserTabBar::Colour)->click();
    frame.BrowserTabBar()->Button(UI_BrowserTabBar::Text)->click();
    EXPECT_EQ(asked, (std::vector<uint32_t>{ui_command::kShowColourBrowser,
                                            ui_command::kShowTextBrowser}));

    QWidget scale;
    scale.resize(100, 40);
    frame.ShowInBrowserPane(&scale);
    EXPECT_EQ(pane.Content(), &scale);
    EXPECT_TRUE(frame.BrowserTabBar()->isHidden());
    QWidget stranger;
    frame.RestoreBrowserPane(&stranger); // not what stands there: nothing happens
    EXPECT_EQ(pane.Content(), &scale);
    frame.RestoreBrowserPane(&scale);
    EXPECT_EQ(pane.Content(), frame.BrowserTabBar());
    EXPECT_FALSE(frame.BrowserTabBar()->isHidden());
    scale.setParent(nullptr);
}

TEST_F(MainFrameTest, DroppedFilesGoToTheBookOpenerFirst) {
    UI_MainFrame frame(Options());
    frame.resize(1000, 760);
    frame.ActivateFrame();
    std::vector<std::string> opened;
    std::vector<int> onPage;
    UI_MainFrame::DocumentHooks hooks;
    hooks.openBook = [&](const std::string& path) {
        opened.push_back(path);
        return path.ends_with(".qmk");
    };
    hooks.dropOnPage = [&](int index, const std::string&, QPoint) { onPage.push_back(index); };
    frame.SetDocumentHooks(hooks);
    frame.SetDocument(&Document());
    const QPoint page = frame.PageView(0)->mapTo(frame.MainView(), QPoint(5, 5));
    frame.DropFile("/tmp/a.qmk", page);
    EXPECT_TRUE(onPage.empty());
    frame.DropFile("/tmp/picture.png", page);
    EXPECT_EQ(onPage, std::vector<int>{0});
    frame.DropFile("/tmp/outside.png", QPoint(-5, -5));
    EXPECT_EQ(opened.size(), 2u);
}

// A box's Edit Properties opens its style sheet over the main window while the window lives.
TEST_F(MainFrameTest, EditPropertiesOpensTheBoxsSheetOverTheWindow) {
    UI_BookDoc& document = Document(true);
    ShapeItem& shape = AddRectangle(document);
    QString shown;
    QObject timers;
    {
        UI_MainFrame frame(Options(true));
        Show(frame, document);
        ASSERT_EQ(frame.PageView(0)->BoxList().Count(), 1u);
        CancelNextModal(shown, timers);
        frame.PageView(0)->BoxList().Boxes().front()->EditProperties();
        EXPECT_FALSE(shown.isEmpty());
        frame.SetDocument(nullptr);
    }
    // With the window gone nothing opens (no sheet over a window that is not there).
    UI_BoxMaker maker(document.ViewDocument());
    const std::unique_ptr<UI_PageItemBox> box = maker.MakeBox(shape);
    shown.clear();
    CancelNextModal(shown, timers);
    box->EditProperties();
    QApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty());
}

// The style inspector opens over the window (command 32919), and Edit in a style table window
// opens the user style sheet over the named style.
TEST_F(MainFrameTest, TheStyleWindowsOpenOverTheWindow) {
    UI_BookDoc& document = Document(true);
    (void)AddRectangle(document);
    UI_MainFrame frame(Options(true));
    Show(frame, document);
    ASSERT_TRUE(document.OnCommand(32919));
    EXPECT_TRUE(frame.StyleInspector()->IsOpen());

    StyleTable table;
    AddDefaultTextStyles(table);
    UI_BookDocStyleContext context([&document] { return &document; });
    UI_StyleTableWnd window(table, frame.PageView(0)->BoxList().Boxes().front().get(), context);
    window.show(); // the list is filled when the window shows
    window.List()->setCurrentRow(0);
    ASSERT_FALSE(window.SelectedName().empty());
    QString shown;
    QObject timers;
    CancelNextModal(shown, timers);
    window.Edit();
    EXPECT_EQ(shown.toStdString(), window.SelectedName());
    frame.SetDocument(nullptr);
}

// Image Style outside authoring mode: a text frame the person may edit opens its own style
// table in the style table window; a shape, whose box has no style sheet of its own, and a frame
// the person may not edit leave the command greyed.
TEST_F(MainFrameTest, ImageStyleOpensATextFramesStyleTable) {
    UI_BookDoc& document = Document();
    ShapeItem& shape = AddRectangle(document);
    PageItemInterface* text = CreateTextFrameItem().release();
    ASSERT_TRUE(text->AdoptShape(std::make_unique<RectangleShape>(10000, 60000, 50000, 30000)));
    ASSERT_TRUE(document.GetPage(1)->GetPageFrame()->AddItem(*text).IsOk());
    AddDefaultTextStyles(text->GetObject()->EnsureStyleTable());
    UI_MainFrame frame(Options());
    Show(frame, document);
    QAction& imageStyle = *frame.Action(33007);

    document.SelectItem(&shape);
    frame.UpdateCommandUI();
    EXPECT_FALSE(imageStyle.isEnabled()) << "a shape has no style table window";
    document.SelectItem(text);
    frame.UpdateCommandUI();
    EXPECT_FALSE(imageStyle.isEnabled()) << "the frame is not the person's to edit";

    (void)text->SetUserModifiable(true);
    frame.UpdateCommandUI();
    ASSERT_TRUE(imageStyle.isEnabled());
    QString shown;
    QObject timers;
    CancelNextModal(shown, timers);
    frame.RunCommand(33007);
    EXPECT_EQ(shown, QStringLiteral("Styles"));
    frame.SetDocument(nullptr);
}

// Emptying the book paints the window on the way (the page position changes), after the items
// are gone and before the views hear the book is empty: the page views must hold no box of
// them by then.
TEST_F(MainFrameTest, EmptyingTheBookPaintsNoBoxOfIt) {
    UI_BookDoc& document = Document();
    // A text frame: its box reaches into the frame's story whenever it is drawn.
    PageItemInterface* text = CreateTextFrameItem().release();
    ASSERT_TRUE(document.GetPage(1)->GetPageFrame()->AddItem(*text).IsOk());
    UI_MainFrame frame(Options());
    Show(frame, document);
    frame.RefreshPage();
    ASSERT_EQ(frame.PageView(0)->BoxList().Count(), 1u);
    QApplication::processEvents();
    // A part of the page waits to be painted, as after any change on it.
    frame.PageView(0)->viewport()->update();
    ASSERT_TRUE(document.OnNewDocument());
    EXPECT_TRUE(frame.PageView(0)->BoxList().IsEmpty());
    frame.SetDocument(nullptr);
}

// A click in the pane column's free space ends every selection: the single one, which the page
// view then no longer shows, and an author's Ctrl selection with the edited item.
TEST_F(MainFrameTest, AClickInThePaneColumnEndsEverySelection) {
    UI_BookDoc& document = Document(true);
    AddRectangle(document);
    AddRectangle(document);
    UI_MainFrame frame(Options(true));
    Show(frame, document);
    frame.RefreshPage();
    UI_PageView& view = *frame.PageView(0);
    ASSERT_EQ(view.BoxList().Count(), 2u);
    UI_PageItemBox* first = view.BoxList().Boxes()[0].get();
    UI_PageItemBox* second = view.BoxList().Boxes()[1].get();
    UI_BrowserPaneWnd& pane = *frame.BrowserPane();
    QPoint free(-1, -1);
    for (int y = pane.height() - 1; y >= 0 && free.y() < 0; --y) {
        if (pane.childAt(2, y) == nullptr) {
            free = QPoint(2, y);
        }
    }
    ASSERT_GE(free.y(), 0) << "the column has free space";
    const auto click = [&pane, free] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(free), pane.mapToGlobal(QPointF(free)),
                          Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&pane, &press);
    };

    view.SelectBox(first, false);
    click();
    EXPECT_EQ(document.GetSelectedItem(), nullptr);
    EXPECT_EQ(view.GetSelectedBox(), nullptr) << "the page shows no selection";

    view.SelectBox(first, false);
    view.ToggleBoxInSelection(second);
    ASSERT_EQ(document.Selection().SelectionList().Count(), 2u);
    ASSERT_NE(document.GetEditedItem(), nullptr);
    click();
    EXPECT_TRUE(document.Selection().SelectionList().IsEmpty());
    EXPECT_EQ(document.GetEditedItem(), nullptr);
    frame.SetDocument(nullptr);
}

// The bar's Apply runs the window's apply command: the box takes the edit and the keys go back to
// the page view, where the cursor keys move the box.
TEST_F(MainFrameTest, ApplyOnTheInformationBarGivesTheKeysBackToThePage) {
    UI_BookDoc& document = Document(true);
    ShapeItem& shape = AddRectangle(document);
    UI_MainFrame frame(Options(true));
    Show(frame, document);
    frame.RefreshPage();
    UI_PageItemBox* box = frame.PageView(0)->BoxList().Boxes().front().get();
    frame.PageView(0)->SelectBox(box, false);
    frame.ShowFrameInformation(box);
    UI_FrameInfoBar& bar = *frame.FrameInfoBar();
    RectangleShape before;
    shape.GetBounds(before);
    bar.XEdit()->setFocus();
    bar.XEdit()->setText("42");
    QPushButton* apply = nullptr;
    for (QPushButton* button : bar.findChildren<QPushButton*>()) {
        if (button->text().remove('&') == "Apply") {
            apply = button;
        }
    }
    ASSERT_NE(apply, nullptr);
    apply->click();
    RectangleShape after;
    shape.GetBounds(after);
    EXPECT_NE(after.Rect().min.x, before.Rect().min.x) << "the box took the edit";
    EXPECT_EQ(frame.focusWidget(), frame.PageView(0));
    frame.SetDocument(nullptr);
}

// The information bar shows a copy of the selected box; once its item is deleted the bar lets
// go of it, and a later unit change reads nothing of the item.
TEST_F(MainFrameTest, TheInformationBarLetsGoOfADeletedItem) {
    UI_BookDoc& document = Document(true);
    ShapeItem& shape = AddRectangle(document);
    UI_MainFrame frame(Options(true));
    Show(frame, document);
    frame.RefreshPage();
    ASSERT_EQ(frame.PageView(0)->BoxList().Count(), 1u);
    frame.ShowFrameInformation(frame.PageView(0)->BoxList().Boxes().front().get());
    ASSERT_NE(frame.FrameInfoBar()->Box(), nullptr);
    ASSERT_TRUE(document.DeleteItem(shape));
    EXPECT_EQ(frame.FrameInfoBar()->Box(), nullptr);
    frame.RunCommand(ui_command::kUnitInches);
    frame.SetDocument(nullptr);
}

// An image edited in place whose frame is deleted or whose picture is cut meanwhile: the edit
// ends first, handing its change to the frame's story once, and the editor gives the pane column
// and the menus back; nothing reaches the picture or the frame after it is gone.
TEST_F(MainFrameTest, AnImageEditInPlaceEndsBeforeItsFrameOrPictureGoes) {
    const test_support::TempFolder folder{"edit-deleted-frame"};
    const std::string picture = folder.Path() + "/photo.bmp";
    page_testing::WritePicture(picture, 40, 30);
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "picture cut" : "frame deleted");
        UI_BookDoc& document = Document(true);
        PageFrame& page = *document.GetPage(1)->GetPageFrame();
        PageItemInterface* image = CreateImageFrameItem().release();
        ASSERT_TRUE(
            image->AdoptShape(std::make_unique<RectangleShape>(10000, 20000, 50000, 40000)));
        ASSERT_TRUE(page.AddItem(*image).IsOk());
        UI_MainFrame frame(Options(true));
        Show(frame, document);
        UI_PageView& view = *frame.PageView(0);
        auto* box = dynamic_cast<UI_ImageFrameBox*>(
            UI_FindBoxOfItem(view.BoxList(), image, UI_BoxFilterAllGroups));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->JoinFlow("Photo"));
        stories_.push_back(CreateArticleFlowEntry("Photo"));
        ArticleFlowEntry& story = *stories_.back();
        page.FindFlow("Photo")->SetArticleFlow(&story);
        ASSERT_TRUE(box->ImportFile(picture, "Import "));
        ASSERT_NE(story.GetImage(), nullptr);

        document.SelectItem(image);
        document.UpdateAllViews(nullptr, ui_hint::kViewMode);
        frame.UpdateCommandUI();
        frame.RunCommand(ui_command::kBoxCommandMinus5);
        ASSERT_TRUE(view.IsEditing());
        UI_ImageEditorPane& editor = *frame.ImageEditor();
        ASSERT_NE(editor.GetScalePanel(), nullptr);
        editor.GetScalePanel()->SetScaleAndMark(50, true);

        if (cut) {
            frame.RunCommand(ui_command::kCut);
        } else {
            ASSERT_TRUE(document.DeleteItem(*image));
        }
        EXPECT_FALSE(view.IsEditing());
        EXPECT_EQ(editor.GetEditedBox(), nullptr);
        EXPECT_TRUE(frame.menuBar()->isEnabled());
        EXPECT_EQ(frame.BrowserPane()->Content(), frame.BrowserTabBar());
        if (cut) {
            // The edited picture went onto the clipboard, the frame stays empty.
            EXPECT_EQ(story.GetImage(), nullptr);
            EXPECT_NE(UI_FindBoxOfItem(view.BoxList(), image, UI_BoxFilterAllGroups), nullptr);
        } else {
            EXPECT_EQ(UI_FindBoxOfItem(view.BoxList(), image, UI_BoxFilterAllGroups), nullptr);
            ASSERT_NE(story.GetImage(), nullptr);
            EXPECT_FLOAT_EQ(story.GetImage()->Link().xScale, 0.5F);
        }
        frame.SetDocument(nullptr);
        document_.reset();
        stories_.clear();
    }
}

// Dragging a scroll bar's thumb is one scroll: the document's scrolling flag (which makes the
// page views only copy their picture) is set from the press to the release.
TEST_F(MainFrameTest, AThumbDragIsOneScroll) {
    UI_MainFrame frame(Options());
    frame.SetDocument(&Document());
    QScrollBar* bar = frame.PageScrollFrame()->verticalScrollBar();
    emit bar->sliderPressed();
    EXPECT_TRUE(Document().GetScrolling());
    emit bar->sliderReleased();
    EXPECT_FALSE(Document().GetScrolling());
    frame.SetDocument(nullptr);
}

// The workspace panel holds the document's workspace view: a text file dropped there becomes
// its icon, and a window without a document shows an empty panel.
TEST_F(MainFrameTest, AFileDroppedOnTheWorkspaceBecomesItsIcon) {
    test_support::TempFolder temp("qm-frame-workspace");
    const std::string notes = temp.File("notes.txt", "Garden notes");
    UI_MainFrame frame(Options());
    frame.resize(1000, 760);
    frame.ActivateFrame();
    EXPECT_EQ(frame.WorkSpaceView(), nullptr);
    frame.SetDocument(&Document());
    UI_WorkSpaceView* workspace = frame.WorkSpaceView();
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(workspace->isVisible());
    frame.DropFile(notes, workspace->mapTo(frame.MainView(), workspace->rect().center()));
    ASSERT_EQ(workspace->count(), 1);
    EXPECT_EQ(workspace->item(0)->text().toStdString(), "notes.txt");
    frame.SetDocument(nullptr);
    EXPECT_EQ(frame.WorkSpaceView(), nullptr);
}

// The workspace shows the panels' face colour, not the white of a list, and follows the
// system's colours when they change.
TEST_F(MainFrameTest, TheWorkspaceTakesTheFaceColourOfThePanels) {
    UI_MainFrame frame(Options());
    Show(frame, Document());
    UI_WorkSpaceView& workspace = *frame.WorkSpaceView();
    const QColor face = frame.palette().color(QPalette::Button);
    EXPECT_EQ(workspace.palette().color(QPalette::Base), face);
    EXPECT_EQ(workspace.viewport()->palette().color(QPalette::Base), face);

    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::Button, QColor(200, 180, 120));
    QApplication::setPalette(changed);
    // The windows hear of the change from the event loop.
    QApplication::processEvents();
    EXPECT_EQ(workspace.palette().color(QPalette::Base), QColor(200, 180, 120));
    QApplication::setPalette(saved);
    frame.SetDocument(nullptr);
}

// Two pages side by side or one above the other: the second page view takes its cell and the
// scroll frame's content grows to hold both.
TEST_F(MainFrameTest, TheSpreadPlacesTheSecondPageView) {
    UI_MainFrame frame(Options());
    frame.resize(1000, 760);
    frame.ActivateFrame();
    frame.SetDocument(&Document());
    const QSize cell = frame.PageView(0)->size();
    EXPECT_FALSE(frame.PageView(1)->isVisibleTo(&frame));
    frame.UpdateSpreadLayout(true, 0);
    EXPECT_TRUE(frame.PageView(1)->isVisibleTo(&frame));
    EXPECT_EQ(frame.PageView(1)->pos(), QPoint(cell.width(), 0));
    EXPECT_EQ(frame.PageGrid()->size(), QSize(2 * cell.width(), cell.height()));
    frame.UpdateSpreadLayout(true, 1);
    EXPECT_EQ(frame.PageView(1)->pos(), QPoint(0, cell.height()));
    frame.UpdateSpreadLayout(false, 0);
    EXPECT_FALSE(frame.PageView(1)->isVisibleTo(&frame));
}

// A page that fits its area shows without scroll bars at any window size: the centring's odd
// spare pixel never makes the scroll frame smaller than the page.
TEST_F(MainFrameTest, APageThatFitsShowsNoScrollBars) {
    UI_MainFrame frame(Options());
    frame.ActivateFrame();
    for (const QSize size :
         {QSize(1000, 760), QSize(1001, 761), QSize(1024, 720), QSize(900, 700)}) {
        SCOPED_TRACE(size.width());
        frame.resize(size);
        frame.SetDocument(&Document());
        frame.SetZoom(40);
        const UI_PageScrollFrame* scroll = frame.PageScrollFrame();
        const QSize inside = scroll->size() - QSize(2, 2) * scroll->frameWidth();
        EXPECT_GE(inside.width(), frame.PageGrid()->width());
        EXPECT_GE(inside.height(), frame.PageGrid()->height());
        EXPECT_FALSE(scroll->HasHorizontalBar());
        EXPECT_FALSE(scroll->HasVerticalBar());
    }
}

// The page views show the document's current page and the next, a click selects a box for the
// document and the frame information bar, and a window that lets its document go keeps nothing
// of it.
TEST_F(MainFrameTest, ThePageViewsShowTheDocumentsPagesAndAClickSelects) {
    UI_BookDoc& document = Document(true);
    ShapeItem* shape = &AddRectangle(document);
    UI_MainFrame frame(Options(true));
    Show(frame, document);
    UI_PageView& first = *frame.PageView(0);
    ASSERT_TRUE(first.HasPage());
    EXPECT_EQ(first.BoxList().Count(), 1u);
    EXPECT_GT(first.width(), 100);

    // The view's own hit test finds the point to click.
    std::optional<QPoint> on;
    for (int y = 0; y < first.height() && !on; y += 4) {
        for (int x = 0; x < first.width() && !on; x += 4) {
            if (first.BoxAt(QPoint(x, y)) != nullptr) {
                on = QPoint(x, y);
            }
        }
    }
    ASSERT_TRUE(on);
    SendMouse(first, QEvent::MouseButtonPress, *on);
    SendMouse(first, QEvent::MouseButtonRelease, *on);
    EXPECT_EQ(document.GetSelectedItem(), shape);
    EXPECT_EQ(&first.GetSelectedBox()->Item(), shape);
    EXPECT_EQ(frame.FrameInfoBar()->XEdit()->text().toStdString(), "10.0 mm");
    // The selected box moved (as a drag or an undo moves it): the bar follows.
    UI_PageItemBox& selectedBox = *first.GetSelectedBox();
    ASSERT_TRUE(selectedBox.SetBounds(RectangleShape(RealRect(15000, 20000, 65000, 50000))));
    selectedBox.UpdateViews();
    EXPECT_EQ(frame.FrameInfoBar()->XEdit()->text().toStdString(), "15.0 mm");

    // In view mode 1 a rubber band draws a text frame onto the page the view shows.
    document.SetViewMode(1);
    EXPECT_EQ(first.GetViewMode(), 1);
    DragBand(first, QPoint(20, 20), QPoint(120, 90));
    ASSERT_EQ(first.BoxList().Count(), 2u);
    PageItemInterface* drawn = &first.BoxList().Boxes().front()->Item();
    EXPECT_TRUE(drawn->IsTextFrame());
    EXPECT_TRUE(document.PageHoldsItem(document.GetPage(1), drawn));
    document.SetViewMode(0);
    document.SelectItem(shape);
    document.UpdateAllViews(nullptr, ui_hint::kViewMode);

    // The second view shows the next page once the spread shows it.
    frame.UpdateSpreadLayout(true, 0);
    EXPECT_TRUE(frame.PageView(1)->HasPage());
    EXPECT_TRUE(frame.PageView(1)->BoxList().IsEmpty());
    EXPECT_EQ(&first.GetSelectedBox()->Item(), shape);

    frame.SetDocument(nullptr);
    EXPECT_FALSE(first.HasPage());
    EXPECT_TRUE(first.BoxList().IsEmpty());
    EXPECT_EQ(first.GetSelectedBox(), nullptr);
}

// A frame tool (View, Text Frame or Image Frame) draws one frame and is let go: readers get the
// pointer back, authors the edit view to place the frame; the tool's menu item and button lose
// their check, and the next press selects instead of drawing another frame. Escape during the
// band gives back the mode the tool was taken in. The view used to leave the tool on its own,
// with the document, the menu and the button still in it.
TEST_F(MainFrameTest, AFrameToolDrawsOneFrameAndIsLetGo) {
    const struct {
        const char* name;
        bool authoring;
        uint32_t tool;
        int32_t after;
    } cases[] = {
        {"text frame, reading", false, 105, 0},
        {"image frame, reading", false, 106, 0},
        {"text frame, authoring", true, 105, 6},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        document_.reset();
        UI_BookDoc& document = Document(each.authoring);
        UI_MainFrame frame(Options(each.authoring));
        Show(frame, document);
        UI_PageView& view = *frame.PageView(0);
        QAction* button = ToolBarButton(frame, each.tool);
        ASSERT_NE(button, nullptr);

        frame.RunCommand(each.tool);
        ASSERT_EQ(view.GetViewMode(), each.tool == 105 ? 1 : 3);
        EXPECT_TRUE(button->isChecked());
        DragBand(view, QPoint(20, 20), QPoint(120, 90));
        ASSERT_EQ(view.BoxList().Count(), 1u);
        EXPECT_EQ(document.GetViewMode(), each.after);
        EXPECT_EQ(view.GetViewMode(), each.after);
        EXPECT_FALSE(frame.Action(each.tool)->isChecked());
        EXPECT_FALSE(button->isChecked());
        // A hint that tells the views the document's mode (a selection) keeps the tool let go.
        document.UpdateAllViews(nullptr, ui_hint::kViewMode);
        EXPECT_EQ(view.GetViewMode(), each.after);
        DragBand(view, QPoint(150, 150), QPoint(190, 190));
        EXPECT_EQ(view.BoxList().Count(), 1u) << "a second frame drawn with the tool let go";

        // Escape while the band is dragged: no frame, and the mode before the tool.
        frame.RunCommand(each.tool);
        SendMouse(view, QEvent::MouseButtonPress, QPoint(150, 150));
        SendMouse(view, QEvent::MouseMove, QPoint(190, 190));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&view, &escape);
        SendMouse(view, QEvent::MouseButtonRelease, QPoint(190, 190));
        EXPECT_EQ(view.BoxList().Count(), 1u);
        EXPECT_EQ(document.GetViewMode(), each.after);
        EXPECT_FALSE(button->isChecked());
        frame.SetDocument(nullptr);
    }
}

// The tool bar's Save follows the book's modified flag whichever window changed it: a tool
// window (the style inspector, a browser) marks the book changed with no command of the main
// window run, and a save made elsewhere (over the session bus) clears it. The menu's Save
// followed (it is refreshed as the menu opens); the button stayed as it was.
TEST_F(MainFrameTest, TheToolBarsSaveFollowsTheBookWhicheverWindowChangedIt) {
    UI_BookDoc& document = Document();
    UI_MainFrame frame(Options());
    Show(frame, document);
    document.SetModifiedFlag(false);
    frame.UpdateCommandUI();
    QAction* save = ToolBarButton(frame, 57603);
    ASSERT_NE(save, nullptr);
    ASSERT_FALSE(save->isEnabled());

    UI_BookDocStyleContext inspector([&document] { return &document; });
    inspector.SetModified();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(save->isEnabled());

    document.SetModifiedFlag(false);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(save->isEnabled());
    frame.SetDocument(nullptr);
}

// Edit, Import File into Frame follows the document's selection: off for a shape, on for a frame,
// whose own import asks for the file and takes it in as its story; so does Import File with the
// Frame's Own Filter.
TEST_F(MainFrameTest, ImportFileIntoFrameTakesTheChosenFileIntoTheSelectedFrame) {
    UI_BookDoc& document = Document(true);
    ShapeItem& shape = AddRectangle(document);
    PageFrame& page = *document.GetPage(1)->GetPageFrame();
    PageItemInterface* text = CreateTextFrameItem().release();
    ASSERT_TRUE(text->AdoptShape(std::make_unique<RectangleShape>(10000, 60000, 50000, 30000)));
    ASSERT_TRUE(page.AddItem(*text).IsOk());
    const test_support::TempFolder folder{"import-into-frame"};
    const std::string file = folder.Path() + "/note.txt";
    std::ofstream(file) << "Words from a file";

    UI_MainFrame frame(Options(true));
    Show(frame, document);
    auto* box = dynamic_cast<UI_FrameBox*>(
        UI_FindBoxOfItem(frame.PageView(0)->BoxList(), text, UI_BoxFilterAllGroups));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->JoinFlow("Story"));
    stories_.push_back(CreateArticleFlowEntry("Story"));
    page.FindFlow("Story")->SetArticleFlow(stories_.back().get());

    QAction& import = *frame.Action(ui_command::kImportIntoFrame);
    document.SelectItem(&shape);
    frame.UpdateCommandUI();
    EXPECT_FALSE(import.isEnabled()) << "a shape has no frame to import into";
    document.SelectItem(text);
    frame.UpdateCommandUI();
    ASSERT_TRUE(import.isEnabled());

    app_.files.push_back(file);
    frame.RunCommand(ui_command::kImportIntoFrame);
    ASSERT_EQ(app_.fileRequests.size(), 1u);
    ASSERT_NE(stories_.back()->GetText(), nullptr);
    EXPECT_EQ(stories_.back()->GetText()->ToString(), u"Words from a file");

    // Import with the Frame's Own Filter: the page view's selected frame imports through its own
    // chooser (the views take up the selection as a selection hint tells them).
    document.UpdateAllViews(nullptr, ui_hint::kViewMode);
    std::ofstream(file) << "Other words";
    app_.files.push_back(file);
    frame.RunCommand(ui_command::kImportIntoFrameOwn);
    ASSERT_EQ(app_.fileRequests.size(), 2u);
    EXPECT_EQ(stories_.back()->GetText()->ToString(), u"Other words");
    frame.SetDocument(nullptr);
}

// The commands that follow the selected frame take its own rules from the program's boxes, as
// a click selects them: Frame Command 1 (-5) and 2 (-2) enabled by the frame's command test and
// named by its menu text, the style inspector by the box's style query; nothing for a shape.
// Browse All Images on an image frame runs the frame's own command (its image editor) and asks
// no image server; with no frame selected the image server is asked, and is missing here.
TEST_F(MainFrameTest, TheSelectedFramesOwnRulesDriveItsCommands) {
    UI_BookDoc& document = Document(true);
    ShapeItem& shape = AddRectangle(document);
    PageFrame& page = *document.GetPage(1)->GetPageFrame();
    PageItemInterface* image = CreateImageFrameItem().release();
    ASSERT_TRUE(image->AdoptShape(std::make_unique<RectangleShape>(10000, 60000, 50000, 40000)));
    ASSERT_TRUE(page.AddItem(*image).IsOk());
    UI_MainFrame frame(Options(true));
    Show(frame, document);
    UI_PageView& view = *frame.PageView(0);
    // A click on the item's box, or off the page for none.
    const auto clickOn = [&](PageItemInterface* item) {
        QPoint at(2, 2);
        if (item != nullptr) {
            const UT_IntRect rect =
                view.DeviceRectOf(*UI_FindBoxOfItem(view.BoxList(), item, UI_BoxFilterAllGroups));
            at = QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        }
        SendMouse(view, QEvent::MouseButtonPress, at);
        SendMouse(view, QEvent::MouseButtonRelease, at);
        frame.UpdateCommandUI();
    };
    auto* imageBox =
        dynamic_cast<UI_FrameBox*>(UI_FindBoxOfItem(view.BoxList(), image, UI_BoxFilterAllGroups));
    ASSERT_NE(imageBox, nullptr);
    ASSERT_TRUE(imageBox->JoinFlow("Photo"));
    stories_.push_back(CreateArticleFlowEntry("Photo"));
    page.FindFlow("Photo")->SetArticleFlow(stories_.back().get());
    QAction& first = *frame.Action(ui_command::kBoxCommandMinus5);
    QAction& second = *frame.Action(ui_command::kBoxCommandMinus2);
    QAction& inspector = *frame.Action(32919);
    const QString ownText = first.text();

    clickOn(&shape);
    ASSERT_EQ(document.GetSelectedItem(), &shape);
    EXPECT_FALSE(first.isEnabled());
    EXPECT_FALSE(second.isEnabled());
    EXPECT_FALSE(inspector.isEnabled());
    EXPECT_EQ(first.text(), ownText);

    clickOn(image);
    ASSERT_EQ(document.GetSelectedItem(), image);
    EXPECT_TRUE(first.isEnabled());
    EXPECT_EQ(first.text().toStdString(), "&Edit Image...");
    EXPECT_FALSE(second.isEnabled());
    EXPECT_TRUE(inspector.isEnabled());

    // The frame holds no picture yet: its own command asks for one, with no editor over
    // nothing to edit.
    const size_t asked = app_.fileRequests.size();
    frame.RunCommand(ui_command::kBrowseImages);
    EXPECT_EQ(app_.fileRequests.size(), asked + 1) << "the image frame's own command did not run";
    EXPECT_FALSE(view.IsEditing());
    EXPECT_TRUE(app_.boxes.empty());

    clickOn(nullptr);
    ASSERT_EQ(document.GetSelectedItem(), nullptr);
    EXPECT_FALSE(first.isEnabled());
    frame.RunCommand(ui_command::kBrowseImages);
    ASSERT_EQ(app_.boxes.size(), 1u);
    EXPECT_EQ(app_.boxes[0].text, "The image server is not available.");
    frame.SetDocument(nullptr);
}

// A rectangle dragged in view mode 12 fills the page area: a quarter of the page at 40 % comes
// out at about four times that, within the zoom's limits; an empty one changes nothing.
TEST_F(MainFrameTest, AZoomRectangleFillsThePageArea) {
    UI_MainFrame frame(Options());
    frame.resize(1000, 760);
    frame.ActivateFrame();
    frame.SetDocument(&Document());
    frame.SetZoom(40);
    const QSize page = frame.PageView(0)->size();
    frame.ZoomToRect({0, 0, 0, page.height() / 4}, 0);
    EXPECT_EQ(frame.ZoomPercent(), 40);
    frame.ZoomToRect({0, 0, page.width() / 4, page.height() / 4}, 0);
    EXPECT_GT(frame.ZoomPercent(), 100);
    EXPECT_LE(frame.ZoomPercent(), 200);
    EXPECT_EQ(frame.ZoomMode(), UI_ZoomMode::None);
}

// A window partly off the screen's left and top edges comes back where it was; a field wider
// than four digits reads back whole, and a window off every screen is left where it is.
TEST_F(MainFrameTest, WindowRectanglesKeptInTheSettings) {
    QWidget window;
    window.setGeometry(-12, -7, 300, 200);
    UI_MainFrame::SaveWindowRect(settings_, "Window Layout", "Section Browser : ", &window);
    EXPECT_EQ(settings_.Find("Window Layout", "Section Browser :"), "-012, -007, 0288, 0193");
    QWidget restored;
    ASSERT_TRUE(UI_MainFrame::RestoreWindowRect(settings_, "Window Layout",
                                                "Section Browser : ", restored));
    EXPECT_EQ(restored.geometry(), QRect(-12, -7, 300, 200));

    // Read whole, but off every screen attached: the window is left where it is.
    ASSERT_TRUE(settings_.SetString("Window Layout", "Wide", "12345, 0005, 12845, 0405"));
    UT_IntRect wide;
    ASSERT_TRUE(settings_.ReadRect("Window Layout", "Wide", wide));
    EXPECT_EQ(wide, (UT_IntRect{12345, 5, 12845, 405}));
    const QRect before = restored.geometry();
    EXPECT_FALSE(UI_MainFrame::RestoreWindowRect(settings_, "Window Layout", "Wide", restored));
    EXPECT_EQ(restored.geometry(), before);
    EXPECT_FALSE(UI_MainFrame::RestoreWindowRect(settings_, "Window Layout", "Missing", restored));
    EXPECT_EQ(restored.geometry(), before);
}

// Where an item lies on its page, micrometres.
RealRect BoundsOf(const PageItemInterface& item) {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    item.GetBoundsXYWH(x, y, width, height);
    return RealRect(x, y, x + width, y + height);
}

// A frame moved on page 2, the book turned to page 1, Edit Undo: the window goes back to page 2
// and the frame to where it was, through the window's own page hooks.
TEST_F(MainFrameTest, UndoOfAMoveMadeOnAnotherPageTurnsBackToThatPage) {
    UI_BookDoc& document = Document();
    UI_MainFrame frame(Options());
    Show(frame, document);
    document.SetCurrentPage(2);
    UI_PageView& view = *frame.PageView(0);
    frame.RunCommand(105); // the text frame tool
    DragBand(view, QPoint(60, 60), QPoint(160, 140));
    ASSERT_NE(view.GetSelectedBox(), nullptr);
    const PageItemInterface& item = view.GetSelectedBox()->Item();
    document.SetViewMode(6);
    const RealRect before = BoundsOf(item);
    const UT_IntRect area = view.DeviceRectOf(*view.GetSelectedBox());
    const QPoint middle((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    DragBand(view, middle, middle + QPoint(40, 0));
    ASSERT_GT(BoundsOf(item).min.x, before.min.x + 1000.0);

    document.SetCurrentPage(1);
    frame.RunCommand(ui_command::kUndo);
    EXPECT_EQ(document.GetCurrentPage(), 2);
    EXPECT_NEAR(BoundsOf(item).min.x, before.min.x, 1.0);
    ASSERT_NE(view.GetSelectedBox(), nullptr);
    EXPECT_EQ(&view.GetSelectedBox()->Item(), &item);
}

// The page area is the window's page scroll frame: every scroll of a bar, by its arrow, its
// trough or the wheel, sets the document's scrolling flag while it moves and clears it after.
TEST_F(MainFrameTest, EveryScrollOfThePageAreaSetsTheScrollingFlagWhileItMoves) {
    UI_BookDoc& document = Document();
    UI_MainFrame frame(Options());
    Show(frame, document);
    frame.SetZoom(200);
    UI_PageScrollFrame& scroll = *frame.PageScrollFrame();
    ASSERT_TRUE(scroll.HasVerticalBar());
    QScrollBar& bar = *scroll.verticalScrollBar();
    std::vector<std::pair<int, bool>> moves;
    QObject watching;
    QObject::connect(&bar, &QScrollBar::valueChanged, &watching,
                     [&](int value) { moves.emplace_back(value, document.GetScrolling() != 0); });
    for (const QAbstractSlider::SliderAction action :
         {QAbstractSlider::SliderSingleStepAdd, QAbstractSlider::SliderPageStepAdd,
          QAbstractSlider::SliderToMinimum}) {
        SCOPED_TRACE(action);
        moves.clear();
        bar.triggerAction(action);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_TRUE(moves.front().second);
        EXPECT_EQ(document.GetScrolling(), 0);
    }
    EXPECT_EQ(bar.value(), 0);
    // The page views move with the scroll.
    const QPoint before = frame.PageView(0)->mapTo(&frame, QPoint());
    bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(frame.PageView(0)->mapTo(&frame, QPoint()), before - QPoint(0, bar.value()));
}

// Ctrl and the wheel zoom in a step a notch and keep the point of the page under the pointer
// where it was; the menu's zoom keeps the middle of the page area.
TEST_F(MainFrameTest, ZoomKeepsThePointUnderThePointerInPlace) {
    UI_BookDoc& document = Document();
    UI_MainFrame frame(Options());
    Show(frame, document);
    frame.SetZoom(100);
    UI_PageView& view = *frame.PageView(0);
    // The page's point under a place of the window, in hundredths of the page.
    const auto pageAt = [&](QPoint inFrame) {
        const QPoint local = view.mapFrom(&frame, inFrame);
        return QPointF(local.x() * 100.0 / view.width(), local.y() * 100.0 / view.height());
    };
    QWidget* viewport = frame.PageScrollFrame()->viewport();
    const QPoint pointer = viewport->mapTo(&frame, viewport->rect().center() + QPoint(30, 40));
    for (int notch = 0; notch < 3; ++notch) {
        SCOPED_TRACE(notch);
        const int zoom = frame.ZoomPercent();
        const QPointF under = pageAt(pointer);
        const QPoint inView = view.viewport()->mapFrom(&frame, pointer);
        QWheelEvent wheel(QPointF(inView), view.viewport()->mapToGlobal(QPointF(inView)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(view.viewport(), &wheel);
        EXPECT_EQ(frame.ZoomPercent(), zoom + 25);
        const QPointF after = pageAt(pointer);
        // A pixel of the page at the new zoom is about a tenth of a hundredth.
        EXPECT_NEAR(after.x(), under.x(), 0.3);
        EXPECT_NEAR(after.y(), under.y(), 0.3);
    }
    const QPoint middle = viewport->mapTo(&frame, viewport->rect().center());
    const QPointF under = pageAt(middle);
    frame.RunCommand(ui_command::kZoomOut);
    EXPECT_EQ(frame.ZoomPercent(), 150);
    EXPECT_NEAR(pageAt(middle).y(), under.y(), 0.3);
}

// The first picture of a zoom step already stands where the step ends: at the view's first paint
// after the gesture, the point of the page under the middle of the page area (the keys) or under
// the pointer (Ctrl and the wheel) is where it was. No paint shows the page at the new scale at
// the old place first.
TEST_F(MainFrameTest, AZoomStepsFirstPaintIsAtItsPlace) {
    UI_BookDoc& document = Document();
    UI_MainFrame frame(Options());
    Show(frame, document);
    frame.activateWindow();
    for (int wait = 0; wait < 100 && !frame.isActiveWindow(); ++wait) {
        QApplication::processEvents();
    }
    ASSERT_TRUE(frame.isActiveWindow());
    frame.SetZoom(100);
    QApplication::processEvents();
    UI_PageView& view = *frame.PageView(0);
    QWidget* viewport = frame.PageScrollFrame()->viewport();
    // The page's point under a place of the window, in pixels of the page at 100 %.
    const auto pageAt = [&](QPoint inFrame) {
        const QPoint local = view.mapFrom(&frame, inFrame);
        return QPointF(local) * (100.0 / frame.ZoomPercent());
    };
    // Where that point stood at the view's first paint.
    struct FirstPaint : QObject {
        std::function<void()> seen;
        bool painted = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && !painted) {
                painted = true;
                seen();
            }
            return false;
        }
    } watch;
    view.viewport()->installEventFilter(&watch);
    const QPoint middle = viewport->mapTo(&frame, viewport->rect().center());
    const QPoint pointer = middle + QPoint(60, 80);
    struct Case {
        const char* gesture;
        int key; // 0: a notch of the wheel in
        int zoom;
    };
    const Case cases[] = {{"Ctrl++", Qt::Key_Plus, 125},
                          {"Ctrl++", Qt::Key_Plus, 150},
                          {"Ctrl+-", Qt::Key_Minus, 125},
                          {"Ctrl+wheel", 0, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gesture);
        const QPoint anchor = c.key != 0 ? middle : pointer;
        const QPointF under = pageAt(anchor);
        QPointF atFirstPaint(-1, -1);
        watch.painted = false;
        watch.seen = [&] { atFirstPaint = pageAt(anchor); };
        if (c.key != 0) {
            QTest::keyClick(&frame, static_cast<Qt::Key>(c.key), Qt::ControlModifier);
        } else {
            const QPoint inView = view.viewport()->mapFrom(&frame, anchor);
            QWheelEvent wheel(QPointF(inView), view.viewport()->mapToGlobal(QPointF(inView)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view.viewport(), &wheel);
        }
        ASSERT_EQ(frame.ZoomPercent(), c.zoom);
        // Painted within the gesture, before the queued work it leaves behind.
        ASSERT_TRUE(watch.painted);
        // Within two pixels of the page at the new zoom.
        const double pixel = 100.0 / c.zoom;
        EXPECT_NEAR(atFirstPaint.x(), under.x(), 2 * pixel);
        EXPECT_NEAR(atFirstPaint.y(), under.y(), 2 * pixel);
        QApplication::processEvents();
    }
    view.viewport()->removeEventFilter(&watch);
}

// A zoom step paints the page area alone; its scroll bar and the zoom pane follow in the next
// turn of the event loop, showing the new zoom, before the render the page's paint posted.
TEST_F(MainFrameTest, AZoomStepPaintsThePageAreaFirstAndItsBarAndZoomPaneRightAfter) {
    UI_BookDoc& document = Document();
    UI_MainFrame frame(Options());
    Show(frame, document);
    document.SetToolMode(2);
    frame.SetZoom(150);
    QApplication::processEvents();
    UI_PageView& view = *frame.PageView(0);
    for (int turn = 0; turn < 10 && view.RenderPosted(); ++turn) {
        QApplication::processEvents();
    }
    UI_PageScrollFrame& scroll = *frame.PageScrollFrame();
    ASSERT_TRUE(scroll.HasVerticalBar());
    QScrollBar* bar = scroll.verticalScrollBar();
    QLabel* zoomPane = nullptr;
    for (QLabel* label : frame.statusBar()->findChildren<QLabel*>()) {
        if (label->property("quillmarkPane").toInt() == 2) {
            zoomPane = label;
        }
    }
    ASSERT_NE(zoomPane, nullptr);
    struct Paint {
        QObject* widget;
        bool renderWaits;
        QString zoomText;
        int barMaximum;
    };
    struct Paints : QObject {
        std::function<Paint(QObject*)> note;
        std::vector<Paint> seen;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                seen.push_back(note(watched));
            }
            return false;
        }
    } paints;
    paints.note = [&](QObject* widget) {
        return Paint{widget, view.RenderPosted(), zoomPane->text(), bar->maximum()};
    };
    const auto paintsOf = [&](const QObject* widget) {
        return std::ranges::count_if(
            paints.seen, [widget](const Paint& paint) { return paint.widget == widget; });
    };
    for (QObject* widget : std::initializer_list<QObject*>{view.viewport(), bar, zoomPane}) {
        widget->installEventFilter(&paints);
    }
    for (const uint32_t command : {ui_command::kZoomIn, ui_command::kZoomOut}) {
        SCOPED_TRACE(command);
        paints.seen.clear();
        const int barBefore = bar->maximum();
        frame.RunCommand(command);
        const QString zoomText = frame.StatusPaneText(2);
        // Within the step: the page area only.
        EXPECT_EQ(paintsOf(view.viewport()), 1);
        EXPECT_EQ(paintsOf(bar), 0);
        EXPECT_EQ(paintsOf(zoomPane), 0);
        ASSERT_TRUE(view.RenderPosted());
        QApplication::processEvents();
        for (const QObject* widget : std::initializer_list<const QObject*>{bar, zoomPane}) {
            const auto found = std::ranges::find(paints.seen, widget, &Paint::widget);
            ASSERT_NE(found, paints.seen.end());
            EXPECT_TRUE(found->renderWaits);
            EXPECT_EQ(found->zoomText, zoomText);
            EXPECT_EQ(found->barMaximum, bar->maximum());
        }
        EXPECT_NE(bar->maximum(), barBefore);
    }
    EXPECT_EQ(frame.StatusPaneText(2).toStdString(), "Zoom 150%");
    for (QObject* widget : std::initializer_list<QObject*>{view.viewport(), bar, zoomPane}) {
        widget->removeEventFilter(&paints);
    }
}

// A command checks its rule without asking the clipboard (a wait on the window system, before
// a zoom key's picture) unless the rule reads it: the commands whose state changes with the
// clipboard's are exactly the ones said to read it.
TEST_F(MainFrameTest, OnlyTheCommandsSaidToReadTheClipboardChangeWithIt) {
    UI_MainFrame frame(Options());
    UI_FrameCommandState empty;
    UI_FrameCommandState filled;
    filled.canPaste = true;
    filled.canPasteSpecial = true;
    int reading = 0;
    for (const QAction* action : frame.menuBar()->findChildren<QAction*>()) {
        const uint32_t id = action->data().toUInt();
        if (id == 0) {
            continue;
        }
        SCOPED_TRACE(id);
        const bool changes =
            UI_UpdateFrameCommand(id, empty).enabled != UI_UpdateFrameCommand(id, filled).enabled;
        EXPECT_EQ(changes, UI_CommandReadsClipboard(id));
        reading += changes ? 1 : 0;
    }
    EXPECT_EQ(reading, 2);
}

// A render of a page view reports in the window's progress pane: "Drawing the page..." while
// it runs, the pane emptied when it ends.
TEST_F(MainFrameTest, ARenderReportsInTheProgressPane) {
    UI_BookDoc& document = Document();
    UI_MainFrame frame(Options());
    Show(frame, document);
    document.SetToolMode(2);
    UI_PageView& view = *frame.PageView(0);
    app_.panes.clear();
    (void)view.viewport()->grab(); // a paint, which posts the render
    ASSERT_TRUE(view.RenderPosted());
    view.RunPostedRender();
    std::vector<std::string> progress;
    for (const FakeApplication::PaneText& text : app_.panes) {
        if (text.pane == 1 && text.window == static_cast<const QWidget*>(&frame)) {
            progress.push_back(text.text);
        }
    }
    EXPECT_EQ(progress, (std::vector<std::string>{"Drawing the page...", ""}));
}

// A frame tool armed on one page lets go when another page comes: its frame would land there.
TEST_F(MainFrameTest, AnArmedFrameToolLetsGoWhenThePageChanges) {
    UI_BookDoc& document = Document();
    UI_MainFrame frame(Options());
    Show(frame, document);
    for (const uint32_t tool : {105u, 106u}) {
        SCOPED_TRACE(tool);
        frame.RunCommand(tool);
        ASSERT_NE(document.GetViewMode(), 0);
        document.SetCurrentPage(document.GetCurrentPage() == 1 ? 2 : 1);
        EXPECT_EQ(document.GetViewMode(), 0);
        EXPECT_EQ(frame.PageView(0)->GetViewMode(), 0);
        EXPECT_FALSE(frame.Action(tool)->isChecked());
    }
}

// Another program's object shown in an image frame changed (hint 1 with the object): the page
// view draws that frame's part of the page again, and nothing else.
TEST_F(MainFrameTest, AChangedEmbeddedObjectRedrawsItsFrame) {
    UI_BookDoc& document = Document(true);
    PageFrame& page = *document.GetPage(1)->GetPageFrame();
    PageItemInterface* picture = CreateImageFrameItem().release();
    ASSERT_TRUE(picture->AdoptShape(std::make_unique<RectangleShape>(20000, 60000, 50000, 40000)));
    ASSERT_TRUE(page.AddItem(*picture).IsOk());
    UI_MainFrame frame(Options(true));
    Show(frame, document);
    document.SetToolMode(2);
    UI_PageView& view = *frame.PageView(0);
    auto* box = dynamic_cast<UI_FrameBox*>(
        UI_FindBoxOfItem(view.BoxList(), picture, UI_BoxFilterAllGroups));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->JoinFlow("Story"));
    stories_.push_back(CreateArticleFlowEntry("Story"));
    page.FindFlow("Story")->SetArticleFlow(stories_.back().get());
    auto* object = new UI_CntrItem(&document, EmbeddedStorage{}, UT_IntRect{0, 0, 50, 50});
    object->SetOwned(true);
    document.GetEmbeddedObjects().Add(*object);
    ASSERT_TRUE(stories_.back()->SetImage(std::make_unique<Image>(object)).IsOk());
    (void)view.viewport()->grab();
    view.RunPostedRender();
    ASSERT_FALSE(view.IsMarked());
    const UT_IntRect before = view.Target().GetImageRect();
    ASSERT_TRUE(before.right <= before.left || before.bottom <= before.top);

    object->UpdateItem();
    EXPECT_TRUE(view.IsMarked());
    const UT_IntRect pending = view.Target().GetImageRect();
    const UT_IntRect shown = view.DeviceRectOf(*box);
    EXPECT_LE(pending.left, shown.left);
    EXPECT_LE(pending.top, shown.top);
    EXPECT_GE(pending.right, shown.right);
    EXPECT_GE(pending.bottom, shown.bottom);
    EXPECT_LT(pending.right - pending.left, view.width() / 2) << "only the frame's part";
    frame.SetDocument(nullptr);
}

} // namespace

namespace {

// What's This answered where it was asked: each window of the main window gives its own topic,
// a tool-bar button its command's, and the rest of the window the help's contents.
TEST_F(MainFrameTest, WhatsThisAsksTheWindowUnderThePointer) {
    UI_MainFrame frame(Options());
    Show(frame, Document());
    UI_BrowserTabBar& tabs = *frame.BrowserTabBar();
    QWidget* printButton = frame.ToolBar()->widgetForAction(ToolBarButton(frame, 57607));
    ASSERT_NE(printButton, nullptr);
    struct Case {
        const char* where;
        QWidget* widget;
        QPoint at;
        FakeApplication::HelpRequest asked;
    };
    using C = UT_HelpCommand;
    const Case cases[] = {
        {"page", frame.PageView(0)->viewport(), {5, 5}, {C::Context, 16}},
        {"page tabs", frame.PageTabView(), {5, 5}, {C::Context, 80}},
        {"images button",
         tabs.Button(UI_BrowserTabBar::Image),
         {3, 3},
         {C::Context, 155172 + 1202}},
        {"beside the buttons", &tabs, {1, 1}, {C::Context, 155172}},
        {"tips", frame.TipPanel()->TextWindow(), {3, 3}, {C::Context, 64}},
        {"workspace", frame.WorkSpaceView()->viewport(), {5, 5}, {C::Context, 48}},
        {"print button", printButton, {3, 3}, {C::Context, 0x10000 + 57607}},
        {"status bar", frame.statusBar(), {3, 3}, {C::Index, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        app_.helpRequests.clear();
        QHelpEvent asked(QEvent::WhatsThis, c.at, c.widget->mapToGlobal(c.at));
        QApplication::sendEvent(c.widget, &asked);
        EXPECT_TRUE(asked.isAccepted());
        ASSERT_EQ(app_.helpRequests.size(), 1u);
        EXPECT_EQ(app_.helpRequests[0].command, c.asked.command);
        EXPECT_EQ(app_.helpRequests[0].context, c.asked.context);
    }
}

// F1 asks the window holding the focus; with none, a page view's selected frame, else the
// help's contents. The tips count it.
TEST_F(MainFrameTest, HelpAsksTheWindowWithTheFocus) {
    UI_MainFrame frame(Options());
    UI_BookDoc& document = Document();
    Show(frame, document);
    frame.activateWindow();
    for (int wait = 0; wait < 100 && !frame.isActiveWindow(); ++wait) {
        QApplication::processEvents();
    }
    ASSERT_TRUE(frame.isActiveWindow());
    struct Case {
        const char* where;
        QWidget* focus;
        uint32_t context;
    };
    const Case cases[] = {
        {"page", frame.PageView(0), 16},
        {"page tabs", frame.PageTabView(), 80},
        {"images button", frame.BrowserTabBar()->Button(UI_BrowserTabBar::Image), 155172 + 1202},
        {"workspace", frame.WorkSpaceView(), 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        app_.helpRequests.clear();
        c.focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        frame.RunCommand(ui_command::kHelp);
        ASSERT_EQ(app_.helpRequests.size(), 1u);
        EXPECT_EQ(app_.helpRequests[0].command, UT_HelpCommand::Context);
        EXPECT_EQ(app_.helpRequests[0].context, c.context);
    }
    // Help was noted: the tip that teaches it is passed over while others are left to teach.
    EXPECT_TRUE(frame.Action(ui_command::kHelp)->isEnabled());
    for (int walk = 0; walk < 4; ++walk) {
        EXPECT_NE(document.CheckTips(), 3) << walk;
    }
}

// The Help menu: Help Topics opens the help with its contents, Search for Help On and Index
// the help's subject index, Using Help its page on using the help.
TEST_F(MainFrameTest, TheHelpMenuOpensTheIndexAndUsingHelp) {
    UI_MainFrame frame(Options());
    Show(frame, Document());
    const std::pair<uint32_t, UT_HelpCommand> commands[] = {
        {ui_command::kHelpContents, UT_HelpCommand::Index},
        {ui_command::kHelpSearch, UT_HelpCommand::SubjectIndex},
        {ui_command::kHelpIndex, UT_HelpCommand::SubjectIndex},
        {ui_command::kHelpUsing, UT_HelpCommand::UsingHelp}};
    for (const auto& [id, asked] : commands) {
        SCOPED_TRACE(id);
        QAction* action = frame.Action(id);
        ASSERT_NE(action, nullptr) << "not on the Help menu";
        app_.helpRequests.clear();
        action->trigger();
        ASSERT_EQ(app_.helpRequests.size(), 1u);
        EXPECT_EQ(app_.helpRequests[0].command, asked);
    }
}

// The sibling programs are not installed here: the hint pad's failure is its plain box, the
// view panel's and the tutorial's the numbered message with the program's name.
TEST_F(MainFrameTest, SiblingProgramsThatCannotStartSaySo) {
    UI_MainFrame frame(Options());
    Show(frame, Document());
    const std::pair<uint32_t, std::pair<UT_MessageKind, std::string>> cases[] = {
        {ui_command::kHintPad, {UT_MessageKind::Information, "Failed to start hintpad"}},
        {ui_command::kViewPanel, {UT_MessageKind::Error, "vistapan could not be started."}},
        {ui_command::kTutorial, {UT_MessageKind::Error, "walkby could not be started."}}};
    for (const auto& [id, said] : cases) {
        SCOPED_TRACE(id);
        app_.boxes.clear();
        frame.RunCommand(id);
        ASSERT_EQ(app_.boxes.size(), 1u);
        EXPECT_EQ(app_.boxes[0].kind, said.first);
        EXPECT_EQ(app_.boxes[0].text, said.second);
    }
}

// Every tip the manager can name has a text of its own.
TEST_F(MainFrameTest, TheTipPanelHasATextForEveryTip) {
    UI_PaneContainerWnd panel;
    std::set<QString> texts;
    for (int32_t n = 0; n < 20; ++n) {
        panel.OnNotify(nullptr, n);
        EXPECT_FALSE(panel.TextWindow()->text().isEmpty()) << n;
        texts.insert(panel.TextWindow()->text());
    }
    EXPECT_EQ(texts.size(), 20u);
    const QString last = panel.TextWindow()->text();
    panel.OnNotify(nullptr, 20); // no such tip: the text stays
    EXPECT_EQ(panel.TextWindow()->text(), last);
}

} // namespace
