// A person's own work in the real program, on a fresh user's folders, first start: the start-up
// dialog wide enough for its whole title, the main window on the screen's work area, a new book
// from a design; a text frame drawn, whose default styles name a face this machine lacks, and an
// RTF imported into it: the replaced face told in the status pane, never in a box; then the
// design's other colour scheme chosen in the colour-scheme browser, which recolours the page.
// Screenshots ownwork-<n>-<what>.png.

#include "PersonPath.h"

#include "ScreenTesting/QtWindowShot.h"

#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_StartupDialog.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/PageItemInterface.h"
#include "Graphic/Palette.h"
#include "Text/Text.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace person_path;

constexpr const char* kOwnRtfVariable = "QM_E2E_OWN_RTF";
// The same name stands in the font table of kOwnRtf and in the status text the test expects, so
// the three change together. The machine running the test must not have this face.
constexpr const char* kMissingFace = "News Gothic T";

// \f0 picks entry 0 of the font table, the missing face, and \fs28 counts half-points, so the line
// is set at 14 points.
constexpr const char* kOwnRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 News Gothic T;}}\n"
    "\\pard\\plain\\f0\\fs28 Seedlings and cakes at the spring fair.\\par}\n";
// Must match the words of kOwnRtf exactly: the import step waits until the story begins with them.
const std::u16string kOwnRtfText = u"Seedlings and cakes at the spring fair.";

// Null until the application and its main frame exist, so a waiting condition may ask early. Steps
// after the first window is measured use the view without a check.
UI_PageView* OwnView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

// Null also when the modal widget is of another class, such as the start-up dialog, so only a real
// message box counts as one that stopped the person.
QMessageBox* OwnMessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// A missing frame or flow gives null rather than a crash, which lets the import step keep asking
// while it waits.
Text* OwnStory(FrameItem* frame) {
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    return story != nullptr ? story->GetText() : nullptr;
}

// The page view's viewport as the screen shows it.
QImage OwnViewPicture() {
    QWidget& window = *App()->MainWindow();
    UI_PageView& view = *OwnView();
    // The viewport's place is worked out in the window's coordinates, because the grab below takes
    // the whole window and is then cut to this area.
    const QRect area(view.viewport()->mapTo(&window, QPoint(0, 0)), view.viewport()->size());
    QScreen* screen = window.screen();
    return screen != nullptr ? screen->grabWindow(window.winId()).toImage().copy(area) : QImage();
}

// The lookup's own result is dropped, so a failure shows only through the name that comes back.
std::string OwnScheme() {
    std::string name;
    (void)App()->Book()->GetPalette().CurrentSchemeName(name);
    return name;
}

// Filled by the steps while the program runs and read by the test afterwards, so it must outlive
// the path. Some defaults would satisfy the test unaided (0 is not less than 0, two empty
// rectangles are equal); the step count checked in WalkFontPath proves that the measuring was
// done.
struct FontPathSeen {
    FrameItem* frame = nullptr;
    QString status;
    bool boxShown = false;
    int startupWidth = 0;
    int startupTitleWidth = 0;
    QString startupTitle;
    QRect firstWindow;
    QRect workArea;
    std::string schemeBefore;
    std::string schemeChosen;
    QImage pageBefore;
    double recoloured = 0.0;
};

// Looks at the start-up dialog before the new-book step answers it.
PathStep StartupTitleStep(FontPathSeen& seen) {
    return {"start-up dialog measured",
            [] {
                return dynamic_cast<UI_StartupDialog*>(QApplication::activeModalWidget()) !=
                       nullptr;
            },
            [&seen] {
                QWidget& dialog = *QApplication::activeModalWidget();
                seen.startupTitle = dialog.windowTitle();
                seen.startupWidth = dialog.width();
                seen.startupTitleWidth = UI_StartupDialogTitleWidth(dialog.windowTitle());
            }};
}

// Measures the main window as it first shows, before the new-book steps size it for their views.
PathStep FirstWindowStep(FontPathSeen& seen) {
    return {"first window measured",
            [] {
                return App() != nullptr && App()->MainWindow() != nullptr &&
                       App()->MainWindow()->isVisible() && OwnView() != nullptr &&
                       OwnView()->HasPage();
            },
            [&seen] {
                QWidget& window = *App()->MainWindow();
                seen.firstWindow = window.geometry();
                seen.workArea = window.screen()->availableGeometry();
            }};
}

// The first picture must precede the choice of scheme, as the last step compares against it. That
// step also closes the main window, so the caller has to add the step that answers the question
// about the changed book.
void AddSchemeSteps(PersonPath& path, FontPathSeen& seen) {
    path.Add({"page before the scheme", [] { return !OwnView()->IsMarked(); },
              [&] {
                  seen.schemeBefore = OwnScheme();
                  (void)PageInkOnScreen(*OwnView(), *App()->MainWindow());
                  seen.pageBefore = OwnViewPicture();
              }});
    // Both names are still empty when these steps are made; they are filled only as the path runs.
    path.Add(PickOtherColourSchemeSteps(path, seen.schemeBefore, seen.schemeChosen,
                                        "ownwork-4-scheme-picked"));
    path.Add(
        {"page recoloured",
         [&] {
             // The browser must be gone as well as the scheme applied, since the pictures are
             // taken from the screen and a window lying over the page could get into them.
             return !App()->Browsers()->FrameWindow(UI_MainViewBrowsers::kColour)->isVisible() &&
                    OwnScheme() == seen.schemeChosen && !OwnView()->IsMarked();
         },
         [&] {
             App()->MainWindow()->raise();
             App()->MainWindow()->activateWindow();
             UI_PageView& view = *OwnView();
             // The render comes after the paint the change asked for.
             (void)screen_testing::ProcessEventsUntil([&] {
                 // Running out of time is no failure here, as the result is dropped; the share
                 // measured next then decides, and an unchanged page fails the test's last check.
                 return !view.IsMarked() && !view.RenderPosted() &&
                        OwnViewPicture() != seen.pageBefore;
             });
             seen.recoloured = ChangedShare(seen.pageBefore, OwnViewPicture());
             path.Shot(*App()->MainWindow(), "ownwork-5-scheme-applied");
             App()->MainWindow()->close();
         }});
}

void WalkFontPath(const std::string& rtf, FontPathSeen& seen) {
    PersonPath path;
    path.Add(StartupTitleStep(seen));
    std::vector<PathStep> newBook = NewBookFromDesignSteps(path, "Newsletter", "ownwork-1");
    // Goes in before the last new-book step: steps a, b, c become a, b, measure, c. The list must
    // therefore not be empty.
    newBook.insert(newBook.end() - 1, FirstWindowStep(seen));
    path.Add(std::move(newBook));
    // A text frame the person draws takes the program's default text styles, whose face this
    // machine lacks.
    path.Add(MenuCommandSteps(path, Qt::Key_V, "Text Frame"));
    path.Add({"frame drawn", [] { return OwnView()->GetViewMode() == 1; },
              [&] {
                  const UI_PageItemBox* made = DrawFrameWithTool(*OwnView(), 4, 4, 6, 6);
                  seen.frame = made != nullptr ? made->Item().GetFrameItem() : nullptr;
                  // A null frame is tested first, so made is not touched when nothing was drawn.
                  if (seen.frame == nullptr || !made->Item().IsTextFrame()) {
                      path.Fail("no text frame drawn");
                  }
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_E, "Import File into Frame"));
    path.Add(ChooseFileSteps(path, rtf, "ownwork-2-import", "Open"));
    path.Add({"rtf imported and drawn",
              [&] {
                  // A box ends the wait at once. Otherwise the step would go on waiting for the
                  // story with the box still open, and the failure would not tell why.
                  if (OwnMessageBox() != nullptr) {
                      seen.boxShown = true;
                      return true;
                  }
                  Text* text = OwnStory(seen.frame);
                  // Only the beginning is compared, so a paragraph end or other text after the
                  // sentence does no harm.
                  return text != nullptr && text->ToString().find(kOwnRtfText) == 0 &&
                         !OwnView()->IsMarked() && !OwnView()->RenderPosted();
              },
              [&] {
                  // The path goes on after the box is closed; boxShown makes the test fail later,
                  // and the status text stays empty.
                  if (seen.boxShown) {
                      path.Shot(*OwnMessageBox(), "ownwork-3-font-box");
                      OwnMessageBox()->close();
                      return;
                  }
                  (void)PageInkOnScreen(*OwnView(), *App()->MainWindow());
                  seen.status = App()->MainFrame()->StatusPaneText(1);
                  path.Shot(*App()->MainWindow(), "ownwork-3-font-told");
                  App()->MainWindow()->activateWindow();
              }});
    AddSchemeSteps(path, seen);
    // The question comes from the window closed at the end of the scheme steps. Answering No
    // leaves the book unsaved and lets the program end.
    path.Add({"changes not kept", [] { return OwnMessageBox() != nullptr; },
              [&] {
                  QAbstractButton* no = ButtonCaptioned(*OwnMessageBox(), "No");
                  if (no == nullptr) {
                      path.Fail("the question has no No: " + OwnMessageBox()->text().toStdString());
                      // Closed even on failure, so that the modal box does not keep the program
                      // waiting.
                      OwnMessageBox()->close();
                      return;
                  }
                  QTest::mouseClick(no, Qt::LeftButton);
              }});

    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// Runs in two roles: without a stage it prepares the folders and starts itself again as stage
// "fonts", where the program is walked and checked. The name given to RunStage must follow any
// renaming of the test.
TEST(OwnWorkPath, FirstStartMissingFontAndColourScheme) {
    if (InStage() == "fonts") {
        FontPathSeen seen;
        WalkFontPath(StageValue(kOwnRtfVariable), seen);
        EXPECT_EQ(seen.startupTitle, "Welcome to Quillmark");
        EXPECT_GE(seen.startupWidth, seen.startupTitleWidth);
        EXPECT_EQ(seen.firstWindow, seen.workArea);
        EXPECT_FALSE(seen.boxShown) << "a box stopped the person";
        // Only the start is compared, because the face shown instead depends on what the machine
        // has.
        EXPECT_TRUE(seen.status.startsWith("Fonts not on this computer: `" + QString(kMissingFace) +
                                           "' shown as `"))
            << seen.status.toStdString();
        EXPECT_NE(seen.schemeChosen, seen.schemeBefore);
        EXPECT_GT(seen.recoloured, 0.001) << "the page looks as before the scheme";
        return;
    }
    FreshUser user;
    const std::string rtf = user.Folder("documents") + "/fair.rtf";
    {
        // Binary mode keeps the line ends as written, and the inner block closes the file before
        // the stage reads it.
        std::ofstream out(rtf, std::ios::binary);
        out << kOwnRtf;
        ASSERT_TRUE(out.good()) << rtf;
    }
    user.Set(kOwnRtfVariable, rtf);
    const FreshUser::StageRun run =
        user.RunStage("OwnWorkPath.FirstStartMissingFontAndColourScheme", "fonts");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

} // namespace
