// Screenshots under Xvfb of what the program shows at start: the main window with a book of the
// sample content open, the start-up dialog, About and the build information. The pictures are
// kept in the build's screenshots folder to be looked at.

#include "ui/frame/UI_StartupDialog.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_AboutDialog.h"
#include "ui/kit/UI_BuildInfoDialog.h"

#include "BasicTesting/TempFolder.h"
#include "ScreenTesting/QtWindowShot.h"
#include "ScreenTesting/ScreenTesting.h"
#include "UtilityTesting/FakeApplication.h"
#include "make_content/ContentCollection.h"
#include "widgets/UT_QtApplicationServices.h"

#include <QImage>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The program's own environment (engine, content, settings), but in the test's folders.
class ProgramInFolder : public UI_StartupEnvironment {
public:
    ProgramInFolder(const test_support::TempFolder& folder, UT_QtApplicationServices& services)
        : services_(services) {
        setenv("XDG_DATA_HOME", folder.Folder("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.Folder("config").c_str(), 1);
    }
    ~ProgramInFolder() override {
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }
    void MainWindowMade(QMainWindow& window) override { services_.SetMainWindow(&window); }

private:
    UT_QtApplicationServices& services_;
};

} // namespace

TEST(StartupScreenshots, TheProgramsWindowWithASampleBookOpen) {
    QM_RUN_UNDER_XVFB();
    test_support::TempFolder folder("qm-ui-shot");
    // The program's own services, so the window shows what the program's would; a message box
    // fails the test.
    UT_QtApplicationServices services("Quillmark");
    std::vector<std::string> boxes;
    services.SetMessageBoxAnswerer([&boxes](QMessageBox& box) {
        boxes.push_back(box.text().toStdString());
        return QMessageBox::Ok;
    });
    UT_InstallApplicationServices(&services);
    ProgramInFolder environment(folder, services);
    const content_collection::DesignSample& design = content_collection::Designs().front();
    const std::string book = folder.Path("data/quillmark").string() + "/" + design.file;
    {
        UI_WinApp winApp(environment);
        // The first start makes the sample content, so the design exists once start-up has
        // reached the first book: it is named here and opened by that start.
        ASSERT_TRUE(winApp.InitInstance({book})) << (boxes.empty() ? "" : boxes[0]);
        EXPECT_TRUE(boxes.empty()) << boxes[0];
        QMainWindow& window = *winApp.MainWindow();
        EXPECT_EQ(window.windowTitle().toStdString(),
                  design.name + " (" + std::string(fs::path(design.file).filename()) + ")");
        EXPECT_FALSE(window.menuBar()->actions().isEmpty());
        const std::filesystem::path shot = screen_testing::SaveWindow(window, "main-window");
        ASSERT_FALSE(shot.empty());
        EXPECT_EQ(QImage(QString::fromStdString(shot.string())).size(), window.size());
        winApp.ExitInstance();
        services.SetMainWindow(nullptr);
    }
    UT_InstallApplicationServices(nullptr);
}

TEST(StartupScreenshots, StartupAboutAndBuildInformationDialogs) {
    QM_RUN_UNDER_XVFB();
    FakeApplication app;
    app.LoadBuiltInStrings();
    UI_StartupDialog startup(nullptr);
    UI_AboutDialog about;
    UI_BuildInfoDialog info;
    for (const auto& [dialog, name] : {std::pair<QDialog*, const char*>{&startup, "startup-dialog"},
                                       {&about, "about-dialog"},
                                       {&info, "build-information-dialog"}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(screen_testing::SaveWindow(*dialog, name).empty());
        dialog->hide();
    }
}
