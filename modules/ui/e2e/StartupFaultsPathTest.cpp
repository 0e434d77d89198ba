// The program as a person starts it with damaged things around it, on a fresh user's folders:
// settings with the window off the screens or absurd numbers, settings too large to read, a
// damaged content database remade or kept, a data folder that cannot be used, a damaged book
// on the command line, and the desktop ending the program (SIGTERM) with and without unsaved
// changes. Each case: one message that says what is wrong (looked at in its screenshot), the
// program usable after it (a damaged book on the command line ends the start after its
// message), and nothing of the person's lost.

#include "PersonPath.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_StartupDialog.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_ImageCacheFolder.h"
#include "ui/kit/UI_MainFrameLayout.h"

#include "ScreenTesting/ScreenTesting.h"

#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "dbr/DesignBrowser.h"
#include "dbr/DesignBrowserFrame.h"
#include "widgets/UT_ComboInputDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kSuite = "StartupFaultsPath.";

std::string SettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return std::string(config != nullptr ? config : "") + "/quillmark/settings.ini";
}

std::string ContentFile() {
    return UI_UserDataFolder() + "/content.db";
}

std::string Fixture(const char* name) {
    return std::string(QM_E2E_FIXTURES) + "/" + name;
}

std::string Bytes(const std::string& file) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

// The fixture as the person's file at `to` (which the person may write).
void PutFixture(const char* fixture, const std::string& to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(Fixture(fixture), to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
}

UI_StartupDialog* StartupDialog() {
    return dynamic_cast<UI_StartupDialog*>(QApplication::activeModalWidget());
}

// Behind the start-up dialog, the main window stands wholly on a screen, at a usable size.
PathStep WindowOnScreenStep(PersonPath& path, const std::string& shot) {
    return {"main window on the screen",
            [] {
                return StartupDialog() != nullptr && App() != nullptr &&
                       App()->MainWindow()->isVisible();
            },
            [&path, shot] {
                QMainWindow& window = *App()->MainWindow();
                const QRect placed = window.geometry();
                bool onScreen = false;
                for (const QScreen* screen : QGuiApplication::screens()) {
                    onScreen = onScreen || screen->geometry().contains(placed);
                }
                if (!onScreen || placed.width() < 200 || placed.height() < 150) {
                    path.Fail("the main window stands at " + std::to_string(placed.x()) + "," +
                              std::to_string(placed.y()) + " " + std::to_string(placed.width()) +
                              "x" + std::to_string(placed.height()));
                }
                path.ShotScreen(shot);
            }};
}

// A program run in the stage: every step taken, ended with `code`.
void Walk(PersonPath& path, const std::vector<std::string>& arguments, int code = 0) {
    const int ended = RunProgramWalking(path, arguments);
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(ended, code);
}

// The stage run in a copy of the test under Xvfb, for a fresh user.
void RunInStage(const std::string& test) {
    FreshUser user;
    const FreshUser::StageRun run = user.RunStage(kSuite + test, "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

// Settings whose main window stood on a monitor no longer attached, or whose numbers are absurd
// (the whole 32-bit range, a zoom of 2147483647): the window opens on the screen, a book is
// made and the settings are saved with the window where it is now.
void WalkDamagedLayout(const char* fixture, const std::string& prefix,
                       bool searchPathsRefused = false) {
    PutFixture(fixture, SettingsFile());
    // The person's own folders, as the file names them on the person's computer.
    std::string text = Bytes(SettingsFile());
    const std::string theirs = "/home/person/.local/share/quillmark";
    for (size_t at = text.find(theirs); at != std::string::npos; at = text.find(theirs, at)) {
        text.replace(at, theirs.size(), UI_UserDataFolder());
    }
    std::ofstream(SettingsFile(), std::ios::trunc) << text;
    PersonPath path;
    if (searchPathsRefused) {
        // Their search paths ("/" and empty ones) are refused, and the person told so first.
        path.Add(
            AnswerMessageStep(path, "search paths refused",
                              {"None of the search paths", "Search Path2 \"\"", "more entries"},
                              "OK", prefix + "-search-paths"));
    }
    path.Add(WindowOnScreenStep(path, prefix + "-screen"));
    path.Add(NewBookFromDesignSteps(path, "Newsletter", prefix));
    path.Add({"zoom held to its limits", [] { return true; },
              [&path] {
                  const int32_t zoom = App()->MainFrame()->ZoomPercent();
                  if (zoom < kMinimumZoom || zoom > kMaximumZoom) {
                      path.Fail("the zoom is " + std::to_string(zoom));
                  }
              }});
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    Walk(path, {});
    const std::string saved = Bytes(SettingsFile());
    EXPECT_NE(saved.find("Main Window : Rectangle="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("2147483647, 2147483647"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("3000, 2000, 4024, 2720"), std::string::npos) << saved;
}

TEST(StartupFaultsPath, WindowOffScreen) {
    if (InStage() == "walk") {
        WalkDamagedLayout("window-off-screen.ini", "faults-offscreen");
        return;
    }
    RunInStage("WindowOffScreen");
}

TEST(StartupFaultsPath, AbsurdNumbers) {
    if (InStage() == "walk") {
        WalkDamagedLayout("absurd-numbers.ini", "faults-absurd", true);
        return;
    }
    RunInStage("AbsurdNumbers");
}

// Settings over the size the program reads: said once, kept aside as settings.ini.bad (the
// name taken by an earlier one: settings.ini.bad.2), and the program goes on with defaults and
// saves them.
TEST(StartupFaultsPath, SettingsTooLarge) {
    if (InStage() == "walk") {
        const std::string file = SettingsFile();
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file + ".bad") << "[Settings]\nHome Path=/earlier\n";
        std::string large = "[Window Layout]\nZoom Percent=77\n";
        while (large.size() <= 300 * 1024) {
            large += "; a comment the person wrote, again and again, until the file is large\n";
        }
        std::ofstream(file) << large;
        PersonPath path;
        path.Add(AnswerMessageStep(
            path, "settings reset",
            {"too large", QString::fromStdString(file), QString::fromStdString(file + ".bad.2")},
            "OK", "faults-settings-too-large"));
        path.Add(NewBookFromDesignSteps(path, "Newsletter", "faults-settings"));
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
        Walk(path, {});
        EXPECT_EQ(Bytes(file + ".bad.2"), large);
        EXPECT_EQ(Bytes(file + ".bad"), "[Settings]\nHome Path=/earlier\n");
        const std::string saved = Bytes(file);
        EXPECT_LT(saved.size(), 64u * 1024u);
        EXPECT_NE(saved.find("Main Window : Rectangle="), std::string::npos) << saved;
        return;
    }
    RunInStage("SettingsTooLarge");
}

// A content database cut short: one question naming the file; Yes keeps it as content.db.bad
// and makes the sample content again, whose designs then make a book.
TEST(StartupFaultsPath, DatabaseRemade) {
    if (InStage() == "walk") {
        const std::string database = ContentFile();
        PutFixture("truncated.db", database);
        PersonPath path;
        path.Add(AnswerMessageStep(path, "damaged database",
                                   {QString::fromStdString(database), "damaged"}, "Yes",
                                   "faults-database-question"));
        path.Add(NewBookFromDesignSteps(path, "Newsletter", "faults-database-remade"));
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
        Walk(path, {});
        EXPECT_EQ(Bytes(database + ".bad"), Bytes(Fixture("truncated.db")));
        EXPECT_GT(fs::file_size(database), 4096u);
        return;
    }
    RunInStage("DatabaseRemade");
}

// The same question answered No: the file stays as it is, no driver error follows, and File
// New's design browser says in its window that there are no designs, its OK off; Close goes
// back to the start-up dialog, whose Cancel ends the program.
TEST(StartupFaultsPath, DatabaseKept) {
    if (InStage() == "walk") {
        const std::string database = ContentFile();
        PutFixture("truncated.db", database);
        PersonPath path;
        path.Add(AnswerMessageStep(path, "damaged database",
                                   {QString::fromStdString(database), "damaged"}, "No",
                                   "faults-database-kept-question"));
        path.Add({"start-up dialog, new book", [] { return StartupDialog() != nullptr; },
                  [&path] {
                      QWidget& dialog = *StartupDialog();
                      auto* newBook = dialog.findChild<QAbstractButton*>(
                          QString::number(UI_StartupDialog::kFirstChoiceControl));
                      QAbstractButton* ok = ButtonCaptioned(dialog, "OK");
                      if (newBook == nullptr || ok == nullptr) {
                          path.Fail("no new-book choice or OK button");
                          dialog.close();
                          return;
                      }
                      QTest::mouseClick(newBook, Qt::LeftButton);
                      QTest::mouseClick(ok, Qt::LeftButton);
                  }});
        path.Add({"design browser without designs",
                  [] {
                      return App() != nullptr && App()->GetDesignBrowserFrame() != nullptr &&
                             App()->GetDesignBrowserFrame()->Window()->isVisible();
                  },
                  [&path] {
                      QWidget& window = *App()->GetDesignBrowserFrame()->Window();
                      path.Shot(window, "faults-database-kept-designs");
                      bool said = false;
                      for (const QLabel* label : window.findChildren<QLabel*>()) {
                          said = said || label->text().contains("no designs");
                      }
                      if (!said) {
                          path.Fail("the design browser does not say it has no designs");
                      }
                      QAbstractButton* ok = ButtonCaptioned(window, "OK");
                      if (ok == nullptr || ok->isEnabled()) {
                          path.Fail("OK is on in a design browser without designs");
                      }
                      QAbstractButton* close = ButtonCaptioned(window, "Close");
                      if (close == nullptr) {
                          path.Fail("no Close button");
                          return;
                      }
                      QTest::mouseClick(close, Qt::LeftButton);
                  }});
        path.Add(StartupCancelStep(path, "faults-database-kept-startup"));
        Walk(path, {});
        EXPECT_EQ(Bytes(database), Bytes(Fixture("truncated.db")));
        EXPECT_FALSE(fs::exists(database + ".bad"));
        return;
    }
    RunInStage("DatabaseKept");
}

// A data folder where nothing can be made (a file stands in its place): one message, then the
// start-up dialog.
TEST(StartupFaultsPath, UnusableDataFolder) {
    if (InStage() == "walk") {
        const std::string folder = UI_UserDataFolder();
        fs::create_directories(fs::path(folder).parent_path());
        std::ofstream(folder) << "not a folder\n";
        PersonPath path;
        path.Add(AnswerMessageStep(path, "one message",
                                   {"could not be made", QString::fromStdString(folder)}, "OK",
                                   "faults-data-folder"));
        path.Add(StartupCancelStep(path, "faults-data-folder-startup"));
        Walk(path, {});
        EXPECT_EQ(Bytes(folder), "not a folder\n");
        return;
    }
    RunInStage("UnusableDataFolder");
}

// A damaged book named on the command line: its message, and the program ends there as a
// failed start; the book's file is left as it was.
TEST(StartupFaultsPath, BadBookOnTheCommandLine) {
    if (InStage() == "walk") {
        const std::string book = UI_UserDataFolder() + "/../broken.qmk";
        fs::create_directories(fs::path(book).parent_path());
        std::ofstream(book) << "not a book at all";
        PersonPath path;
        path.Add(
            AnswerMessageStep(path, "the book's message", {"broken.qmk"}, "OK", "faults-bad-book"));
        Walk(path, {book}, 1);
        EXPECT_EQ(Bytes(book), "not a book at all");
        return;
    }
    RunInStage("BadBookOnTheCommandLine");
}

// SIGTERM with nothing unsaved: the program closes as File > Exit does and saves its settings.
TEST(StartupFaultsPath, Sigterm) {
    if (InStage() == "walk") {
        PersonPath path;
        path.Add(NewBookFromDesignSteps(path, "Newsletter", "faults-sigterm"));
        path.Add({"SIGTERM", [] { return !App()->Document()->IsModified(); },
                  [] { ::kill(::getpid(), SIGTERM); }});
        Walk(path, {});
        const std::string saved = Bytes(SettingsFile());
        EXPECT_NE(saved.find("Main Window : Rectangle="), std::string::npos) << saved;
        EXPECT_NE(saved.find("Design Browser :"), std::string::npos) << saved;
        return;
    }
    RunInStage("Sigterm");
}

// SIGTERM with unsaved changes (a section inserted): the question File > Exit asks. Cancel
// keeps the program running with the changes; File > Exit then asks again, and No ends it.
TEST(StartupFaultsPath, SigtermWithUnsavedChanges) {
    if (InStage() == "walk") {
        int32_t pages = 0;
        PersonPath path;
        path.Add(NewBookFromDesignSteps(path, "Newsletter", "faults-sigterm-unsaved"));
        path.Add({"pages before", [] { return true; },
                  [&pages] { pages = App()->Document()->GetPageCount(); }});
        path.Add(MenuCommandSteps(path, Qt::Key_P, "Insert Section Here"));
        path.Add({"section list",
                  [] {
                      return dynamic_cast<UT_ComboInputDialog*>(
                                 QApplication::activeModalWidget()) != nullptr;
                  },
                  [] {
                      auto& dialog =
                          *static_cast<UT_ComboInputDialog*>(QApplication::activeModalWidget());
                      dialog.List().setCurrentRow(0);
                      QTest::mouseClick(ButtonCaptioned(dialog, "OK"), Qt::LeftButton);
                  }});
        path.Add({"changed, SIGTERM",
                  [&pages] {
                      return QApplication::activeModalWidget() == nullptr &&
                             App()->Document()->GetPageCount() > pages &&
                             App()->Document()->IsModified();
                  },
                  [] { ::kill(::getpid(), SIGTERM); }});
        path.Add(AnswerMessageStep(path, "the question of File Exit", {"Save the changes"},
                                   "Cancel", "faults-sigterm-unsaved-question"));
        path.Add({"still running with the changes",
                  [] {
                      return QApplication::activeModalWidget() == nullptr &&
                             App()->MainWindow()->isVisible();
                  },
                  [&path, &pages] {
                      if (!App()->Document()->IsModified() ||
                          App()->Document()->GetPageCount() <= pages) {
                          path.Fail("the changes are gone");
                      }
                      App()->MainWindow()->activateWindow();
                      path.Shot(*App()->MainWindow(), "faults-sigterm-unsaved-kept");
                  }});
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
        path.Add(AnswerMessageStep(path, "the question again", {"Save the changes"}, "No",
                                   "faults-sigterm-unsaved-exit"));
        Walk(path, {});
        return;
    }
    RunInStage("SigtermWithUnsavedChanges");
}

} // namespace
