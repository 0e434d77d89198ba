/*
 * Walks a running program through a list of steps as a person would, with mouse clicks and typed
 * keys, so a test can check what appears on the screen. A step has a name, a test that says when
 * it can act, and the action; a timer in the program's own event loop polls the test and then runs
 * the action. Helper functions build steps for menus, dialogs, choosers and drops, and report
 * trouble through Fail, which makes the timer end the program. Later functions start the program
 * with a path attached, prepare a private home folder, and rerun the test binary for one named
 * stage.
 */
#include "PersonPath.h"

#include "QuillmarkProgram.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_StartupDialog.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageView.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/PageItemInterface.h"
#include "FileStorage/StructuredStorage.h"
#include "PageTesting/PageTesting.h"
#include "PageTesting/PrintBookTesting.h"
#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"

#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "bw/BrowserFrame.h"
#include "bw/BrowserListView.h"
#include "bw/BrowserPaintView.h"
#include "bw/BrowserScrollView.h"
#include "cbr/PaletteBrowser.h"
#include "dbr/DesignBrowser.h"
#include "dbr/DesignBrowserFrame.h"
#include "widgets/UT_ComboInputDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace person_path {

namespace fs = std::filesystem;

namespace {

// RunStage sets this variable for the process it starts and InStage reads it back there, so both
// go through the one constant.
constexpr const char* kStageVariable = "QM_E2E_STAGE";

} // namespace

// The vector is taken by value so that the steps, with whatever their lambdas hold, can be moved
// into the path instead of copied.
void PersonPath::Add(std::vector<PathStep> steps) {
    for (PathStep& step : steps) {
        Add(std::move(step));
    }
}

// The timer gets qApp as its parent, so the application object has to exist before this is called.
// RunProgramWalking therefore hands it to the program as a callback. The clock is started here
// too, because the first step has no earlier action to count its waiting time from.
void PersonPath::Start() {
    timer_ = new QTimer(qApp);
    QObject::connect(timer_, &QTimer::timeout, [this] { Tick(); });
    timer_->start(50);
    waited_.start();
}

// An empty result from SaveWindow counts as a failure of the running step. The action carries on
// after it, so a dialog that is open can still be answered.
void PersonPath::Shot(QWidget& window, const char* name) {
    if (screen_testing::SaveWindow(window, name).empty()) {
        Fail(std::string("no screenshot ") + name);
    }
}

// Takes the whole primary screen, window 0, rather than one window, so menus and dialogs lying
// outside the main window are in the picture too. A missing screen gives a null pixmap, which is
// reported the same way as a picture that could not be saved.
void PersonPath::ShotScreen(const std::string& name) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap picture = screen != nullptr ? screen->grabWindow(0) : QPixmap();
    const std::filesystem::path file = screen_testing::ScreenshotFolder() / (name + ".png");
    if (picture.isNull() || !picture.save(QString::fromStdString(file.string()), "PNG")) {
        Fail("no screenshot " + name);
    }
}

// Keeps the first failure alone, since later ones are often only its consequences. The text starts
// with the name of the step taken up last, as in "menu F: no screenshot x". The index is held
// within the list, because GiveUp sets it from next_.
void PersonPath::Fail(const std::string& why) {
    if (failure_.empty() && !steps_.empty()) {
        failure_ = steps_[std::min(current_, steps_.size() - 1)].name + ": " + why;
    }
}

// Records which dialog and which menu would get the input at this moment. Tick stores such a
// record before an action and compares it with a later one.
PersonPath::Answering PersonPath::NowAnswering() {
    return {QApplication::activeModalWidget(), QApplication::activePopupWidget()};
}

// Only a widget that is there now and was not there before counts. With no dialog before and
// dialog A now the answer is true, and so it is with A before and B now. With A before and none
// now it is false, as something closing gives the next step nothing to answer.
bool PersonPath::OpenedSince(const Answering& before) {
    const Answering now = NowAnswering();
    return (now.modal != nullptr && now.modal != before.modal) ||
           (now.popup != nullptr && now.popup != before.popup);
}

// Runs every 50 ms and starts at most one step. The order of the checks matters: a failure is
// looked at before the next step's ready test, so that test is not called after an action that
// gave up halfway and left things unprepared.
void PersonPath::Tick() {
    if (next_ >= steps_.size()) {
        return;
    }
    // While a step acts (a screenshot or a wait lets this timer run), or waits to act, the next
    // step waits, unless the action has opened a dialog or menu that the next step answers. One
    // that closed meanwhile is no answer to wait for.
    if (scheduled_ || (!acting_.empty() && !OpenedSince(acting_.back()))) {
        return;
    }
    // The clock restarts when an action returns. An action that opens a dialog has not returned
    // while the dialog is up, so the step answering it has its time counted from the end of the
    // action before that one.
    if (!failure_.empty() || waited_.elapsed() > kStepMilliseconds) {
        GiveUp();
        return;
    }
    // Asked again on each tick until it answers true, so a ready test must cope with windows that
    // do not exist yet.
    if (!steps_[next_].ready()) {
        return;
    }
    // The step acts from a timer of its own: Qt never runs a timer again inside its own
    // handler, and a modal dialog the action opens needs this one to answer it. A real timer,
    // not a zero one (which Qt posts as an event): a render dispatches input and posted events
    // between its bands, never timers, and an action that waits on the screen from inside a
    // render would hold that render on the stack beneath it for as long as it waits.
    current_ = next_++;
    // Set from here until the action begins, so that a tick falling in between does not take up
    // the following step as well.
    scheduled_ = true;
    // The step number is copied into the lambda because current_ moves on when a further step runs
    // inside this action. With timer_ as the context object, the call is dropped if the timer has
    // been destroyed by then.
    QTimer::singleShot(1, Qt::PreciseTimer, timer_, [this, step = current_] {
        scheduled_ = false;
        // A stack, because actions nest. A click on Exit that raises a question does not return
        // until the question is answered, and the answering step runs inside that call. It pushes
        // a second record and pops it, and only then does the click return and pop the first.
        acting_.push_back(NowAnswering());
        steps_[step].act();
        acting_.pop_back();
        waited_.start();
    });
}

// The program is left as a person would leave it: every window closed, modal ones first.
void PersonPath::GiveUp() {
    // With no failure noted, the step that never became ready is to blame. It has not been taken
    // up yet, so current_ is moved to it first and Fail then names it rather than the step before.
    if (failure_.empty()) {
        current_ = next_;
        Fail("not ready in time");
    }
    timer_->stop();
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        // A dialog that is still the active one after close() has refused to close. Leaving the
        // loop here keeps it from turning forever.
        if (QApplication::activeModalWidget() == modal) {
            break;
        }
    }
    // The path's changes are given up: closing a modified book would ask whether to save them,
    // and no step is left to answer.
    if (App() != nullptr && App()->Document() != nullptr) {
        App()->Document()->SetModifiedFlag(false);
    }
    QApplication::closeAllWindows();
    QApplication::exit(1);
}

// Gives the share of pixels that are neither white paper nor the colour of the top left pixel,
// which is taken for the desk around the page. A 10 by 10 picture with a grey corner and 25 black
// pixels gives 0.25. A null picture gives 0.0, so callers see it as blank.
double InkOf(const QImage& picture) {
    if (picture.isNull()) {
        return 0.0;
    }
    const QRgb desk = picture.pixel(0, 0);
    int64_t ink = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            ink += pixel != qRgb(255, 255, 255) && pixel != desk ? 1 : 0;
        }
    }
    // Widened to 64 bits before multiplying, so that the product of the two sides cannot overflow
    // an int.
    const int64_t all = int64_t{picture.width()} * picture.height();
    return all > 0 ? static_cast<double>(ink) / static_cast<double>(all) : 0.0;
}

// Measures what really stands on the screen: it grabs the window and cuts out the viewport, whose
// corner is first mapped to window coordinates. Events are processed between looks so that drawing
// can go on. While the view is marked the ink counts as 0.0. The last value measured is returned,
// so the caller compares it with kPageInk itself.
double PageInkOnScreen(UI_PageView& view, QWidget& window) {
    const auto inkOnScreen = [&] {
        const QRect area(view.viewport()->mapTo(&window, QPoint(0, 0)), view.viewport()->size());
        QScreen* screen = window.screen();
        return screen != nullptr ? InkOf(screen->grabWindow(window.winId()).toImage().copy(area))
                                 : 0.0;
    };
    double ink = 0.0;
    (void)screen_testing::ProcessEventsUntil([&] {
        ink = view.IsMarked() ? 0.0 : inkOnScreen();
        return ink > kPageInk;
    });
    return ink;
}

UI_WinApp* App() {
    return UI_WinApp::Current();
}

// The caption is compared whole, after the '&' that marks the shortcut letter is taken out, so
// "&No" is found as "No". Hidden buttons are passed over, which matters in dialogs that keep
// several pages of controls. The first match wins, and null means there is none.
QAbstractButton* ButtonCaptioned(QWidget& window, const QString& caption) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // A picture button is named by its tooltip.
        const QString name = button->text().isEmpty() ? button->toolTip() : button->text();
        if (button->isVisible() && QString(name).remove('&') == caption) {
            return button;
        }
    }
    return nullptr;
}

// If the click opens a modal dialog, this call does not return until that dialog is closed; the
// path's next step answers it meanwhile.
void ClickCaptioned(PersonPath& path, QWidget& window, const QString& caption) {
    QAbstractButton* button = ButtonCaptioned(window, caption);
    if (button == nullptr) {
        path.Fail("no button " + caption.toStdString());
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

// Null when no popup is open, and also when the open popup is something other than a menu, such as
// the list of a combo box.
QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Matches the start of the text, because an entry may go on with dots or a shortcut after its
// caption: "Exit" finds "E&xit" followed by a tab and a key name. The first enabled match is
// clicked, so the caption must be long enough to tell entries apart. A disabled entry is treated
// as absent.
bool ClickMenuEntry(QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions()) {
        if (action->isEnabled() && action->text().remove('&').startsWith(caption)) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            return true;
        }
    }
    return false;
}

// Opens a menu by Alt and its letter; Qt::Key_F gives a step named "menu F". The main window has
// to be active first, or the key would not reach its menu bar.
PathStep MenuStep(int key) {
    return {"menu " + QKeySequence(key).toString().toStdString(),
            [] { return App() != nullptr && App()->MainWindow()->isActiveWindow(); },
            [key] { QTest::keyClick(App()->MainWindow(), Qt::Key(key), Qt::AltModifier); }};
}

// The steps hold the path by reference and run long after this function has returned, so the path
// must outlive them. The caption is copied into them. The second step waits until the menu has
// really popped up.
std::vector<PathStep> MenuCommandSteps(PersonPath& path, int key, const QString& caption) {
    return {MenuStep(key),
            {"menu entry " + caption.toStdString(), [] { return OpenMenu() != nullptr; },
             [&path, caption] {
                 if (!ClickMenuEntry(*OpenMenu(), caption)) {
                     path.Fail("no enabled entry " + caption.toStdString());
                 }
             }}};
}

// Works for a book with unsaved changes: the second step waits for the message box that Exit then
// raises, and runs into the time limit if none comes.
std::vector<PathStep> ExitGivingUpChangesSteps(PersonPath& path) {
    std::vector<PathStep> steps = MenuCommandSteps(path, Qt::Key_F, "Exit");
    steps.push_back(
        {"changes given up",
         [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
         [&path] {
             auto& box = *qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
             QAbstractButton* no = ButtonCaptioned(box, "No");
             if (no == nullptr) {
                 path.Fail("no No button");
                 // The box is closed even on failure, because the Exit click underneath cannot
                 // return while it is open.
                 box.reject();
                 return;
             }
             QTest::mouseClick(no, Qt::LeftButton);
         }});
    return steps;
}

std::vector<PathStep> ChooseFileSteps(PersonPath& path, const std::string& file,
                                      const std::string& shot, const QString& button) {
    // Shared by both steps, whose lambdas are copied into the path. The first step starts this
    // clock when the name is typed, and the second reads it to learn how long the chooser has had
    // to catch up.
    auto typed = std::make_shared<QElapsedTimer>();
    return {
        {"file chooser " + file,
         [] { return dynamic_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
         [&path, file, shot, typed] {
             QWidget& chooser = *QApplication::activeModalWidget();
             // This is the object name that Qt gives the field in its own file dialog. A chooser
             // drawn by the desktop has no such child, and the step then fails.
             auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
             if (name == nullptr) {
                 path.Fail("no file name field");
                 return;
             }
             name->clear();
             QTest::keyClicks(name, QString::fromStdString(file));
             path.Shot(chooser, shot.c_str());
             typed->start();
         }},
        // A save chooser's button reads Open while the name typed so far names a folder, and
        // takes its caption back once the chooser has caught up with the whole name. Now and
        // then (about one walk in three on a busy machine) it keeps Open with the whole file
        // name typed; the last letter typed again makes it look at the name once more.
        {"chooser's " + button.toStdString(),
         [typed, button] {
             auto* chooser = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
             // Half a second is left after typing before the button is looked at, since its
             // caption may still be about to change. An invalid clock means nothing has been typed
             // yet.
             if (!typed->isValid() || typed->elapsed() <= 500 || chooser == nullptr) {
                 return false;
             }
             if (ButtonCaptioned(*chooser, button) != nullptr) {
                 return true;
             }
             auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
             if (name != nullptr && !name->text().isEmpty() && typed->elapsed() > 2000) {
                 const QString last = name->text().right(1);
                 // Moves the cursor to the end without selecting, so Backspace removes one letter
                 // only. For "a.qmk" the k goes and is typed again. Restarting the clock then
                 // gives the chooser another two seconds before the next try; the path's own time
                 // limit ends the tries.
                 name->end(false);
                 QTest::keyClick(name, Qt::Key_Backspace);
                 QTest::keyClicks(name, last);
                 typed->start();
             }
             return false;
         },
         [&path, button] {
             auto* chooser = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
             QLineEdit* name =
                 chooser != nullptr ? chooser->findChild<QLineEdit*>("fileNameEdit") : nullptr;
             // The list of suggested names is a popup over the dialog, and an open popup would
             // take the mouse click meant for the button.
             if (name != nullptr && name->completer() != nullptr &&
                 name->completer()->popup() != nullptr) {
                 name->completer()->popup()->hide();
             }
             QAbstractButton* accept =
                 chooser != nullptr ? ButtonCaptioned(*chooser, button) : nullptr;
             if (accept == nullptr) {
                 path.Fail("no button " + button.toStdString());
                 return;
             }
             QTest::mouseClick(accept, Qt::LeftButton);
         }}};
}

namespace {

// Null before the program exists. The steps below call it afresh each time instead of keeping a
// pointer to a window that may come and go.
DesignBrowserFrame* DesignFrame() {
    return App() != nullptr ? App()->GetDesignBrowserFrame() : nullptr;
}

// The radio button is found by its object name, which is the number of its control written as
// text. Both controls are looked up before either is clicked, so a failure leaves the dialog as it
// was.
PathStep StartupNewBookStep(PersonPath& path, const std::string& prefix) {
    return {"start-up dialog",
            [] {
                return dynamic_cast<UI_StartupDialog*>(QApplication::activeModalWidget()) !=
                       nullptr;
            },
            [&path, prefix] {
                QWidget& dialog = *QApplication::activeModalWidget();
                path.Shot(dialog, (prefix + "-startup").c_str());
                auto* newBook = dialog.findChild<QRadioButton*>(
                    QString::number(UI_StartupDialog::kFirstChoiceControl));
                QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
                if (newBook == nullptr || ok == nullptr) {
                    path.Fail("no new-book choice or OK button");
                    return;
                }
                QTest::mouseClick(newBook, Qt::LeftButton);
                QTest::mouseClick(ok, Qt::LeftButton);
            }};
}

// Waits until the browser shows at least one thumbnail, not merely until its window is visible. If
// there is no tab bar the loop does not run at all, and the step fails the same way as for a tab
// that is not found.
PathStep DesignTabStep(PersonPath& path, const std::string& designTab) {
    return {"design browser",
            [] {
                DesignBrowserFrame* frame = DesignFrame();
                return frame != nullptr && frame->Window()->isVisible() &&
                       App()->GetDesignBrowser()->GetItemList()->GetThumbnailView()->GetCount() > 0;
            },
            [&path, designTab] {
                auto* tabs = DesignFrame()->Window()->findChild<QTabBar*>();
                for (int tab = 0; tabs != nullptr && tab < tabs->count(); ++tab) {
                    if (tabs->tabText(tab).remove('&').toStdString() == designTab) {
                        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
                        return;
                    }
                }
                path.Fail("no tab " + designTab);
            }};
}

// Waits until the caption of the current design contains the tab's name, which shows that the list
// has followed the click on the tab. For a tab "Cards" a current design "Cards 3" will do, while a
// design left from the tab before keeps the step waiting.
PathStep DesignChosenStep(PersonPath& path, const std::string& designTab,
                          const std::string& prefix) {
    return {"design chosen",
            [designTab] {
                ThumbnailView& designs =
                    *App()->GetDesignBrowser()->GetItemList()->GetThumbnailView();
                std::string design;
                return designs.GetCount() > 0 && designs.GetCaption(designs.GetCurrent(), design) &&
                       design.find(designTab) != std::string::npos;
            },
            [&path, prefix] {
                QWidget& window = *DesignFrame()->Window();
                path.Shot(window, (prefix + "-designs").c_str());
                QAbstractButton* ok = ButtonCaptioned(window, "OK");
                if (ok == nullptr) {
                    path.Fail("no OK button");
                    return;
                }
                QTest::mouseClick(ok, Qt::LeftButton);
            }};
}

// Readiness is tested from the outside in, application, frame, window and then view, because each
// one is reached through the one before. The view must also have a page and no longer be marked
// for drawing.
PathStep PagesDrawnStep(PersonPath& path, const std::string& prefix) {
    return {"pages drawn",
            [] {
                if (App() == nullptr || App()->IsStartupPending() ||
                    App()->MainFrame() == nullptr || !App()->MainWindow()->isVisible()) {
                    return false;
                }
                UI_PageView* view = App()->MainFrame()->PageView(0);
                return view != nullptr && view->HasPage() && !view->IsMarked();
            },
            [&path, prefix] {
                QWidget& window = *App()->MainWindow();
                // A fixed size gives screenshots that can be compared between runs. The ink is
                // measured after it, so the page has to be drawn at the new size.
                window.resize(1000, 760);
                if (PageInkOnScreen(*App()->MainFrame()->PageView(0), window) <= kPageInk) {
                    path.Fail("the first page is not drawn");
                }
                path.Shot(window, (prefix + "-pages").c_str());
            }};
}

} // namespace

// The steps depend on this order, as each waits for the window that the one before it opens. The
// prefix names the screenshots: "a" gives "a-startup", "a-designs" and "a-pages".
std::vector<PathStep> NewBookFromDesignSteps(PersonPath& path, const std::string& designTab,
                                             const std::string& prefix) {
    return {StartupNewBookStep(path, prefix), DesignTabStep(path, designTab),
            DesignChosenStep(path, designTab, prefix), PagesDrawnStep(path, prefix)};
}

// Counts the pixels that differ in any way, however slightly. With 500 different pixels in a
// picture of 100 by 50 the result is 0.1. Pictures of different size, or null ones, give 0.0, so a
// result of zero can also mean that there was nothing to compare.
double ChangedShare(const QImage& before, const QImage& after) {
    if (before.size() != after.size() || before.isNull()) {
        return 0.0;
    }
    int64_t changed = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (static_cast<double>(before.width()) * before.height());
}

// The area is first cut to the image, and the share is taken of what remains. A 20 by 20 area
// starting at (90, 90) in a 100 by 100 image leaves 10 by 10, so 25 matching pixels give 0.25.
double ColourShare(const QImage& image, const QRect& area, bool (*of)(const QColor&)) {
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty()) {
        return 0.0;
    }
    int found = 0;
    // QRect's bottom and right are the last row and column inside it, hence the "<=" in both
    // loops.
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            found += of(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return static_cast<double>(found) / (inside.width() * inside.height());
}

// The limits leave room for small shifts in colour but keep out mixtures: (230, 40, 40) passes,
// while (255, 128, 128), red half blended with white, does not.
bool IsRed(const QColor& colour) {
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

bool IsBlue(const QColor& colour) {
    return colour.blue() > 200 && colour.red() < 60 && colour.green() < 60;
}

// Written as BMP whatever the file's extension says. The plain fill makes the picture easy to find
// again on the screen with ColourShare and IsRed or IsBlue.
bool WriteColourPicture(const std::string& file, Qt::GlobalColor colour) {
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(QString::fromStdString(file), "BMP");
}

// Returns as soon as the process has been started; the drag itself goes on in the other program
// while this one keeps handling events. That is needed, as this program has to answer the drop.
void StartOtherProgramDrag(QProcess& source, const QPoint& target, const std::string& file) {
    source.start(QM_DRAG_SOURCE, {QString::number(target.x()), QString::number(target.y()),
                                  QString::fromStdString(file)});
}

// The target is a function and not a point, so it is worked out when the drag begins, after
// windows have been placed and moved. The process is held by reference and must outlive the steps.
std::vector<PathStep> OtherProgramDropSteps(PersonPath& path, QProcess& source,
                                            std::function<bool()> ready,
                                            std::function<QPoint()> target,
                                            const std::string& file) {
    return {
        {"dragged in from another program", std::move(ready),
         [&source, target = std::move(target), file] {
             StartOtherProgramDrag(source, target(), file);
         }},
        {"drop answered", [&source] { return source.state() == QProcess::NotRunning; },
         [&path, &source] {
             // The output is read once the process has ended, so it is complete, and it goes into
             // the failure text along with the error output.
             const std::string answer = source.readAllStandardOutput().toStdString();
             if (source.exitStatus() != QProcess::NormalExit || source.exitCode() != 0) {
                 path.Fail("the drop was not taken: " + answer +
                           source.readAllStandardError().toStdString());
             }
         }},
    };
}

QRectF ItemBounds(const PageItemInterface& item) {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    item.GetBoundsXYWH(x, y, width, height);
    return QRectF(x, y, width, height);
}

// Pages count from 1 here and from 0 in the tabs, so page 3 is looked for as tab.page 2. A tab
// reaching from 40 to 60 gives the centre 50. Tabs that are not shown are skipped, and the result
// is then empty.
std::optional<QPoint> PageTabCentre(const UI_PageTabList& strip, int32_t page) {
    for (const WU_ImageTab& tab : strip.Model().Tabs()) {
        if (tab.shown && tab.page == page - 1) {
            return QPoint((tab.rect.left + tab.rect.right) / 2,
                          (tab.rect.top + tab.rect.bottom) / 2);
        }
    }
    return std::nullopt;
}

// The page count is stored when the first step acts, not when the list is built, because the
// document may not be open yet at that time. Both pagesBefore and the text behind shot are kept by
// address, so they must stay alive until the steps have run.
std::vector<PathStep> InsertSectionSteps(PersonPath& path, const char* shot, int32_t& pagesBefore) {
    std::vector<PathStep> steps;
    steps.push_back(
        {"before inserting", [] { return true; },
         [&pagesBefore] { pagesBefore = App()->MainFrame()->Document()->GetPageCount(); }});
    for (PathStep& step : MenuCommandSteps(path, Qt::Key_P, "Insert Section Here")) {
        steps.push_back(std::move(step));
    }
    steps.push_back({"section list",
                     [] {
                         return dynamic_cast<UT_ComboInputDialog*>(
                                    QApplication::activeModalWidget()) != nullptr;
                     },
                     [&path, shot] {
                         auto& dialog =
                             *static_cast<UT_ComboInputDialog*>(QApplication::activeModalWidget());
                         QListWidget& sections = dialog.List();
                         if (sections.count() == 0) {
                             path.Fail("no section to insert");
                             dialog.reject();
                             return;
                         }
                         // The item's rectangle is in the coordinates of the list's viewport, so
                         // the click has to go to the viewport and not to the list widget.
                         QTest::mouseClick(sections.viewport(), Qt::LeftButton, {},
                                           sections.visualItemRect(sections.item(0)).center());
                         path.Shot(dialog, shot);
                         QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
                         if (ok == nullptr) {
                             path.Fail("no OK button");
                             dialog.close();
                             return;
                         }
                         QTest::mouseClick(ok, Qt::LeftButton);
                     }});
    steps.push_back({"section inserted",
                     [&pagesBefore] {
                         return QApplication::activeModalWidget() == nullptr &&
                                App()->MainFrame()->Document()->GetPageCount() > pagesBefore;
                     },
                     [] { App()->MainWindow()->activateWindow(); }}); // as after the question
    return steps;
}

// The points are in viewport coordinates. The drag passes through the middle, so the view sees two
// moves between press and release. The result is the box the view has selected afterwards, which
// the caller has to check.
UI_PageItemBox* DrawFrameWithMouse(UI_PageView& view, QPoint from, QPoint to) {
    QWidget* viewport = view.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    return view.GetSelectedBox();
}

// The sides are given in tenths of the viewport: in one 800 wide, left 2 and right 5 draw from 160
// to 400. The tool must have been chosen already, as only the mouse is used here.
UI_PageItemBox* DrawFrameWithTool(UI_PageView& view, int left, int top, int right, int bottom) {
    const QSize size = view.viewport()->size();
    return DrawFrameWithMouse(view, QPoint(size.width() * left / 10, size.height() * top / 10),
                              QPoint(size.width() * right / 10, size.height() * bottom / 10));
}

// The string before is read, and chosen is written, through references while the steps run. Both
// must therefore outlive the path's walk, and before may still be filled in by an earlier step.
std::vector<PathStep> PickOtherColourSchemeSteps(PersonPath& path, const std::string& before,
                                                 std::string& chosen, const std::string& shot) {
    const auto selected = [] {
        std::string name;
        (void)static_cast<PaletteItemList*>(App()->Browsers()->Colours()->GetItemList())
            ->GetSelectedName(name);
        return name;
    };
    std::vector<PathStep> steps = MenuCommandSteps(path, Qt::Key_B, "Colour Schemes");
    steps.push_back({"colour schemes shown",
                     [] {
                         QWidget* window =
                             App()->Browsers()->FrameWindow(UI_MainViewBrowsers::kColour);
                         return window != nullptr && window->isVisible();
                     },
                     [&path] {
                         BrowserFrame& frame =
                             *App()->Browsers()->Frame(UI_MainViewBrowsers::kColour);
                         ThumbnailView& schemes =
                             *App()->Browsers()->Colours()->GetItemList()->GetThumbnailView();
                         // The first scheme that is not the book's, picked by its cell.
                         const int32_t pick = schemes.GetCurrent() == 0 ? 1 : 0;
                         BrowserPaintView* cell = frame.ItemView()->Grid()->CellAt(pick);
                         if (cell == nullptr || !cell->Widget()->isVisible()) {
                             path.Fail("no cell for scheme " + std::to_string(pick));
                             return;
                         }
                         // Only clicks the cell; the next step waits until the selected name is
                         // there and differs from the book's, so OK is not pressed too early.
                         QTest::mouseClick(cell->Widget(), Qt::LeftButton);
                     }});
    steps.push_back({"other scheme picked",
                     [selected, &before] {
                         const std::string picked = selected();
                         return !picked.empty() && picked != before;
                     },
                     [&path, &chosen, selected, shot] {
                         chosen = selected();
                         QWidget& window =
                             *App()->Browsers()->Frame(UI_MainViewBrowsers::kColour)->Window();
                         path.Shot(window, shot.c_str());
                         QAbstractButton* ok = ButtonCaptioned(window, "OK");
                         if (ok == nullptr) {
                             path.Fail("no OK button");
                             return;
                         }
                         QTest::mouseClick(ok, Qt::LeftButton);
                     }});
    return steps;
}

bool DropFileOnView(UI_PageView& view, const QPoint& point, const std::string& file) {
    return DropFileOn(*view.viewport(), point, file);
}

// Plays the drag by sending the enter, move and drop events straight to the widget. The move
// decides whether a drop would be allowed at this point, so a refusal there returns false without
// dropping. Of the three actions on offer the widget has to settle on copying, since a move would
// tell the source to give up its file.
bool DropFileOn(QWidget& widget, const QPoint& point, const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QWidget* target = &widget;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(point), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

QWidget* TextBrowserWindow() {
    return App() != nullptr && App()->Browsers() != nullptr
               ? App()->Browsers()->FrameWindow(UI_MainViewBrowsers::kText)
               : nullptr;
}

// Unlike the lookups beside it, this one also asks that the window be visible, so an editor in a
// hidden window counts as none.
QTextEdit* TextBrowserEditor() {
    QWidget* window = TextBrowserWindow();
    return window != nullptr && window->isVisible() ? window->findChild<QTextEdit*>() : nullptr;
}

QComboBox* TextBrowserStyles() {
    QWidget* window = TextBrowserWindow();
    return window != nullptr ? window->findChild<QComboBox*>() : nullptr;
}

// The wanted style is held by reference and must outlive the steps, while the screenshot's name is
// copied. A style missing from the box is reported before the list is opened.
std::vector<PathStep> ChooseParagraphStyleSteps(PersonPath& path, const std::string& wanted,
                                                const std::string& shot) {
    auto opened = std::make_shared<QElapsedTimer>();
    return {
        {"style list opened", [] { return TextBrowserStyles() != nullptr; },
         [&path, &wanted, opened] {
             QComboBox& styles = *TextBrowserStyles();
             if (styles.findText(QString::fromStdString(wanted)) < 0) {
                 path.Fail("no style " + wanted + " in the list");
                 return;
             }
             QTest::mouseClick(&styles, Qt::LeftButton);
             opened->start();
         }},
        {"style chosen",
         [opened] {
             QComboBox* styles = TextBrowserStyles();
             // The second click must not follow the first so closely that Qt takes the two for one
             // double click. With an interval of 400 ms the step waits more than 800 ms.
             return styles != nullptr && styles->view()->isVisible() &&
                    opened->elapsed() > 2 * QApplication::doubleClickInterval();
         },
         [&path, &wanted, shot] {
             QComboBox& styles = *TextBrowserStyles();
             QAbstractItemView& list = *styles.view();
             const int row = styles.findText(QString::fromStdString(wanted));
             const QRect item = list.visualRect(styles.model()->index(row, 0));
             path.Shot(*list.window(), shot.c_str());
             QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, item.center());
         }},
    };
}

// Accepts whatever modal window is up and relies on its "No" button. If there is none, the window
// is closed so that the action which opened it can return.
PathStep LeaveWithoutSavingStep(PersonPath& path) {
    return {"leave without saving", [] { return QApplication::activeModalWidget() != nullptr; },
            [&path] {
                QAbstractButton* no = ButtonCaptioned(*QApplication::activeModalWidget(), "No");
                if (no == nullptr) {
                    path.Fail("no No on the save question");
                    QApplication::activeModalWidget()->close();
                    return;
                }
                QTest::mouseClick(no, Qt::LeftButton);
            }};
}

UI_PageView* MainPageView() {
    return App() != nullptr && App()->MainFrame() != nullptr ? App()->MainFrame()->PageView(0)
                                                             : nullptr;
}

// Goes through the view's boxes in the iterator's order and stops at the first of the image kind,
// so with several pictures the result depends on that order.
UI_ImageFrameBox* FirstImageFrame(UI_PageView& view) {
    UI_BoxIterator walk(view.BoxList(), UI_BoxFilterAllGroups);
    while (UI_PageItemBox* box = walk.Next()) {
        if (auto* frame = dynamic_cast<UI_ImageFrameBox*>(box)) {
            return frame;
        }
    }
    return nullptr;
}

// QRect takes a width and a height, not the far edges. Edges 10 and 110 become a width of 100.
QRect FrameArea(UI_PageView& view, UI_PageItemBox& box) {
    const UT_IntRect device = view.DeviceRectOf(box);
    return QRect(device.left, device.top, device.right - device.left, device.bottom - device.top);
}

QImage FirstImageFrameOnScreen() {
    UI_PageView* view = MainPageView();
    UI_ImageFrameBox* frame = view != nullptr ? FirstImageFrame(*view) : nullptr;
    QWidget* window = App() != nullptr ? App()->MainWindow() : nullptr;
    // A frame can only have come from a view, so testing the frame covers the view as well before
    // it is used. The null image returned here counts as unchanged in ChangedShare.
    if (frame == nullptr || window == nullptr || view->IsMarked() || window->screen() == nullptr) {
        return {};
    }
    // The area is moved from viewport to window coordinates and then drawn in by two pixels on
    // each side, so that the frame's edge stays out of the picture. A frame of 100 by 80 gives 96
    // by 76.
    const QRect area = FrameArea(*view, *frame)
                           .translated(view->viewport()->mapTo(window, QPoint(0, 0)))
                           .adjusted(2, 2, -2, -2);
    return window->screen()->grabWindow(window->winId()).toImage().copy(area);
}

// Pressing on a frame can start a drag that runs its own event loop and waits for the button to
// come up. The release belonging to the click is sent only after the press returns, so it would
// never come. This timer still fires inside that loop and lets go of the button; without a drag it
// does nothing.
void ClickOnFrame(UI_PageView& view, const QPoint& point, FrameClick click,
                  Qt::KeyboardModifiers keys) {
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (UI_DataSource::IsDragging()) {
            QTest::mouseRelease(view.viewport(), Qt::LeftButton, keys, point);
        }
    });
    release.start(100);
    if (click == FrameClick::Double) {
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, keys, point);
    } else {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, keys, point);
    }
}

// Blocks until the program ends and returns its exit code, which GiveUp makes 1.
int RunProgramWalking(PersonPath& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"quillmark"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        // The pointers lead into the strings in words, so that vector must not change after this
        // and has to live until Run returns. For one argument "a.qmk", argc is 2 and argv holds
        // "quillmark", "a.qmk" and the closing null that C programs expect.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    return quillmark_program::Run(argc, argv.data(), [&path] { path.Start(); });
}

FreshUser::FreshUser() {
    // Qt wants the runtime folder the user's own alone.
    fs::permissions(home_.Folder("runtime"), fs::perms::owner_all);
    // These point each of the user's folders into the private home, so settings and caches of
    // whoever runs the tests are neither read nor changed. The bus address names a socket below
    // the same home, which keeps the program off the real session bus.
    environment_ = {
        {"QM_SCREEN_COPY", "1"},
        {"HOME", home_.Folder("home")},
        {"XDG_DATA_HOME", home_.Folder("data")},
        {"XDG_CONFIG_HOME", home_.Folder("config")},
        {"XDG_CACHE_HOME", home_.Folder("cache")},
        {"XDG_RUNTIME_DIR", home_.Folder("runtime")},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home_.Folder("no-bus") + "/socket"}};
}

std::string FreshUser::Folder(const std::string& name) {
    return home_.Folder(name);
}

// Opened as binary so the bytes land unchanged. A failed write marks the test as failed but does
// not stop it, and the path is returned all the same.
std::string FreshUser::WriteFile(const std::string& folder, const std::string& name,
                                 std::string_view bytes) {
    const std::string path = Folder(folder) + "/" + name;
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    EXPECT_TRUE(out.good()) << path;
    return path;
}

// Starts the test binary that is running now once more, found through Linux's /proc, with the
// filter narrowed to one test. That test learns from InStage which part it has to play. The
// environment is copied first, so the stage does not stay behind for the next run. A skipped run
// is not counted as passed.
FreshUser::StageRun FreshUser::RunStage(const std::string& test, const std::string& stage) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    std::map<std::string, std::string> environment = environment_;
    environment[kStageVariable] = stage;
    const screen_testing::ScreenRun run =
        screen_testing::RunUnderXvfb({self.string(), "--gtest_filter=" + test}, environment);
    return {run.skipped, !run.skipped && run.exitCode == 0, stage + ": " + run.message};
}

std::string WriteStoryBook(FreshUser& user, const std::string& name, int32_t pages) {
    const std::string picture = user.Folder("data/quillmark/pictures") + "/picture.bmp";
    // The picture is made once for a user and then shared by all books written for that user.
    if (!fs::exists(picture)) {
        page_testing::WritePicture(picture, 64, 48);
    }
    const std::string book = user.Folder("books") + "/" + name + ".qmk";
    print_testing::StoryBook made = print_testing::MakeStoryBook(pages, picture);
    StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
    // The && keeps the order: the commit happens only after the storage has opened and the book
    // has been saved into it.
    EXPECT_TRUE(root.IsOk() &&
                made.book->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                root.Commit().IsOk())
        << book;
    return book;
}

// For a message that may or may not come. Either a message box or done() ends the wait; if it was
// done() and no box is up, the action has nothing to do.
PathStep AnswerMessageIfAnyStep(PersonPath& path, std::function<bool()> done) {
    return {"message answered, if any",
            [done] {
                return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr ||
                       done();
            },
            [&path] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) {
                    return;
                }
                QAbstractButton* ok = ButtonCaptioned(*box, "OK");
                if (ok == nullptr) {
                    path.Fail("a message without OK: " + box->text().toStdString());
                    box->close();
                    return;
                }
                QTest::mouseClick(ok, Qt::LeftButton);
            }};
}

// The optional before runs while the dialog is open and ahead of the screenshot, so a test can
// look at or change things at that moment. An empty function is skipped.
PathStep StartupCancelStep(PersonPath& path, const std::string& shot,
                           std::function<void()> before) {
    const auto dialog = [] {
        return dynamic_cast<UI_StartupDialog*>(QApplication::activeModalWidget());
    };
    return {"start-up dialog, Cancel", [dialog] { return dialog() != nullptr; },
            [&path, shot, before, dialog] {
                if (before) {
                    before();
                }
                QWidget& shown = *dialog();
                path.Shot(shown, shot.c_str());
                QAbstractButton* cancel = ButtonCaptioned(shown, "Cancel");
                if (cancel == nullptr) {
                    path.Fail("no Cancel in the start-up dialog");
                    shown.close();
                    return;
                }
                QTest::mouseClick(cancel, Qt::LeftButton);
            }};
}

PathStep AnswerMessageStep(PersonPath& path, const std::string& name, std::vector<QString> expected,
                           const QString& button, const std::string& shot) {
    return {name,
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
            [&path, expected, button, shot] {
                QMessageBox& box = *qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!shot.empty()) {
                    path.Shot(box, shot.c_str());
                }
                for (const QString& part : expected) {
                    if (!box.text().contains(part)) {
                        // Does not return, because the box still has to be answered for the
                        // program to go on. If several parts are missing, Fail keeps the first
                        // report, which holds the full text anyway.
                        path.Fail("the message reads: " + box.text().toStdString());
                    }
                }
                QAbstractButton* answer = ButtonCaptioned(box, button);
                if (answer == nullptr) {
                    path.Fail("no " + button.toStdString() + " in the message");
                    box.close();
                    return;
                }
                QTest::mouseClick(answer, Qt::LeftButton);
            }};
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string FileBytes(const std::string& file) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

// Empty in the process that starts the stages, and the stage's name in the one RunStage started. A
// test can branch on this to decide whether to start stages or to play one.
std::string InStage() {
    const char* stage = std::getenv(kStageVariable);
    return screen_testing::InScreenCopy() && stage != nullptr ? stage : "";
}

// An unset variable and an empty one both come back as an empty string, which also avoids building
// a string from a null pointer.
std::string StageValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace person_path
