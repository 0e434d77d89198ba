// Paths that come from outside, in the real program's run on a fresh user's folders whose sample
// content a first run made: settings whose every search path is refused ("/", empty entries, the
// file system's root under other names), a book whose picture lies behind a link out of the
// data folder, and content database rows naming a design behind such a link or at an absolute
// path outside the roots. Each case: the person told in one message (looked at in its
// screenshot), the window usable on the screen afterwards, and no file outside the roots opened:
// a watch on the folder outside sees nothing of the program, and sees the test's own read of the
// same file afterwards, so a watch that saw nothing at all would fail.

#include "PersonPath.h"

#include "ui/document/UI_ImageFrameBox.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_StartupDialog.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_ImageCacheFolder.h"
#include "ui/views/UI_PageView.h"

#include "ScreenTesting/ScreenTesting.h"

#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "dbr/DesignBrowser.h"
#include "dbr/DesignBrowserFrame.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kSuite = "StoredPathsPath.";
constexpr const char* kFixtureVariable = "QM_E2E_STORED_PATHS_FIXTURE";
constexpr const char* kOutsideVariable = "QM_E2E_STORED_PATHS_OUTSIDE";

std::string SettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return std::string(config != nullptr ? config : "") + "/quillmark/settings.ini";
}

std::string Fixture(const std::string& name) {
    return std::string(QM_E2E_FIXTURES) + "/" + name;
}

std::string Bytes(const std::string& file) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

QMessageBox* MessageBox() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

// Every open and read of a file in one folder, as the kernel reports them (inotify), from the
// moment the watch is made: the test tells whether the program touched a file outside the roots
// whatever the file system's access-time setting.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) {
            (void)::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS);
        }
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    bool IsWatching() const { return fd_ >= 0; }
    // The names of the files touched since the last call.
    std::vector<std::string> Touched() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                names.emplace_back(event->len > 0 ? event->name : "");
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int fd_;
};

// After the program's run: it touched nothing in the watched folder, and the test's own read of
// `file` there is seen.
void ExpectUntouchedAndWatched(FolderWatch& watch, const std::string& file) {
    EXPECT_EQ(watch.Touched(), std::vector<std::string>());
    EXPECT_FALSE(Bytes(file).empty());
    const std::vector<std::string> seen = watch.Touched();
    EXPECT_NE(std::find(seen.begin(), seen.end(), fs::path(file).filename().string()), seen.end())
        << "the watch sees nothing";
}

// The message the program shows: screenshot `shot`, its text holding every one of `expected`,
// answered with OK.
PathStep ToldStep(PersonPath& path, const std::string& name, std::vector<QString> expected,
                  const std::string& shot) {
    return {name, [] { return MessageBox() != nullptr; },
            [&path, expected, shot] {
                QMessageBox& box = *MessageBox();
                path.Shot(box, shot.c_str());
                for (const QString& part : expected) {
                    if (!box.text().contains(part)) {
                        path.Fail("the message reads: " + box.text().toStdString());
                    }
                }
                ClickCaptioned(path, box, "OK");
            }};
}

// The main window stands wholly on a screen at a usable size, shown in screenshot `shot`.
PathStep WindowUsableStep(PersonPath& path, const std::string& shot) {
    return {"main window on the screen",
            [] {
                return App() != nullptr && App()->MainWindow()->isVisible() &&
                       QApplication::activeModalWidget() == nullptr;
            },
            [&path, shot] {
                QMainWindow& window = *App()->MainWindow();
                const QRect placed = window.frameGeometry();
                bool onScreen = false;
                for (const QScreen* screen : QGuiApplication::screens()) {
                    onScreen = onScreen || screen->geometry().contains(placed);
                }
                if (!onScreen || placed.width() < 200 || placed.height() < 150 ||
                    !window.isEnabled()) {
                    path.Fail("the main window stands at " + std::to_string(placed.x()) + "," +
                              std::to_string(placed.y()) + " " + std::to_string(placed.width()) +
                              "x" + std::to_string(placed.height()));
                }
                path.ShotScreen(shot);
            }};
}

void Walk(PersonPath& path, const std::vector<std::string>& arguments) {
    const int ended = RunProgramWalking(path, arguments);
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(ended, 0);
}

// A first run, left at the start-up dialog: the sample content and the settings it writes.
void WalkFirstRun() {
    PersonPath path;
    path.Add({"start-up dialog, Cancel",
              [] {
                  return dynamic_cast<UI_StartupDialog*>(QApplication::activeModalWidget()) !=
                         nullptr;
              },
              [&path] { ClickCaptioned(path, *QApplication::activeModalWidget(), "Cancel"); }});
    (void)RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_TRUE(fs::exists(UI_UserDataFolder() + "/content.db"));
}

// The test's stages for a fresh user: "first" when `firstRun`, then "walk".
void RunStages(const std::string& test, FreshUser& user, bool firstRun) {
    for (const char* stage : {"first", "walk"}) {
        if (!firstRun && std::string(stage) == "first") {
            continue;
        }
        const FreshUser::StageRun run = user.RunStage(kSuite + test, stage);
        if (run.skipped) {
            GTEST_SKIP() << run.message;
        }
        ASSERT_TRUE(run.passed) << stage << ": " << run.message;
    }
}

// Settings whose every search path is refused: the program says which and why, and goes on
// with its data folder, where a design makes a book; the data folder is what is written back.
TEST(StoredPathsPath, RefusedSearchPathsGiveWayToTheDataFolder) {
    if (InStage() == "first") {
        WalkFirstRun();
        return;
    }
    if (InStage() == "walk") {
        const std::string fixture = StageValue(kFixtureVariable);
        const std::string data = UI_UserDataFolder();
        std::string text = Bytes(Fixture(fixture));
        const std::string marker = "@DATA@";
        const std::string parent = fs::path(data).parent_path().string();
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
            text.replace(at, marker.size(), parent);
        }
        std::ofstream(SettingsFile(), std::ios::trunc) << text;
        const std::string prefix = "stored-paths-" + fs::path(fixture).stem().string();
        PersonPath path;
        // Every entry is named with its reason, the last one too.
        const std::string count = "Number of Search Paths=";
        const size_t at = text.find(count) + count.size();
        const QString last = QString::fromStdString(
            "Search Path" + text.substr(at, text.find('\n', at) - at) + " \"");
        path.Add(ToldStep(path, "search paths refused",
                          {"None of the search paths", QString::fromStdString(data),
                           "Search Path1 \"", last, "it is"},
                          prefix + "-told"));
        path.Add(NewBookFromDesignSteps(path, "Newsletter", prefix));
        path.Add(WindowUsableStep(path, prefix + "-screen"));
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
        Walk(path, {});
        const std::string saved = Bytes(SettingsFile());
        EXPECT_NE(saved.find("Number of Search Paths=1\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("Search Path1=" + data + "\n"), std::string::npos) << saved;
        return;
    }
    for (const char* fixture :
         {"settings-search-path-root-only.ini", "settings-search-paths-empty.ini",
          "settings-search-path-proc-self-root.ini"}) {
        SCOPED_TRACE(fixture);
        FreshUser user;
        user.Set(kFixtureVariable, fixture);
        RunStages("RefusedSearchPathsGiveWayToTheDataFolder", user, true);
    }
}

// A book whose picture path leads, below the data folder, through a link to a folder outside
// it: the picture is not opened; the person is told it cannot be found, the book shows, and
// its file is left as it was.
TEST(StoredPathsPath, APictureBehindALinkOutOfTheRootsIsNotOpened) {
    if (InStage() == "walk") {
        const std::string outside = StageValue(kOutsideVariable);
        const std::string picture = outside + "/sh.png";
        const std::string data = UI_UserDataFolder();
        fs::create_directories(data + "/images");
        fs::create_directory_symlink(outside, data + "/images/outlnk");
        const std::string book = fs::path(outside).parent_path().string() + "/books/picture.qmk";
        fs::create_directories(fs::path(book).parent_path());
        fs::copy_file(Fixture("book-picture-through-symlink.qmk"), book);
        const std::string before = Bytes(book);
        FolderWatch watch(outside);
        ASSERT_TRUE(watch.IsWatching());
        PersonPath path;
        path.Add(ToldStep(path, "picture not found", {"cannot be found", "sh.png"},
                          "stored-paths-picture-told"));
        path.Add({"book shown",
                  [&book] {
                      return App() != nullptr && App()->BookPath() == book &&
                             App()->MainFrame()->PageView(0) != nullptr &&
                             App()->MainFrame()->PageView(0)->HasPage() &&
                             !App()->MainFrame()->PageView(0)->IsMarked();
                  },
                  [&path] {
                      // The picture's frame is marked as missing, not drawn with the picture.
                      UI_ImageFrameBox* frame = FirstImageFrame(*App()->MainFrame()->PageView(0));
                      if (frame == nullptr ||
                          frame->MissingPictureFile().find("sh.png") == std::string::npos) {
                          path.Fail("the picture's frame is not marked as missing");
                      }
                  }});
        path.Add(WindowUsableStep(path, "stored-paths-picture-screen"));
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
        Walk(path, {book});
        EXPECT_EQ(Bytes(book), before);
        ExpectUntouchedAndWatched(watch, picture);
        return;
    }
    FreshUser user;
    const std::string outside = user.Folder("outside");
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(outside + "/sh.png"), "PNG"));
    user.Set(kOutsideVariable, outside);
    RunStages("APictureBehindALinkOutOfTheRootsIsNotOpened", user, false);
}

// The design browser's tab `tab`, and its design whose caption holds `design` chosen with OK.
std::vector<PathStep> ChooseDesignSteps(PersonPath& path, const std::string& tab,
                                        const std::string& design, const std::string& shot) {
    const auto frameShown = [] {
        return App() != nullptr && App()->GetDesignBrowserFrame() != nullptr &&
               App()->GetDesignBrowserFrame()->Window()->isVisible() &&
               App()->GetDesignBrowser()->GetItemList()->GetThumbnailView()->GetCount() > 0;
    };
    return {{"design browser, tab " + tab, frameShown,
             [&path, tab] {
                 auto* tabs = App()->GetDesignBrowserFrame()->Window()->findChild<QTabBar*>();
                 for (int at = 0; tabs != nullptr && at < tabs->count(); ++at) {
                     if (tabs->tabText(at).remove('&').toStdString() == tab) {
                         QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(at).center());
                         return;
                     }
                 }
                 path.Fail("no tab " + tab);
             }},
            {"design " + design + " chosen",
             [design] {
                 ThumbnailView& designs =
                     *App()->GetDesignBrowser()->GetItemList()->GetThumbnailView();
                 std::string current;
                 return designs.GetCount() > 0 &&
                        designs.GetCaption(designs.GetCurrent(), current) &&
                        current.find(design) != std::string::npos;
             },
             [&path, shot] {
                 QWidget& window = *App()->GetDesignBrowserFrame()->Window();
                 path.Shot(window, shot.c_str());
                 ClickCaptioned(path, window, "OK");
             }}};
}

// Content database rows naming the Harbour Brochure's design behind a link out of the data
// folder, and at an absolute path outside the roots: the design has no file, as the person is
// told, and nothing there is opened; another design then makes a book.
TEST(StoredPathsPath, ContentRowsOutsideTheRootsMakeNoBook) {
    if (InStage() == "first") {
        WalkFirstRun();
        return;
    }
    if (InStage() == "walk") {
        const std::string fixture = StageValue(kFixtureVariable);
        const std::string outside = StageValue(kOutsideVariable);
        const std::string data = UI_UserDataFolder();
        const std::string design = outside + "/hb.qmk";
        fs::create_directories(outside);
        fs::copy_file(data + "/designs/harbour-brochure.qmk", design,
                      fs::copy_options::overwrite_existing);
        if (!fs::exists(data + "/designs/outlnk")) {
            fs::create_directory_symlink(outside, data + "/designs/outlnk");
        }
        fs::copy_file(Fixture(fixture), data + "/content.db", fs::copy_options::overwrite_existing);
        fs::permissions(data + "/content.db", fs::perms::owner_read | fs::perms::owner_write);
        FolderWatch watch(outside);
        ASSERT_TRUE(watch.IsWatching());
        const std::string prefix = "stored-paths-" + fs::path(fixture).stem().string();
        PersonPath path;
        path.Add({"start-up dialog, new book",
                  [] {
                      return dynamic_cast<UI_StartupDialog*>(QApplication::activeModalWidget()) !=
                             nullptr;
                  },
                  [&path] {
                      QWidget& dialog = *QApplication::activeModalWidget();
                      auto* newBook = dialog.findChild<QAbstractButton*>(
                          QString::number(UI_StartupDialog::kFirstChoiceControl));
                      if (newBook == nullptr) {
                          path.Fail("no new-book choice");
                          dialog.close();
                          return;
                      }
                      QTest::mouseClick(newBook, Qt::LeftButton);
                      ClickCaptioned(path, dialog, "OK");
                  }});
        path.Add(ChooseDesignSteps(path, "Brochure", "Harbour Brochure", prefix + "-designs"));
        path.Add(ToldStep(path, "design without file", {"has no file"}, prefix + "-told"));
        path.Add(ChooseDesignSteps(path, "Newsletter", "Newsletter", prefix + "-again"));
        path.Add({"book made from the other design",
                  [] {
                      return App() != nullptr && !App()->IsStartupPending() &&
                             App()->MainFrame()->PageView(0) != nullptr &&
                             App()->MainFrame()->PageView(0)->HasPage() &&
                             !App()->MainFrame()->PageView(0)->IsMarked();
                  },
                  [] {}});
        path.Add(WindowUsableStep(path, prefix + "-screen"));
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
        Walk(path, {});
        ExpectUntouchedAndWatched(watch, design);
        return;
    }
    struct Case {
        const char* fixture;
        std::string outside; // empty: a folder of the user's
    };
    const Case cases[] = {
        {"content-row-path-through-symlink.db", ""},
        {"content-row-absolute-path-outside-roots.db", "/opt/outside-roots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        FreshUser user;
        std::string outside = c.outside.empty() ? user.Folder("outside") : c.outside;
        std::error_code made;
        fs::create_directories(outside, made);
        if (made || ::access(outside.c_str(), W_OK) != 0) {
            GTEST_SKIP() << outside << " cannot be written here";
        }
        user.Set(kFixtureVariable, c.fixture);
        user.Set(kOutsideVariable, outside);
        RunStages("ContentRowsOutsideTheRootsMakeNoBook", user, true);
        if (!c.outside.empty()) {
            fs::remove_all(c.outside);
        }
    }
}

} // namespace
