// The main window as the person's settings describe it, on a fresh user's folders with a book
// named on the command line: a stored rectangle of one pixel, and a window stored as hidden
// (the program writes "Visible=False" itself when it closes with its window hidden). Either
// way the window opens on the screen at a size it can be used at, showing the book's page and
// every menu of its menu bar, and the settings it saves open it so again. Screenshots
// mainwindow-<case>.png, of the whole screen.

#include "PersonPath.h"

#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageView.h"

#include "ScreenTesting/ScreenTesting.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kBookVariable = "QM_E2E_MAIN_WINDOW_BOOK";
constexpr const char* kSettingsVariable = "QM_E2E_MAIN_WINDOW_SETTINGS";

// The book's page drawn in a shown main window.
bool BookShown() {
    UI_WinApp* app = App();
    if (app == nullptr || app->IsStartupPending() || app->MainFrame() == nullptr ||
        !app->MainWindow()->isVisible()) {
        return false;
    }
    UI_PageView* view = app->MainFrame()->PageView(0);
    return view != nullptr && view->HasPage() && !view->IsMarked();
}

// The whole screen as a person sees it: the main window stands wholly on a screen, at least
// 320 x 240, its page drawn there and every menu of its menu bar in sight (a window too narrow
// for them hides the rest behind "»").
PathStep WindowUsableStep(PersonPath& path, const std::string& shot) {
    return {
        "main window usable on the screen",
        [] { return BookShown() && QApplication::activeModalWidget() == nullptr; },
        [&path, shot] {
            QMainWindow& window = *App()->MainWindow();
            const QRect placed = window.frameGeometry();
            QScreen* screen = QGuiApplication::primaryScreen();
            const QImage picture = screen != nullptr ? screen->grabWindow(0).toImage() : QImage();
            const fs::path file = screen_testing::ScreenshotFolder() / (shot + ".png");
            if (picture.isNull() || !picture.save(QString::fromStdString(file.string()))) {
                path.Fail("no screenshot " + shot);
                return;
            }
            const std::string where =
                std::to_string(placed.x()) + "," + std::to_string(placed.y()) + " " +
                std::to_string(placed.width()) + "x" + std::to_string(placed.height());
            if (!picture.rect().contains(placed) || placed.width() < 320 || placed.height() < 240) {
                path.Fail("the main window stands at " + where);
                return;
            }
            UI_PageView& view = *App()->MainFrame()->PageView(0);
            const QRect page(view.viewport()->mapToGlobal(QPoint(0, 0)), view.viewport()->size());
            if (InkOf(picture.copy(page.intersected(picture.rect()))) <= kPageInk) {
                path.Fail("the screen shows no page in the window at " + where);
            }
            QMenuBar& bar = *window.menuBar();
            for (QAction* menu : bar.actions()) {
                if (!bar.rect().contains(bar.actionGeometry(menu))) {
                    path.Fail("the menu " + menu->text().toStdString() + " is out of sight");
                }
            }
        }};
}

void Walk(const std::string& shot) {
    PersonPath path;
    path.Add(AnswerMessageIfAnyStep(path, [] { return BookShown(); }));
    path.Add(WindowUsableStep(path, shot));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    const int code = RunProgramWalking(path, {StageValue(kBookVariable)});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
}

// The program started twice with the settings file of `fixture` (its @DATA@ the user's data
// folder): the second start opens from what the first saved. What the first saved is answered.
std::string TwoStartsWith(const char* fixture, const char* test) {
    FreshUser user;
    const std::string book = WriteStoryBook(user, "window", 2);
    std::string text = FileBytes(std::string(QM_E2E_FIXTURES) + "/" + fixture);
    const std::string data = "@DATA@";
    for (size_t at = text.find(data); at != std::string::npos; at = text.find(data, at)) {
        text.replace(at, data.size(), user.Folder("data"));
    }
    const std::string settings = user.Folder("config/quillmark") + "/settings.ini";
    std::ofstream(settings, std::ios::trunc) << text;
    user.Set(kBookVariable, book);
    std::string saved;
    for (const char* start : {"first", "second"}) {
        const FreshUser::StageRun run = user.RunStage(test, start);
        if (run.skipped) {
            return "skipped: " + run.message;
        }
        EXPECT_TRUE(run.passed) << run.message;
        if (saved.empty()) {
            saved = FileBytes(settings);
        }
    }
    return saved;
}

TEST(MainWindowSettingsPath, AOnePixelRectangleOpensAUsableWindow) {
    if (const std::string stage = InStage(); !stage.empty()) {
        Walk("mainwindow-1x1-" + stage);
        return;
    }
    const std::string saved =
        TwoStartsWith("settings-main-window-1x1.ini",
                      "MainWindowSettingsPath.AOnePixelRectangleOpensAUsableWindow");
    if (saved.starts_with("skipped: ")) {
        GTEST_SKIP() << saved;
    }
    EXPECT_NE(saved.find("Main Window : Rectangle="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Main Window : Rectangle=0000, 0000, 0001, 0001"), std::string::npos)
        << saved;
}

TEST(MainWindowSettingsPath, AWindowStoredHiddenIsShown) {
    if (const std::string stage = InStage(); !stage.empty()) {
        Walk("mainwindow-hidden-" + stage);
        return;
    }
    const std::string saved = TwoStartsWith("settings-main-window-visible-false.ini",
                                            "MainWindowSettingsPath.AWindowStoredHiddenIsShown");
    if (saved.starts_with("skipped: ")) {
        GTEST_SKIP() << saved;
    }
    EXPECT_NE(saved.find("Main Window : Visible=True"), std::string::npos) << saved;
}

} // namespace
