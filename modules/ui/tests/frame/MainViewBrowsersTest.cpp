// The main view's five browsers over the sample designs: when each can be shown, its frame made
// once and refilled when shown again, the messages of a browser with nothing to show, and the
// click that ends the selection.

#include "ui/frame/UI_BrowserTabBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainView.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_Profile.h"
#include "ui/styles/UI_ImageFrameDialog.h"

#include "BookDocFixture.h"
#include "SampleAppTesting.h"

#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"

#include "BasicTesting/TempFolder.h"

#include "Book/Items/FrameItem.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Sections/Page.h"
#include "Debug/DebugStream.h"
#include "Style/Style.h"
#include "Style/StyleTable.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "Utility/UT_UndoCommand.h"
#include "bd/BrowserSelection.h"
#include "bw/BrowserFrame.h"
#include "dbr/DesignBrowser.h"
#include "dbr/DesignBrowserFrame.h"
#include "te/TextBrowser.h"
#include "ui/styles/UI_FontPropertyPage.h"
#include "ui/styles/UI_StyleInspector.h"
#include "ui/styles/UI_TextFormatPropertyPage.h"
#include "ui/styles/UI_UserColourPropertyPage.h"
#include "ui/styles/UI_UserStylePropertySheet.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <fstream>
#include <tuple>
#include <typeinfo>

namespace {

using Which = UI_MainViewBrowsers::Browser;

constexpr const char* kGarden = "designs/garden-newsletter.qmk";

class MainViewBrowsersTest : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        RegisterBookKinds();
        UT_ResetUndoHistoryForTesting();
        app.LoadBuiltInStrings();
    }
    void TearDown() override {
        browsers.reset();
        view.reset();
        doc.reset();
        UT_ResetUndoHistoryForTesting();
        SampleContentTest::TearDown();
    }

    // The document with its main view and browsers; the design opened when one is named.
    void Open(const char* design, bool authoring = false) {
        browsers.reset();
        view.reset();
        doc = std::make_unique<UI_BookDoc>(UI_DocumentModes{.authoring = authoring}, &printers);
        ASSERT_TRUE(doc->OnNewDocument());
        view = std::make_unique<UI_MainView>(*doc, nullptr);
        browsers =
            std::make_unique<UI_MainViewBrowserSet>(*doc, view->Client(), *view, settings, &db);
        view->SetBrowsers(browsers.get());
        if (design != nullptr) {
            ASSERT_TRUE(doc->OnOpenDocument(CollectionFile(design)));
        }
        QCoreApplication::sendPostedEvents(view.get());
        app.boxes.clear();
    }

    static FrameItem* FirstTextFrame(Page& page) {
        ListPageItems& items = *page.GetItems();
        for (size_t i = 0; i < items.Count(); ++i) {
            FrameItem* candidate = items.ItemAt(i)->GetFrameItem();
            if (candidate != nullptr && candidate->IsTextFrame()) {
                return candidate;
            }
        }
        return nullptr;
    }

    std::vector<bool> Available() {
        std::vector<bool> available;
        for (const Which which :
             {Which::kText, Which::kImage, Which::kLayout, Which::kColour, Which::kSection}) {
            available.push_back(browsers->IsAvailable(which));
        }
        return available;
    }

    doctest::NoPrinters printers;
    UT_Settings settings;
    std::unique_ptr<UI_BookDoc> doc;
    std::unique_ptr<UI_MainView> view;
    std::unique_ptr<UI_MainViewBrowserSet> browsers;
};

TEST_P(MainViewBrowsersTest, AvailabilityFollowsTheBookAndTheMode) {
    // Text, image, layout, colour, section.
    Open(nullptr);
    EXPECT_EQ(Available(), std::vector<bool>(5, false)) << "an empty book offers nothing";

    Open(kGarden);
    const std::vector<bool> reading = Available();
    EXPECT_TRUE(reading[0]);
    EXPECT_TRUE(reading[1]) << "the design has image frames";
    EXPECT_TRUE(reading[4]) << "a book from a file lists its design's page sets";

    // Each browser the book offers is shown in a frame of its own.
    for (const Which which :
         {Which::kText, Which::kImage, Which::kLayout, Which::kColour, Which::kSection}) {
        if (browsers->IsAvailable(which)) {
            EXPECT_TRUE(browsers->Show(which)) << which;
            EXPECT_TRUE(browsers->FrameWindow(which)->isVisible()) << which;
        }
    }
    EXPECT_TRUE(app.boxes.empty());

    Open(kGarden, true);
    EXPECT_EQ(Available(), (std::vector<bool>{true, false, false, false, false}))
        << "authors get the text browser only";
}

TEST_P(MainViewBrowsersTest, ABrowserWithNothingToShowSaysSoAndMakesNoFrame) {
    Open(nullptr);
    struct Case {
        Which browser;
        std::string message;
    };
    for (const Case& c : {Case{Which::kText, "This book has no text frame."},
                          Case{Which::kImage, "There are no images that fit the selected frame."},
                          Case{Which::kLayout, "The book has no pages."}}) {
        app.boxes.clear();
        EXPECT_FALSE(browsers->Show(c.browser));
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0].text, c.message);
        EXPECT_EQ(browsers->FrameWindow(c.browser), nullptr);
    }

    // In authoring mode only the text browser is shown, and the others say nothing.
    Open(kGarden, true);
    for (const Which browser : {Which::kImage, Which::kLayout, Which::kColour, Which::kSection}) {
        EXPECT_FALSE(browsers->Show(browser));
        EXPECT_EQ(browsers->FrameWindow(browser), nullptr);
    }
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_TRUE(browsers->Show(Which::kText));
    EXPECT_TRUE(browsers->FrameWindow(Which::kText)->isVisible());
}

TEST_P(MainViewBrowsersTest, AFrameIsPlacedOnceAndRefilledWhenShownAgain) {
    Open(kGarden);
    ASSERT_TRUE(settings.WriteRect("Window Layout", "Text Browser :", {40, 50, 540, 450}));
    ASSERT_TRUE(browsers->Show(Which::kText));
    QWidget* window = browsers->FrameWindow(Which::kText);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry().topLeft(), QPoint(40, 50));
    TextBrowser* texts = browsers->Texts();
    ASSERT_NE(texts, nullptr);
    EXPECT_GT(texts->Stepper().ItemCount(), 0);
    TextFrameStepper* first = &texts->Stepper();
    EXPECT_NE(first->CurrentFrame(), nullptr) << "the walk names a frame of the page";

    // Closed by the user and moved meanwhile: shown again where it was, with a new walk over
    // the book as it is now.
    browsers->Frame(Which::kText)->Close();
    EXPECT_FALSE(window->isVisible());
    window->move(120, 130);
    ASSERT_TRUE(browsers->Show(Which::kText));
    EXPECT_EQ(browsers->FrameWindow(Which::kText), window);
    EXPECT_EQ(window->pos(), QPoint(120, 130));
    EXPECT_NE(&browsers->Texts()->Stepper(), first);
    EXPECT_TRUE(window->isVisible());

    // The frames disabled together, as while a modal window runs.
    browsers->EnableFrames(false);
    EXPECT_FALSE(browsers->Frame(Which::kText)->ControlsEnabled());
    browsers->EnableFrames(true);
    EXPECT_TRUE(browsers->Frame(Which::kText)->ControlsEnabled());

    // The layout the main window saves when it closes.
    UT_Settings saved;
    view->SaveBrowserLayout(saved);
    UT_IntRect rect;
    EXPECT_TRUE(saved.ReadRect("Window Layout", "Text Browser :", rect));
    EXPECT_FALSE(saved.ReadRect("Window Layout", "Layout Browser :", rect));
}

// Import File... in the text browser asks through the program's dialog for its text files, .rtf
// among them, and a file the RTF reader refuses is told under the reader's heading with a
// warning's sound.
TEST_P(MainViewBrowsersTest, TheTextBrowsersImportOffersRtfFilesAndTellsTheReadersError) {
    Open(kGarden);
    ASSERT_TRUE(browsers->Show(Which::kText));
    QPushButton* import = nullptr;
    for (QPushButton* button : browsers->FrameWindow(Which::kText)->findChildren<QPushButton*>()) {
        import = button->text() == "Import File..." ? button : import;
    }
    ASSERT_NE(import, nullptr);
    test_support::TempFolder folder("qm-text-import");
    const std::string broken = folder.Path("broken.rtf").string();
    std::ofstream(broken) << "not rtf at all";
    app.files = {broken};
    import->click();
    ASSERT_EQ(app.fileRequests.size(), 1u);
    EXPECT_EQ(app.fileRequests[0].choice, UT_FileChoice::Open);
    EXPECT_EQ(app.fileRequests[0].extension, "rtf");
    EXPECT_EQ(app.fileRequests[0].filters,
              (std::vector<std::string>{"All Text Files (*.txt *.rtf)", "Text Files (*.txt)",
                                        "Rich Text Format (*.rtf)"}));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(app.boxes[0].text.starts_with("RTF Reader Error: RTF Translator: "))
        << app.boxes[0].text;
    EXPECT_EQ(app.beeps, std::vector<UT_BeepKind>{UT_BeepKind::Warning});
    EXPECT_FALSE(browsers->Texts()->IsModified());
}

TEST_P(MainViewBrowsersTest, TheTextBrowserFollowsTheBookThroughItsRefreshes) {
    Open(kGarden);
    ASSERT_TRUE(browsers->Show(Which::kText));
    TextFrameStepper* before = &browsers->Texts()->Stepper();
    for (int i = 0; i < 10; ++i) {
        doc->UpdateAllViews(nullptr, ui_hint::kTextLaidOut);
    }
    EXPECT_TRUE(view->IsPending(UI_MainView::kTextUpdate));
    QCoreApplication::sendPostedEvents(view.get());
    EXPECT_FALSE(view->IsPending(UI_MainView::kTextUpdate));
    EXPECT_NE(&browsers->Texts()->Stepper(), before) << "refilled from the book";

    // Another book opened: before its refresh arrives, the browser already holds nothing of
    // the book that was (a message box of the open may let it draw meanwhile).
    ASSERT_TRUE(doc->OnOpenDocument(CollectionFile(kGarden)));
    EXPECT_EQ(browsers->Texts()->Stepper().CurrentText(), nullptr);
    EXPECT_EQ(browsers->Texts()->Stepper().ItemCount(), 0);
    QCoreApplication::sendPostedEvents(view.get());
    EXPECT_NE(browsers->Texts()->Stepper().CurrentText(), nullptr) << "refilled";

    // A hidden frame is left alone until it is shown again.
    browsers->Frame(Which::kText)->Close();
    EXPECT_EQ(view->UpdateTextBrowser(0, 1), 0);
}

// A refresh of the text browser traces the selected text frame on the debug stream.
TEST_P(MainViewBrowsersTest, TheTextBrowsersRefreshTracesTheSelectedFrame) {
    Open(kGarden);
    ASSERT_TRUE(browsers->Show(Which::kText));
    Page* page = doc->GetPage(1);
    FrameItem* frame = FirstTextFrame(*page);
    ASSERT_NE(frame, nullptr);
    doc->SelectItem(frame, page);
    std::string traced;
    SetDebugOutput([&traced](std::string_view piece) { traced += piece; });
    (void)view->UpdateTextBrowser(1, 0);
    ResetDebugStreamForTesting();
    EXPECT_NE(traced.find("UI_MainView::UpdateTextBrowser : Selected ArticleFlow = " +
                          frame->GetName() + "\n"),
              std::string::npos)
        << traced;
}

TEST_P(MainViewBrowsersTest, AClickBesideThePageEndsTheSelection) {
    Open(kGarden);
    Page* page = doc->GetPage(1);
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->GetItems()->Count(), 0u);
    doc->SelectItem(page->GetItems()->ItemAt(0), page);
    doctest::RecordingView hints;
    doc->AddView(&hints);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &press);
    EXPECT_EQ(doc->GetSelectedItem(), nullptr);
    EXPECT_EQ(hints.hints, std::vector<int32_t>{ui_hint::kDisplayFlags});
    // Nothing selected: nothing to tell.
    QApplication::sendEvent(view.get(), &press);
    EXPECT_EQ(hints.hints.size(), 1u);
    doc->RemoveView(&hints);
}

TEST_P(MainViewBrowsersTest, TheStyleInspectorFollowsTheSelection) {
    Open(kGarden);
    Page* page = doc->GetPage(1);
    FrameItem* frame = FirstTextFrame(*page);
    ASSERT_NE(frame, nullptr);
    UI_BookDocStyleContext context([this] { return doc.get(); });
    UI_StyleInspector inspector(context);
    inspector.SetPositionSettings(nullptr);
    inspector.Open();
    browsers->SetStyleInspector(&inspector);
    EXPECT_EQ(inspector.ShownPageCount(), 1);

    // A text frame selected and the page's items changed: the text pages of table mode.
    doc->SelectItem(frame, page);
    doc->UpdateAllViews(nullptr, ui_hint::kPageItems);
    EXPECT_EQ(inspector.ShownPageCount(), 5);
    browsers->SetStyleInspector(nullptr);
}

// Modify Style runs the user style sheet on the named style, with the pages a text frame's box
// offers for a named style (its colour among them) and the browser's callback after Apply Now;
// the edit replaces the style where it stands, and Edit Undo offers to take it back.
TEST_P(MainViewBrowsersTest, ModifyStyleRunsTheUserStyleSheetOnTheNamedStyle) {
    Open(kGarden);
    // A text frame of the first page, selected.
    Page* page = doc->GetPage(1);
    FrameItem* frame = FirstTextFrame(*page);
    ASSERT_NE(frame, nullptr);
    doc->SelectItem(frame, page);
    StyleTable& table = *doc->GetWorkspace()->GetStyleTable();
    const std::string name = table.GetDefaultStyleName();
    const Style* before = table.FindStyle(name);
    ASSERT_NE(before, nullptr) << name;
    StyleTable& owner = *before->GetTable();
    int applied = 0;
    const auto countApplied = [&applied] { ++applied; };

    // Cancelled: the style stays as it was.
    int sheets = 0;
    view->SetSheetRunner([&sheets](QDialog&) {
        ++sheets;
        return QDialog::Rejected;
    });
    EXPECT_FALSE(view->RunStyleSheet("Paragraph Style", name, countApplied));
    EXPECT_EQ(owner.FindOwnStyle(name), before);
    EXPECT_FALSE(doc->IsModified());

    // Apply Now stores the pages and tells the browser; OK then finds nothing more to change.
    doctest::RecordingView hints;
    doc->AddView(&hints);
    std::vector<std::string> pages;
    view->SetSheetRunner([&](QDialog& dialog) {
        ++sheets;
        auto* sheet = dynamic_cast<UI_UserStylePropertySheet*>(&dialog);
        if (sheet == nullptr) {
            ADD_FAILURE() << "Modify Style ran another sheet";
            return QDialog::Rejected;
        }
        EXPECT_EQ(sheet->windowTitle().toStdString(), "Paragraph Style - " + name);
        EXPECT_FALSE(sheet->IsItemMode());
        sheet->InitDialog();
        for (int i = 0; i < sheet->PageCount(); ++i) {
            pages.push_back(typeid(*sheet->ShownPage(i)).name());
        }
        sheet->ApplyNow();
        EXPECT_EQ(applied, 1);
        return QDialog::Accepted;
    });
    EXPECT_TRUE(view->RunStyleSheet("Paragraph Style", name, countApplied));
    EXPECT_EQ(pages, (std::vector<std::string>{typeid(UI_FontPropertyPage).name(),
                                               typeid(UI_UserColourPropertyPage).name(),
                                               typeid(UI_TextFormatPropertyPage).name()}));
    EXPECT_EQ(applied, 1);
    // The copy was made while the style stood, so it cannot sit where the style sat.
    EXPECT_NE(owner.FindOwnStyle(name), nullptr);
    EXPECT_NE(owner.FindOwnStyle(name), before);
    EXPECT_TRUE(doc->IsModified());
    // The frame's story was laid out again in the changed style.
    EXPECT_NE(std::find(hints.hints.begin(), hints.hints.end(), ui_hint::kTextLaidOut),
              hints.hints.end());
    doc->RemoveView(&hints);
    ASSERT_TRUE(CanUndo()) << "the change left nothing to undo";
    EXPECT_EQ(GetUndoMenuText(), FormatResourceString(8024).value_or("?"));

    // A name no table holds runs no sheet; nor does a book without a selection.
    EXPECT_FALSE(view->RunStyleSheet("Paragraph Style", "No Such Style", countApplied));
    doc->SelectItem(nullptr, nullptr);
    EXPECT_FALSE(view->RunStyleSheet("Paragraph Style", name, countApplied));
    EXPECT_EQ(sheets, 2);
}

TEST_P(MainViewBrowsersTest, TheLayoutQuestionAnswersOkOrCancel) {
    Open(kGarden);
    // The question before a layout moves the content: OK is 1, Cancel 2.
    const UI_ImageFrameDialog::Runner saved = UI_ImageFrameDialog::ModalRunner();
    for (const auto& [button, result] : {std::pair{"1", 1}, std::pair{"2", 2}}) {
        UI_ImageFrameDialog::ModalRunner() = [&, button = button](UI_ImageFrameDialog& dialog) {
            EXPECT_EQ(dialog.parent(), nullptr);
            EXPECT_NE(dialog.findChild<QLabel*>("1000")->text().toStdString().find("layout"),
                      std::string::npos);
            dialog.findChild<QPushButton*>(button)->click();
            return dialog.result();
        };
        EXPECT_EQ(view->Client().RunImageFrameDialog(), result) << button;
    }
    UI_ImageFrameDialog::ModalRunner() = saved;
}

QM_ODBC_BACK_ENDS(MainViewBrowsersTest);

class MainViewInAppTest : public sample_app::Test {};

TEST_P(MainViewInAppTest, RevertOfABookNeverSavedShowsTheDesignBrowser) {
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-Automation"}));
    // Started for automation, the design browser is made and left hidden.
    ASSERT_NE(winApp.GetDesignBrowserFrame(), nullptr);
    EXPECT_FALSE(winApp.GetDesignBrowserFrame()->Window()->isVisible());
    EXPECT_TRUE(winApp.RunCommand(UI_WinApp::kRevertCommand));
    ASSERT_NE(winApp.GetDesignBrowserFrame(), nullptr);
    EXPECT_TRUE(winApp.GetDesignBrowserFrame()->Window()->isVisible());
    winApp.ExitInstance();
}

TEST_P(MainViewInAppTest, AStartNamingADesignTabOpensTheBrowserOnIt) {
    std::string second;
    {
        UI_WinApp probe(environment);
        ASSERT_TRUE(probe.InitInstance({"-Automation"}));
        ASSERT_TRUE(probe.CreateDesignBrowser());
        BrowserSelection& tabs = *probe.GetDesignBrowser()->GetTabSource();
        ASSERT_GT(tabs.GetTabCount(), 1);
        ASSERT_TRUE(tabs.GetTabName(1, second));
        probe.ExitInstance();
    }
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-TAB", second}));
    EXPECT_TRUE(winApp.IsStartupPending());
    ASSERT_NE(winApp.GetDesignBrowserFrame(), nullptr);
    EXPECT_TRUE(winApp.GetDesignBrowserFrame()->Window()->isVisible());
    BrowserSelection& tabs = *winApp.GetDesignBrowser()->GetTabSource();
    std::string current;
    ASSERT_TRUE(tabs.GetTabName(tabs.GetCurrent(), current));
    EXPECT_EQ(current, second);
    winApp.ExitInstance();
}

TEST_P(MainViewInAppTest, TheShowCommandsAndTabButtonsFollowTheBook) {
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({CollectionFile(kGarden)}));
    UI_MainFrame& frame = *winApp.MainFrame();
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.Action(ui_command::kShowTextBrowser)->isEnabled());
    EXPECT_TRUE(frame.BrowserTabBar()->Button(UI_BrowserTabBar::Text)->isEnabled());

    // The tab bar's text button opens the text browser.
    frame.BrowserTabBar()->Button(UI_BrowserTabBar::Text)->click();
    QWidget* shown = winApp.Browsers()->FrameWindow(Which::kText);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // The main window reaches the frames for the document and the page's image editing.
    frame.EnableBrowserFrames(false);
    EXPECT_FALSE(winApp.Browsers()->Frame(Which::kText)->ControlsEnabled());
    frame.EnableBrowserFrames(true);
    EXPECT_TRUE(frame.IsTextBrowserClean()) << "nothing edited yet";
    winApp.MainWindow()->close();
    UT_IntRect rect;
    EXPECT_TRUE(environment.settings.ReadRect("Window Layout", "Text Browser :", rect))
        << "saved with the main window's layout";
    winApp.ExitInstance();

    // Closing the book leaves nothing to browse.
    UI_WinApp again(environment);
    ASSERT_TRUE(again.InitInstance({"-A"}));
    again.MainFrame()->UpdateCommandUI();
    EXPECT_FALSE(again.MainFrame()->Action(ui_command::kShowTextBrowser)->isEnabled());
    EXPECT_FALSE(again.MainFrame()->BrowserTabBar()->Button(UI_BrowserTabBar::Text)->isEnabled());
    again.ExitInstance();
}

class MainViewScreenshot : public MainViewInAppTest {};

TEST_P(MainViewScreenshot, TheMainWindowWithTheTextBrowserBesideItsPage) {
    QM_RUN_UNDER_XVFB();
    // The frame stands over the right of the main window, where the last run left it.
    ASSERT_TRUE(
        environment.settings.WriteRect("Window Layout", "Text Browser :", {470, 160, 990, 580}));
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({CollectionFile(kGarden)}));
    QWidget& main = *winApp.MainWindow();
    main.setGeometry(0, 0, 1000, 720);
    ASSERT_FALSE(screen_testing::SaveWindow(main, "main-window-book").empty());
    ASSERT_TRUE(winApp.RunCommand(ui_command::kShowTextBrowser));
    QWidget* frame = winApp.Browsers()->FrameWindow(Which::kText);
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(screen_testing::SaveWindow(*frame, "text-browser-frame").empty());
    // Both windows together, as the screen shows them.
    const QPixmap screen = main.screen()->grabWindow(0, 0, 0, 1040, 760);
    EXPECT_TRUE(screen.save(
        QString::fromStdString(
            (screen_testing::ScreenshotFolder() / "main-window-text-browser.png").string()),
        "PNG"));

    // The layouts of the first page's section, and the design's colour schemes.
    for (const auto& [command, which, name] :
         {std::tuple{ui_command::kShowLayoutBrowser, Which::kLayout, "layout-browser-frame"},
          std::tuple{ui_command::kShowColourBrowser, Which::kColour, "colour-browser-frame"}}) {
        if (winApp.Browsers()->IsAvailable(which)) {
            ASSERT_TRUE(winApp.RunCommand(command));
            EXPECT_FALSE(
                screen_testing::SaveWindow(*winApp.Browsers()->FrameWindow(which), name).empty());
        }
    }
    winApp.ExitInstance();
}

QM_ODBC_BACK_ENDS(MainViewInAppTest);
INSTANTIATE_TEST_SUITE_P(SQLite, MainViewScreenshot, ::testing::Values(OdbcBackEnd::SQLite),
                         OdbcBackEndName);

} // namespace
