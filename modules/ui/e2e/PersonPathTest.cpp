// A person's first steps in the program, in the real program's run on a fresh user's folders:
// the start-up dialog's new book, a design picked in the design browser, the book's pages drawn,
// the book saved to a file and the program quit; then the program started again with that book
// named, its page drawn, and File Exit. Each step is driven from a timer inside the
// program's own event loops (the start-up dialog and the file chooser are modal) and keeps a
// screenshot, e2e-<step>.png, for a person to look at.

#include "QuillmarkProgram.h"

#include "ui/UI_BookDoc.h"
#include "ui/UI_MainFrame.h"
#include "ui/UI_PageView.h"
#include "ui/UI_StartupDialog.h"
#include "ui/UI_WinApp.h"

#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/StructuredStorage.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "dbr/DesignBrowser.h"
#include "dbr/DesignBrowserFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The share of the page view's pixels a sample design's first page inks, at the least.
constexpr double kPageInk = 0.01;

// The fraction of a page view's pixels that are ink: neither the paper's white nor the desk
// around the page (the colour of the view's corner).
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
    const int64_t all = int64_t{picture.width()} * picture.height();
    return all > 0 ? static_cast<double>(ink) / static_cast<double>(all) : 0.0;
}

// A button of the window as a person finds it: by its caption, without its shortcut mark.
QAbstractButton* ButtonCaptioned(QWidget& window, const QString& caption) {
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text().remove('&') == caption) {
            return button;
        }
    }
    return nullptr;
}

// One step of the path: when `ready` answers true, `act` runs once; a step whose `ready` never
// comes within its time fails the path with its name.
struct PathStep {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Walks the steps from a timer of the program's event loop. What went wrong is kept for the test
// to report after the run, as the program's run owns the loop.
class PersonPath {
public:
    explicit PersonPath(std::vector<PathStep> steps) : steps_(std::move(steps)) {}

    void Start() {
        timer_ = new QTimer(qApp);
        QObject::connect(timer_, &QTimer::timeout, [this] { Tick(); });
        timer_->start(50);
        waited_.start();
    }

    size_t StepsDone() const { return next_; }
    const std::string& Failure() const { return failure_; }
    // Keeps a screenshot of the window for a person to look at.
    void Shot(QWidget& window, const char* name) {
        if (screen_testing::SaveWindow(window, name).empty()) {
            Fail(std::string("no screenshot ") + name);
        }
    }
    void Fail(const std::string& why) {
        if (failure_.empty()) {
            failure_ = steps_[std::min(current_, steps_.size() - 1)].name + ": " + why;
        }
    }

private:
    // The windows a person answers: the modal dialog and the open menu.
    struct Answering {
        QWidget* modal = nullptr;
        QWidget* popup = nullptr;
        bool operator==(const Answering&) const = default;
    };
    static Answering NowAnswering() {
        return {QApplication::activeModalWidget(), QApplication::activePopupWidget()};
    }

    void Tick() {
        if (next_ >= steps_.size()) {
            return;
        }
        // While a step acts (a screenshot or a wait lets this timer run), the next step waits,
        // unless the action has opened a dialog or menu that the next step answers.
        if (!acting_.empty() && acting_.back() == NowAnswering()) {
            return;
        }
        if (!failure_.empty() || waited_.elapsed() > kStepMilliseconds) {
            current_ = next_;
            Fail("not ready in time");
            // The program is left as a person would leave it: every window closed.
            timer_->stop();
            QApplication::closeAllWindows();
            QApplication::exit(1);
            return;
        }
        if (!steps_[next_].ready()) {
            return;
        }
        // The step acts from a timer of its own: Qt never runs a timer again inside its own
        // handler, and a modal dialog the action opens needs this one to answer it.
        current_ = next_++;
        QTimer::singleShot(0, timer_, [this, step = current_] {
            acting_.push_back(NowAnswering());
            steps_[step].act();
            acting_.pop_back();
            waited_.start();
        });
    }

    static constexpr int kStepMilliseconds = 20000;
    std::vector<PathStep> steps_;
    size_t next_ = 0;
    size_t current_ = 0;
    std::vector<Answering> acting_;
    std::string failure_;
    QTimer* timer_ = nullptr;
    QElapsedTimer waited_;
};

// The page view's ink as the screen shows it, once its render has come (the render after a
// resize may take a while on a loaded machine).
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

// Opens the File menu with its key, as a person does; the next step acts on the menu.
PathStep FileMenuStep() {
    return {
        "file menu",
        [] {
            UI_WinApp* app = UI_WinApp::Current();
            return app != nullptr && app->MainWindow()->isActiveWindow();
        },
        [] { QTest::keyClick(UI_WinApp::Current()->MainWindow(), Qt::Key_F, Qt::AltModifier); }};
}

// Clicks the entry of the open menu whose caption starts with `caption`; false when none.
bool ClickMenuEntry(QMenu& menu, const QString& caption) {
    for (QAction* action : menu.actions()) {
        if (action->isEnabled() && action->text().remove('&').startsWith(caption)) {
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            return true;
        }
    }
    return false;
}

QMenu* OpenMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

fs::path ThisProgram() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

constexpr const char* kBookVariable = "QM_E2E_BOOK";
// The sample content's tab of newsletters; its first design is the one a person takes.
constexpr const char* kDesignTab = "Newsletter";

// Runs the program as "quillmark <arguments>" with `path` walked in its event loops; the exit
// code.
int RunProgramWalking(PersonPath& path, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"quillmark"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    return quillmark_program::Run(argc, argv.data(), [&path] { path.Start(); });
}

// The first run: a new book from a design, its pages drawn, saved as `book`, the program quit.
void WalkNewBook(const std::string& book) {
    const auto app = [] { return UI_WinApp::Current(); };
    const auto designFrame = [&]() -> DesignBrowserFrame* {
        return app() != nullptr ? app()->GetDesignBrowserFrame() : nullptr;
    };
    std::string design;
    uint32_t pagesShown = 0;
    std::string designFile;
    std::error_code designTime;
    fs::file_time_type designWritten;
    double ink = 0.0;
    PersonPath* walking = nullptr;
    const auto shot = [&](QWidget& window, const char* name) { walking->Shot(window, name); };

    PersonPath path({
        {"start-up dialog",
         [] {
             return dynamic_cast<UI_StartupDialog*>(QApplication::activeModalWidget()) != nullptr;
         },
         [&] {
             QWidget& dialog = *QApplication::activeModalWidget();
             shot(dialog, "e2e-1-startup");
             auto* newBook = dialog.findChild<QRadioButton*>(
                 QString::number(UI_StartupDialog::kFirstChoiceControl));
             QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
             if (newBook == nullptr || ok == nullptr) {
                 walking->Fail("no new-book choice or OK button");
                 return;
             }
             QTest::mouseClick(newBook, Qt::LeftButton);
             QTest::mouseClick(ok, Qt::LeftButton);
         }},
        {"design browser",
         [&] {
             DesignBrowserFrame* frame = designFrame();
             return frame != nullptr && frame->Window()->isVisible() &&
                    app()->GetDesignBrowser()->GetItemList()->GetThumbnailView()->GetCount() > 0;
         },
         [&] {
             auto* tabs = designFrame()->Window()->findChild<QTabBar*>();
             for (int tab = 0; tabs != nullptr && tab < tabs->count(); ++tab) {
                 if (tabs->tabText(tab).remove('&') == kDesignTab) {
                     QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
                     return;
                 }
             }
             walking->Fail("no tab " + std::string(kDesignTab));
         }},
        {"design chosen",
         [&] {
             ThumbnailView& designs = *app()->GetDesignBrowser()->GetItemList()->GetThumbnailView();
             return designs.GetCount() > 0 && designs.GetCaption(designs.GetCurrent(), design) &&
                    design.find(kDesignTab) != std::string::npos;
         },
         [&] {
             QWidget& window = *designFrame()->Window();
             shot(window, "e2e-2-designs");
             QAbstractButton* ok = ButtonCaptioned(window, "OK");
             if (ok == nullptr) {
                 walking->Fail("no OK button");
                 return;
             }
             QTest::mouseClick(ok, Qt::LeftButton);
         }},
        {"pages drawn",
         [&] {
             if (app() == nullptr || app()->IsStartupPending() || app()->MainFrame() == nullptr ||
                 !app()->MainWindow()->isVisible()) {
                 return false;
             }
             UI_PageView* view = app()->MainFrame()->PageView(0);
             return view != nullptr && view->HasPage() && !view->IsMarked();
         },
         [&] {
             app()->MainWindow()->resize(1000, 760);
             UI_PageView& view = *app()->MainFrame()->PageView(0);
             pagesShown = app()->Book()->GetPageCount();
             designFile = app()->BookPath();
             designWritten = fs::last_write_time(designFile, designTime);
             QWidget& window = *app()->MainWindow();
             ink = PageInkOnScreen(view, window);
             shot(window, "e2e-3-pages");
         }},
        // A new book from a design is not modified yet, so Save is off: Save As from the File
        // menu, as a person would.
        FileMenuStep(),
        {"save as", [] { return OpenMenu() != nullptr; },
         [&] {
             shot(*OpenMenu(), "e2e-4-file-menu");
             if (!ClickMenuEntry(*OpenMenu(), "Save As")) {
                 walking->Fail("no Save As in the File menu");
             }
         }},
        {"file chooser",
         [] { return dynamic_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
         [&] {
             QWidget& chooser = *QApplication::activeModalWidget();
             auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
             if (name == nullptr) {
                 walking->Fail("no file name field");
                 return;
             }
             name->clear();
             QTest::keyClicks(name, QString::fromStdString(book));
             shot(chooser, "e2e-5-save-as");
             QTest::keyClick(name, Qt::Key_Return);
         }},
        {"saved", [&] { return fs::exists(book) && app()->BookPath() == book; },
         [&] {
             shot(*app()->MainWindow(), "e2e-6-saved");
             app()->MainWindow()->close();
         }},
    });
    walking = &path;

    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), 8u);
    EXPECT_EQ(code, 0);
    EXPECT_GT(pagesShown, 0u) << design;
    EXPECT_GT(ink, kPageInk) << design;
    // The design the book was made from is left as it was: the book went to its own file.
    std::error_code after;
    EXPECT_EQ(fs::last_write_time(designFile, after), designWritten) << designFile;
    // The saved book opens again, with the pages the person saw.
    RegisterBookKinds();
    BookWorkspace saved;
    StructuredStorage root{FileName(book), StorageModeRead};
    ASSERT_TRUE(root.IsOk()) << book;
    ASSERT_TRUE(saved.LoadFromStorage(root, BookWorkspace::kStorageName).IsOk());
    EXPECT_EQ(saved.GetPageCount(), pagesShown);
}

// The second run: the program started with the saved book named shows its pages, and File Exit
// ends it.
void WalkSavedBook(const std::string& book) {
    const auto app = [] { return UI_WinApp::Current(); };
    uint32_t pagesShown = 0;
    double ink = 0.0;
    PersonPath* walking = nullptr;
    PersonPath path({
        {"saved book shown",
         [&] {
             return app() != nullptr && app()->BookPath() == book &&
                    app()->MainFrame() != nullptr && app()->MainWindow()->isVisible() &&
                    app()->MainFrame()->PageView(0) != nullptr &&
                    app()->MainFrame()->PageView(0)->HasPage();
         },
         [&] {
             app()->MainWindow()->resize(1000, 760);
             pagesShown = app()->Book()->GetPageCount();
             ink = PageInkOnScreen(*app()->MainFrame()->PageView(0), *app()->MainWindow());
             walking->Shot(*app()->MainWindow(), "e2e-7-reopened");
         }},
        FileMenuStep(),
        {"exit", [] { return OpenMenu() != nullptr; },
         [&] {
             if (!ClickMenuEntry(*OpenMenu(), "Exit")) {
                 walking->Fail("no Exit in the File menu");
             }
         }},
    });
    walking = &path;
    const int code = RunProgramWalking(path, {book});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), 3u);
    EXPECT_EQ(code, 0);
    EXPECT_GT(pagesShown, 0u);
    EXPECT_GT(ink, kPageInk);
}

constexpr const char* kStageVariable = "QM_E2E_STAGE";

TEST(PersonPath, NewBookFromADesignIsDrawnSavedAndOpensAgain) {
    if (screen_testing::InScreenCopy()) {
        const char* book = std::getenv(kBookVariable);
        const char* stage = std::getenv(kStageVariable);
        ASSERT_TRUE(book != nullptr && stage != nullptr);
        if (std::string(stage) == "new") {
            WalkNewBook(book);
        } else {
            WalkSavedBook(book);
        }
        return;
    }
    // A fresh user: no settings, no content database, no session bus of the machine. Each run
    // is a process of its own, as a person starts the program twice.
    test_support::TempFolder home("qm-e2e-home");
    const std::string book = home.Folder("books") + "/first.qmk";
    // Qt wants the runtime folder the user's own alone.
    fs::permissions(home.Folder("runtime"), fs::perms::owner_all);
    std::map<std::string, std::string> environment = {
        {"QM_SCREEN_COPY", "1"},
        {"HOME", home.Folder("home")},
        {"XDG_DATA_HOME", home.Folder("data")},
        {"XDG_CONFIG_HOME", home.Folder("config")},
        {"XDG_CACHE_HOME", home.Folder("cache")},
        {"XDG_RUNTIME_DIR", home.Folder("runtime")},
        {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.Folder("no-bus") + "/socket"},
        {kBookVariable, book}};
    for (const char* stage : {"new", "saved"}) {
        environment[kStageVariable] = stage;
        const screen_testing::ScreenRun run = screen_testing::RunUnderXvfb(
            {ThisProgram().string(), "--gtest_filter=PersonPath.*"}, environment);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_EQ(run.exitCode, 0) << stage << ": " << run.message;
    }
}

} // namespace
