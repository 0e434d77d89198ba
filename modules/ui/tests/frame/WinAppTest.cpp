#include "ui/frame/UI_WinApp.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_AddDesignDialog.h"
#include "ui/frame/UI_EnginePreferences.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_StartupDialog.h"
#include "ui/kit/UI_RecentFiles.h"
#include "ui/printing/UI_PrintDialog.h"
#include "ui/views/UI_PageView.h"

#include "PrintTestBus.h"
#include "SampleDesignBook.h"
#include "ShellTesting.h"

#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Sections/PageBundle.h"
#include "Book/Sets/PageFrameSet.h"
#include "BookTesting/BookPages.h"
#include "FileStorage/StructuredStorage.h"

#include "BasicTesting/TempFolder.h"
#include "FileStorage/FileCache.h"
#include "FileStorage/FileName.h"
#include "Odbc/testing/SqliteTestDatabase.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "Utility/UT_SystemQueries.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_BitmapCache.h"
#include "WindowsUtility/WU_DeviceContext.h"
#include "WindowsUtility/WU_SystemColours.h"
#include "br/ScreenDepth.h"
#include "db/ContentDatabase.h"
#include "db/ContentSchema.h"
#include "db/ContentTables.h"
#include "db/DB_ItemChildRec.h"
#include "pr/PrintSetup.h"
#include "rd/BackgroundRenderTask.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// An environment that answers as told and records what start-up and shut-down asked of it.
class FakeEnvironment : public UI_StartupEnvironment {
public:
    UT_Settings& Settings() override { return settings; }
    bool LoadResources(std::string& error) override {
        error = "no resources here";
        return resourcesLoad;
    }
    int ScreenDepth() override { return depth; }
    uint64_t TotalPhysicalMemory() override { return memory; }
    std::string VolumeLabel(const std::string& root) override {
        labelsAsked.push_back(root);
        return root == "/media/cd" ? "QM CONTENT" : std::string();
    }
    bool StartEngine(std::string& errorText) override {
        errorText = engineError;
        return engineError.empty();
    }
    bool RegisterClipboardFormats() override { return true; }
    std::string PrepareFirstStartContent(bool& made) override {
        made = firstStart;
        return {};
    }
    void OpenContentDatabase(bool readOnly) override { contentReadOnly = readOnly; }
    std::string ContentDatabaseName() override { return {}; }
    void SetThumbnailFolder(const std::string& folder) override { thumbnails = folder; }
    int RunStartupDialog(int& choice) override {
        ++dialogs;
        if (dialogAnswers.empty()) {
            return QDialog::Rejected;
        }
        choice = dialogAnswers.front();
        dialogAnswers.pop_front();
        return choice < 0 ? QDialog::Rejected : QDialog::Accepted;
    }
    void ShutdownStepDone(UI_ShutdownStep step) override { steps.push_back(step); }
    int RunAddDesignDialog(UI_AddDesignDialog& dialog) override {
        ++addDesignDialogs;
        return addDesign ? addDesign(dialog) : QDialog::Rejected;
    }

    UT_Settings settings;
    bool resourcesLoad = true;
    int depth = 24;
    uint64_t memory = 8ull << 30;
    std::string engineError;
    bool firstStart = false;
    std::optional<bool> contentReadOnly;
    std::string thumbnails;
    std::deque<int> dialogAnswers; // a choice, or -1 for Cancel
    int dialogs = 0;
    std::vector<UI_ShutdownStep> steps;
    std::function<int(UI_AddDesignDialog&)> addDesign;
    int addDesignDialogs = 0;
    std::vector<std::string> labelsAsked;
};

class WinAppTest : public testing::Test {
protected:
    WinAppTest() {
        const char* before = std::getenv("XDG_DATA_HOME");
        savedDataHome_ = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        setenv("XDG_DATA_HOME", temp.Folder("data").c_str(), 1);
        app.strings = {{15001, "The engine did not start: %s"},
                       {15010, "Too few colours"},
                       {15012, "Few colours; go on?"},
                       {15053, "The book %s does not exist."},
                       {10135, "Insert the disc %s into %s"},
                       {15070, "%s is version %s, the home folder %s"},
                       {15100, "The book %s is damaged."},
                       {15101, "The book %s could not be opened."},
                       {15103, "Save the changes to %s?"},
                       {10120, "Discard the changes?"},
                       {11, "Quillmark Content"}};
    }
    ~WinAppTest() override {
        if (savedDataHome_) {
            setenv("XDG_DATA_HOME", savedDataHome_->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        ResetUtilityOptionsForTesting();
        SetSearchRoots(UT_StringList());
        UI_EnginePreferences::ResetForTesting();
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const FakeApplication::Box& box : app.boxes) {
            texts.push_back(box.text);
        }
        return texts;
    }

    test_support::TempFolder temp{"qm-winapp"};
    FakeApplication app;
    FakeEnvironment environment;

private:
    std::optional<std::string> savedDataHome_;
};

} // namespace

TEST(StartOptions, EverySwitchReachesItsFlagAndTheWordsJoinIntoOnePath) {
    const UI_StartOptions all =
        UI_StartOptions::Parse({"-register", "-a", "-T", "-lomem", "-TooLowDiskSpace", "-embedding",
                                "-AUTOMATION", "-tab", "/home/me/My", "Book.qmk"});
    for (const bool flag :
         {all.registerDesktop, all.authoring, all.presentation, all.lowMemoryThreshold,
          all.tooLowDiskSpace, all.embedding, all.automation, all.tab}) {
        EXPECT_TRUE(flag);
    }
    EXPECT_EQ(all.argument, "/home/me/My");
    EXPECT_EQ(all.joinedArguments, "/home/me/My Book.qmk");
    // "-TAB" is no "-T": presentation mode stays off.
    const UI_StartOptions tab = UI_StartOptions::Parse({"-TAB", "Brochures"});
    EXPECT_FALSE(tab.presentation);
    EXPECT_EQ(tab.argument, "Brochures");
}

TEST_F(WinAppTest, AFailingEngineIsToldAndTheProgramRunsOn) {
    environment.engineError = "no device";
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-A"}));
    EXPECT_EQ(Texts(), std::vector<std::string>{"The engine did not start: no device"});
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Information);
    ASSERT_NE(winApp.MainWindow(), nullptr);
    EXPECT_TRUE(winApp.MainWindow()->isVisible());
    EXPECT_EQ(winApp.MainWindow()->windowTitle(), "Untitled");
    EXPECT_EQ(winApp.TemplateResourceId(), 3);
    EXPECT_EQ(environment.contentReadOnly, false); // authoring opens the content for writing
    EXPECT_EQ(environment.dialogs, 0);
    EXPECT_EQ(winApp.PrintJobNumber(), 5);
    EXPECT_FALSE(winApp.IsLowMemory());
    winApp.ExitInstance();
}

// The low-memory flag start-up works out reaches the page views: there the cache of rendered
// bands keeps 8 bits a pixel and only the part of the page that shows. "-LOMEM" raises the
// threshold to 268 MB, or to the settings' "Low Memory Threshold" when that is a number of bytes.
TEST_F(WinAppTest, TheLowMemoryFlagReachesThePageViews) {
    const std::string book = temp.Path("page.qmk").string();
    {
        RegisterBookKinds();
        std::unique_ptr<BookWorkspace> made = CreateBookWorkspace("Page");
        auto* section = new PageBundle("Body");
        auto* set = new PageFrameSet;
        set->AddFrame(*new PageFrame, -1);
        section->AddFrameSet(*set, -1);
        ASSERT_TRUE(
            made->InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk());
        StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
        ASSERT_TRUE(root.IsOk() &&
                    made->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                    root.Commit().IsOk());
    }
    const struct {
        std::vector<std::string> words;
        uint64_t memory;
        const char* threshold;
        bool low;
    } cases[] = {
        {{"-A"}, 8ull << 30, "", false},
        {{"-A"}, 8ull << 20, "", true}, // under the plain 12 MB
        {{"-A", "-LOMEM"}, 256ull << 20, "", true},
        {{"-A", "-LOMEM"}, 8ull << 30, "", false},
        {{"-A", "-LOMEM"}, 8ull << 30, "17179869184", true},
        {{"-A"}, 8ull << 30, "17179869184", false}, // the setting is the switch's alone
        {{"-A", "-LOMEM"}, 8ull << 30, "16 GB", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.memory) + " " + std::to_string(c.words.size()) + " " +
                     c.threshold);
        ResetUtilityOptionsForTesting();
        environment.memory = c.memory;
        ASSERT_TRUE(
            environment.settings.SetString("Settings", "Low Memory Threshold", c.threshold));
        UI_WinApp winApp(environment);
        std::vector<std::string> words = c.words;
        words.push_back(book);
        ASSERT_TRUE(winApp.InitInstance(words));
        EXPECT_EQ(winApp.IsLowMemory(), c.low);
        EXPECT_EQ(winApp.PrintJobNumber(), c.low ? 20 : 5);
        UI_PageView& view = *winApp.MainFrame()->PageView(0);
        ASSERT_TRUE(view.HasPage());
        (void)view.viewport()->grab();
        view.RunPostedRender();
        ASSERT_NE(view.Cache(), nullptr);
        EXPECT_EQ(view.Cache()->GetBitsPerPixel() == 8, c.low);
        const UT_IntRect whole{0, 0, view.viewport()->width() + 1, view.viewport()->height() + 1};
        EXPECT_EQ(view.Cache()->GetRect(), c.low ? view.GetVisibleRect() : whole);
        winApp.ExitInstance();
    }
}

// The browsers' thumbnails are reduced to the screen's depth as it is measured when they load,
// not as it was at start-up; without the application there is no measure.
TEST_F(WinAppTest, ThumbnailsTakeTheScreenDepthMeasuredWhenTheyLoad) {
    {
        environment.depth = 16;
        UI_WinApp winApp(environment);
        EXPECT_EQ(MeasureScreenDepth(), 16);
        environment.depth = 8;
        EXPECT_EQ(MeasureScreenDepth(), 8);
    }
    EXPECT_EQ(MeasureScreenDepth(), 0);
}

// Screen device contexts measure the screen the program starts on, and the controls paint with
// the application's button face, whatever was there before.
TEST_F(WinAppTest, StartUpTakesTheScreensMetricsAndTheButtonFace) {
    DeviceMetrics stale = DeviceMetrics::ForRaster(WU_DeviceKind::Display, 640, 480, 200, 32);
    WU_SetScreenMetrics(stale);
    WU_SetButtonFaceColour(UT_Colour(1, 2, 3, 255));
    QPalette palette = QApplication::palette();
    const QPalette before = palette;
    palette.setColor(QPalette::Button, QColor(10, 120, 230));
    QApplication::setPalette(palette);
    environment.depth = 16;
    {
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-A"}));
        winApp.ExitInstance();
    }
    QApplication::setPalette(before);
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const WU_DeviceContext screen;
    EXPECT_EQ(screen.Metrics().pixelsPerInchX, std::lround(primary->logicalDotsPerInchX()));
    EXPECT_EQ(screen.Metrics().pixelsPerInchY, std::lround(primary->logicalDotsPerInchY()));
    EXPECT_EQ(screen.Metrics().printableWidth, primary->geometry().width());
    EXPECT_EQ(screen.BitsPerPixel(), 16);
    EXPECT_EQ(screen.ColourDepthClass(), 3);
    EXPECT_EQ(GetButtonFaceColour(), UT_Colour(10, 120, 230, 255));
    WU_ResetScreenMetrics();
    WU_ResetSystemColours();
}

TEST_F(WinAppTest, BooksNamedOnTheCommandLine) {
    const std::string book = temp.Path("My Book.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(book, "Spring Catalogue"));
    {
        UI_WinApp winApp(environment);
        // Unquoted, the path arrives as two words and is opened whole.
        const std::string folder = temp.Path();
        ASSERT_TRUE(winApp.InitInstance({"-T", folder + "/My", "Book.qmk"}));
        EXPECT_TRUE(app.boxes.empty());
        EXPECT_EQ(winApp.BookPath(), book);
        EXPECT_TRUE(winApp.LastOpenSucceeded());
        EXPECT_EQ(winApp.MainWindow()->windowTitle(), ""); // presentation mode
        EXPECT_EQ(environment.contentReadOnly, true);
        winApp.ExitInstance();
    }
    {
        // A missing book: its message, and the start ends there, as a failure.
        environment.dialogs = 0;
        UI_WinApp winApp(environment);
        const std::string missing = temp.Path("gone.qmk").string();
        EXPECT_FALSE(winApp.InitInstance({missing}));
        EXPECT_EQ(winApp.StartExitCode(), 1);
        EXPECT_EQ(Texts(), std::vector<std::string>{"The book " + missing + " does not exist."});
        EXPECT_EQ(app.boxes.back().kind, UT_MessageKind::Error);
        EXPECT_EQ(environment.dialogs, 0);
        EXPECT_EQ(winApp.Splash(), nullptr);
        winApp.ExitInstance();
    }
    // A file that is no book: the open's own message, and the start ends, for an author too;
    // the file is left as it was.
    for (const bool authoring : {false, true}) {
        SCOPED_TRACE(authoring);
        app.boxes.clear();
        environment.dialogs = 0;
        UI_WinApp winApp(environment);
        const std::string file = temp.File("not-a-book.qmk", "plain text");
        std::vector<std::string> words{file};
        if (authoring) {
            words.insert(words.begin(), "-A");
        }
        EXPECT_FALSE(winApp.InitInstance(words));
        EXPECT_EQ(winApp.StartExitCode(), 1);
        EXPECT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(environment.dialogs, 0);
        EXPECT_FALSE(winApp.LastOpenSucceeded());
        winApp.ExitInstance();
        std::stringstream kept;
        kept << std::ifstream(file, std::ios::binary).rdbuf();
        EXPECT_EQ(kept.str(), "plain text");
    }
}

// The label of the content disc's volume ("Settings"/"CD Drive") is read once as the program
// starts, also without the disc test; a drive that cannot be read leaves it empty.
TEST_F(WinAppTest, TheContentDiscsLabelIsReadOnceAtStartUp) {
    for (const char* drive : {"/media/cd", "/nowhere"}) {
        SCOPED_TRACE(drive);
        environment.labelsAsked.clear();
        (void)environment.settings.SetString("Settings", "CD Drive", drive);
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-A"}));
        EXPECT_EQ(environment.labelsAsked, std::vector<std::string>{drive});
        EXPECT_EQ(winApp.CdVolumeLabel(), std::string(drive) == "/media/cd" ? "QM CONTENT" : "");
        winApp.ExitInstance();
    }
}

// The memory-buffer preference read at start-up is what the main window's Render into Memory
// Buffer shows and the render tasks use; the command turns both over, and the exit saves what
// the command left.
TEST_F(WinAppTest, ShutDownRunsItsStepsInOrderAndSavesTheEnginePreference) {
    (void)environment.settings.SetString("Preferences", "Use MemBuffer for Rendara", "TRUE");
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-A"}));
    QAction* memory = winApp.MainFrame()->Action(ui_command::kMemoryBuffer);
    ASSERT_NE(memory, nullptr);
    winApp.MainFrame()->UpdateCommandUI();
    EXPECT_TRUE(UI_EnginePreferences::Current().UseMemBuffer());
    EXPECT_TRUE(BackgroundRenderTask::UsesMemoryBuffer());
    EXPECT_TRUE(memory->isChecked());
    memory->trigger();
    EXPECT_FALSE(UI_EnginePreferences::Current().UseMemBuffer());
    EXPECT_FALSE(BackgroundRenderTask::UsesMemoryBuffer());
    EXPECT_FALSE(memory->isChecked());
    memory->trigger();
    EXPECT_TRUE(memory->isChecked());
    environment.settings.Remove("Preferences", "Use MemBuffer for Rendara");
    winApp.ExitInstance();
    using S = UI_ShutdownStep;
    EXPECT_EQ(environment.steps,
              (std::vector<S>{S::TypesettingEngines, S::FontCache, S::DefaultStyle,
                              S::PrintServerConnection, S::DesignBrowser, S::DesignBrowserCallback,
                              S::PrinterSetup, S::ImageCache, S::EnginePreferences, S::Resources}));
    EXPECT_EQ(environment.settings.GetString("Preferences", "Use MemBuffer for Rendara"), "True");
}

TEST_F(WinAppTest, EachStartupFailureEndsCleanlyWithItsMessage) {
    const std::string home = temp.Folder("home");
    const std::string cd = temp.Folder("cd");
    const std::string blank = temp.Folder("blank");
    // A start that goes on makes the design browser for the automation call to come; without
    // a content database it says so.
    static constexpr const char* kNoContentDatabase =
        "ODBC error : the content database is not open";
    struct Case {
        const char* name;
        std::function<void(FakeEnvironment&, FakeApplication&)> arrange;
        bool runs;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"resources missing",
         [](FakeEnvironment& e, FakeApplication&) { e.resourcesLoad = false; },
         false,
         {"Unable to load the resources : no resources here"}},
        {"two colours",
         [](FakeEnvironment& e, FakeApplication&) { e.depth = 1; },
         false,
         {"Too few colours"}},
        {"sixteen colours, No",
         [](FakeEnvironment& e, FakeApplication& a) {
             e.depth = 4;
             a.answer = UT_MessageAnswer::No;
         },
         false,
         {"Few colours; go on?"}},
        {"sixteen colours, Yes",
         [](FakeEnvironment& e, FakeApplication& a) {
             e.depth = 4;
             a.answer = UT_MessageAnswer::Yes;
         },
         true,
         {"Few colours; go on?", kNoContentDatabase}},
        {"content disc missing, Cancel",
         [cd](FakeEnvironment& e, FakeApplication& a) {
             (void)e.settings.SetString("Settings", "Must Use CD", "true");
             (void)e.settings.SetString("Settings", "CD Path", cd + "/absent/");
             (void)e.settings.SetString("Settings", "CD Drive", "/media/cdrom");
             a.answer = UT_MessageAnswer::Cancel;
         },
         false,
         {"Insert the disc Quillmark Content into /media/cdrom"}},
        {"content versions differ",
         [cd, home](FakeEnvironment& e, FakeApplication&) {
             (void)e.settings.SetString("Settings", "Must Use CD", "True");
             (void)e.settings.SetString("Settings", "CD Path", cd);
             (void)e.settings.SetString("Settings", "Home Path", home);
         },
         false,
         {"Quillmark Content is version 2.0, the home folder 1.0"}},
        {"an empty home version passes",
         [cd, blank](FakeEnvironment& e, FakeApplication&) {
             (void)e.settings.SetString("Settings", "Must Use CD", "True");
             (void)e.settings.SetString("Settings", "CD Path", cd);
             (void)e.settings.SetString("Settings", "Home Path", blank);
         },
         true,
         {kNoContentDatabase}},
    };
    std::ofstream(blank + "/version.txt") << "\nlater lines";
    std::ofstream(cd + "/version.txt") << "2.0\r\nrest";
    std::ofstream(home + "/version.txt") << "1.0\tcomment";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEnvironment env;
        app.boxes.clear();
        app.answer = UT_MessageAnswer::Ok;
        c.arrange(env, app);
        UI_WinApp winApp(env);
        // Started for automation: no start-up dialog, and not in authoring mode, which would
        // skip the content-location test.
        EXPECT_EQ(winApp.InitInstance({"-Automation"}), c.runs);
        EXPECT_EQ(Texts(), c.texts);
        winApp.ExitInstance();
        EXPECT_EQ(env.steps.size(), 10u);
    }
}

TEST_F(WinAppTest, StartupDialogLoopsUntilABookIsChosenOrCancelled) {
    const std::string book = temp.Path("chosen.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(book, ""));
    {
        // Open, but the chosen file fails while no book is open: the prompt comes back; then a
        // good file.
        environment.dialogAnswers = {1};
        app.files = {temp.File("bad.qmk", "junk"), book};
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({}));
        EXPECT_EQ(environment.dialogs, 1);
        ASSERT_EQ(app.fileRequests.size(), 2u);
        EXPECT_EQ(app.fileRequests[0].choice, UT_FileChoice::Open);
        EXPECT_EQ(app.fileRequests[0].extension, "qmk");
        EXPECT_EQ(winApp.BookPath(), book);
        EXPECT_FALSE(winApp.IsStartupPending());
        EXPECT_EQ(winApp.MainWindow()->windowTitle(), "chosen.qmk");
        winApp.ExitInstance();
    }
    {
        environment.dialogs = 0;
        environment.dialogAnswers = {0};
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({}));
        EXPECT_TRUE(winApp.IsStartupPending());
        winApp.ExitInstance();
    }
    {
        environment.dialogAnswers = {-1};
        UI_WinApp winApp(environment);
        EXPECT_FALSE(winApp.InitInstance({}));
        EXPECT_EQ(winApp.StartExitCode(), 0);
        // Cancel ran outside any event loop: a modal loop after it (a question while shutting
        // down) still waits for its answer rather than ending at once.
        QEventLoop later;
        QTimer::singleShot(0, &later, [&later] { later.exit(7); });
        EXPECT_EQ(later.exec(), 7);
        winApp.ExitInstance();
    }
}

TEST_F(WinAppTest, FirstStartPointsTheSettingsAtTheSampleContentAndTheCacheLivesThere) {
    environment.firstStart = true;
    const std::string data = temp.Path("data/quillmark").string();
    temp.File("data/quillmark/imgcache/left-over.png");
    {
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-A", "-TOOLOWDISKSPACE"}));
        EXPECT_EQ(environment.settings.GetString("Preferences", "Number of Search Paths"), "1");
        EXPECT_EQ(environment.settings.GetString("Preferences", "Search Path1"), data);
        EXPECT_EQ(environment.settings.GetString("Settings", "Home Path"), data);
        EXPECT_TRUE(SearchRoots().Contains(data));
        winApp.ExitInstance();
    }
    {
        // The next start empties the cache folder and makes the cache there.
        environment.firstStart = false;
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-A", "-TOOLOWDISKSPACE"}));
        ASSERT_NE(winApp.ImageCache(), nullptr);
        EXPECT_EQ(winApp.ImageCache()->Limit(), FileCache::kLowDiskSpaceLimit);
        EXPECT_FALSE(fs::exists(data + "/imgcache/left-over.png"));
        winApp.ExitInstance();
    }
    {
        // A home path outside the data folder: no cache, and nothing there is touched.
        const std::string elsewhere = temp.Folder("elsewhere");
        temp.File("elsewhere/imgcache/mine.png");
        (void)environment.settings.SetString("Settings", "Home Path", elsewhere);
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-A"}));
        EXPECT_EQ(winApp.ImageCache(), nullptr);
        EXPECT_TRUE(fs::exists(elsewhere + "/imgcache/mine.png"));
        winApp.ExitInstance();
    }
}

// Settings whose every search path is refused, or that count none, would leave no file
// findable: the data folder takes their place, in the settings too, and the person is told once
// which were refused and why. One usable entry among refused ones is enough, and nothing is said
// then. A count that is no number is read as the entries there and said once.
TEST_F(WinAppTest, RefusedSearchPathsGiveWayToTheDataFolderOnce) {
    app.strings[15386] = "Data folder %s:";
    app.strings[15387] = "%s [%s] %s";
    app.strings[15388] = "empty";
    app.strings[15391] = "whole";
    app.strings[15393] = "+%s";
    app.strings[15394] = "None: %s";
    app.strings[15395] = "Count %s: %s";
    const std::string data = temp.Path("data/quillmark").string();
    const std::string mine = temp.Folder("mine");
    const std::string huge = "99999999999999999999";
    struct Case {
        std::vector<std::string> entries;
        std::vector<std::string> texts;
        std::string root;
        std::string count; // the number of entries when empty
    } cases[] = {
        {{"/", "", "/proc/self/root"},
         {"Data folder " + data + ":\n\n1 [/] whole\n2 [] empty\n3 [/proc/self/root] whole"},
         data,
         ""},
        {{"/", mine}, {}, mine, ""},
        // A count raised to thousands: the first entries, and how many more.
        {std::vector<std::string>(1024, ""),
         {"Data folder " + data +
          ":\n\n1 [] empty\n2 [] empty\n3 [] empty\n4 [] empty\n5 [] "
          "empty\n6 [] empty\n7 [] empty\n8 [] empty\n+1016"},
         data,
         ""},
        // A count of 0, as an earlier run wrote it, even beside an entry.
        {{mine}, {"None: " + data}, data, "0"},
        // A count too long to be a number beside a valid entry, and beside none.
        {{mine}, {"Count " + huge + ": 1"}, mine, huge},
        {{}, {"None: " + data}, data, huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root + " " + c.count);
        UT_Settings& settings = environment.settings;
        (void)settings.SetString("Preferences", "Number of Search Paths",
                                 c.count.empty() ? std::to_string(c.entries.size()) : c.count);
        for (size_t i = 0; i < c.entries.size(); ++i) {
            (void)settings.SetString("Preferences", "Search Path" + std::to_string(i + 1),
                                     c.entries[i]);
        }
        for (int start = 0; start < 2; ++start) {
            app.boxes.clear();
            UI_WinApp winApp(environment);
            ASSERT_TRUE(winApp.InitInstance({"-A"}));
            EXPECT_EQ(Texts(), start == 0 ? c.texts : std::vector<std::string>());
            ASSERT_EQ(SearchRoots().Count(), 1u);
            EXPECT_EQ(*SearchRoots().begin(), c.root);
            if (!c.texts.empty()) {
                // Written back at once, so the next start says nothing.
                EXPECT_EQ(settings.GetString("Preferences", "Number of Search Paths"), "1");
                EXPECT_EQ(settings.GetString("Preferences", "Search Path1"), c.root);
            }
            winApp.ExitInstance();
        }
        for (size_t i = 0; i < std::max<size_t>(c.entries.size(), 1); ++i) {
            settings.Remove("Preferences", "Search Path" + std::to_string(i + 1));
        }
    }
}

TEST(RecentFiles, TheNewestFirstWithoutRepeatsAndNoMoreThanTheListHolds) {
    UT_Settings settings;
    UI_RecentFiles files(settings);
    for (const char* path :
         {"/a/one.qmk", "/a/two.qmk", "/b/one.qmk", "/a/three.qmk", "/a/four.qmk", "/a/two.qmk"}) {
        files.Add(path);
    }
    EXPECT_EQ(files.Files(), (std::vector<std::string>{"/a/two.qmk", "/a/four.qmk", "/a/three.qmk",
                                                       "/b/one.qmk"}));
    EXPECT_EQ(files.MenuText(0), "&1 two.qmk");
    // A name two books share is told apart by its folder.
    files.Remove("/a/four.qmk");
    files.Add("/a/one.qmk");
    EXPECT_EQ(files.MenuText(0), "&1 /a/one.qmk");
    EXPECT_EQ(files.MenuText(2), "&3 three.qmk");
    EXPECT_EQ(files.MenuText(3), "&4 /b/one.qmk");
    EXPECT_EQ(files.PathOf(UI_RecentFiles::kFirstCommand + 1), "/a/two.qmk");
    EXPECT_EQ(files.PathOf(UI_RecentFiles::kFirstCommand + 4), std::nullopt);
    files.Save();

    // A shorter list leaves no key of a book it dropped.
    UI_RecentFiles again(settings);
    again.Load();
    EXPECT_EQ(again.Files(), files.Files());
    again.Remove("/a/two.qmk");
    again.Save();
    EXPECT_EQ(settings.Find(UI_RecentFiles::kSection, "File4"), std::nullopt);
    UI_RecentFiles third(settings);
    third.Load();
    EXPECT_EQ(third.Files().size(), 3u);
}

TEST_F(WinAppTest, RecentFilesOpenTheirBookAndABookThatIsGoneLeavesTheList) {
    const std::string first = temp.Path("first.qmk").string();
    const std::string second = temp.Path("second.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(first, ""));
    ASSERT_TRUE(shell_testing::SaveEmptyBook(second, ""));
    {
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-A"}));
        ASSERT_TRUE(winApp.OpenDocumentFile(first));
        ASSERT_TRUE(winApp.OpenDocumentFile(second));
        const auto entry = [&winApp](int n) {
            return winApp.MainWindow()->menuBar()->findChild<QAction*>(
                QString("recentFile%1").arg(n));
        };
        ASSERT_NE(entry(2), nullptr);
        EXPECT_EQ(entry(1)->text(), "&1 second.qmk");
        EXPECT_FALSE(winApp.MainFrame()->Action(UI_RecentFiles::kFirstCommand)->isVisible());

        entry(2)->trigger();
        EXPECT_EQ(winApp.BookPath(), first);
        EXPECT_EQ(winApp.RecentFiles()->Files().front(), first);

        // The second book is deleted meanwhile: its message, and it is off the list.
        std::filesystem::remove(second);
        EXPECT_TRUE(winApp.RunCommand(UI_RecentFiles::kFirstCommand + 1));
        EXPECT_EQ(Texts(), std::vector<std::string>{"The book " + second + " does not exist."});
        EXPECT_EQ(winApp.RecentFiles()->Files(), std::vector<std::string>{first});
        EXPECT_EQ(entry(2), nullptr);
        EXPECT_EQ(winApp.BookPath(), first) << "the open book stays";
        winApp.ExitInstance();
    }
    // Kept for the next run, a reader's: a recent book that gives no book brings the start-up
    // dialog back, with no book open and with one that stays open alike; its Cancel ends the
    // program.
    std::filesystem::remove(first);
    for (const bool bookOpen : {false, true}) {
        SCOPED_TRACE(bookOpen);
        UI_RecentFiles list(environment.settings);
        list.Load();
        list.Add(first);
        list.Save();
        app.boxes.clear();
        environment.dialogs = 0;
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-Automation"}));
        std::optional<SampleDesignBook> design;
        if (bookOpen) {
            design.emplace("qm-winapp-design");
            ASSERT_TRUE(design->Open(*winApp.Document()));
            ASSERT_GT(winApp.Document()->GetPageCount(), 0);
        }
        ASSERT_EQ(winApp.RecentFiles()->PathOf(UI_RecentFiles::kFirstCommand).value_or(""), first);
        EXPECT_TRUE(winApp.RunCommand(UI_RecentFiles::kFirstCommand));
        EXPECT_EQ(environment.dialogs, 1);
        EXPECT_TRUE(winApp.ExitRequested());
        winApp.ExitInstance();
    }
}

// Save As from the File menu: the book saved under its new name is the first recent book and
// the window's title names it.
TEST_F(WinAppTest, ABookSavedUnderANewNameIsARecentBookAndTitlesTheWindow) {
    const std::string book = temp.Path("first.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(book, ""));
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-A"}));
    ASSERT_TRUE(winApp.OpenDocumentFile(book));
    EXPECT_EQ(winApp.MainWindow()->windowTitle(), "first.qmk");
    const auto doc = [&winApp]() -> UI_BookDoc& { return *winApp.Document(); };
    const std::string copy = temp.Path("copy.qmk").string();
    app.files.push_back(copy);
    winApp.MainFrame()->Action(57604)->trigger();
    EXPECT_EQ(winApp.BookPath(), copy);
    EXPECT_EQ(winApp.RecentFiles()->Files(), (std::vector<std::string>{copy, book}));
    EXPECT_EQ(winApp.MainWindow()->windowTitle(), "copy.qmk");
    auto* entry = winApp.MainWindow()->menuBar()->findChild<QAction*>("recentFile1");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "&1 copy.qmk");
    // The open book's own entry keeps it open: it emptied the window before, as the held file
    // could not be read again.
    doc().SetModifiedFlag(true);
    entry->trigger();
    EXPECT_EQ(winApp.BookPath(), copy);
    EXPECT_TRUE(doc().IsModified());
    EXPECT_TRUE(app.boxes.empty());
    winApp.ExitInstance();
}

// The open book asked for again, by another spelling of its path or from its recent entry, stays
// as it stands: nothing is asked, its unsaved changes are kept and its file is not read again
// (the file, replaced meanwhile by another book, would show that book's title).
TEST_F(WinAppTest, TheOpenBookAskedForAgainStaysAsItStands) {
    const std::string book = temp.Path("kept.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(book, "Kept"));
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-A"}));
    ASSERT_TRUE(winApp.OpenDocumentFile(book));
    UI_BookDoc& doc = *winApp.Document();
    doc.GetWorkspace()->SetTitle("Changed");
    doc.SetModifiedFlag(true);
    const std::string other = temp.Path("other.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(other, "Other"));
    fs::rename(other, book);
    const std::string respelt = (temp.Path(".") / "kept.qmk").string();
    const std::vector<std::function<bool()>> asks = {
        [&] { return winApp.OpenDocumentFile(book); },
        [&] { return winApp.OpenDocumentFile(respelt); },
        [&] { return winApp.RunCommand(UI_RecentFiles::kFirstCommand); },
    };
    for (size_t ask = 0; ask < asks.size(); ++ask) {
        EXPECT_TRUE(asks[ask]()) << ask;
        std::string title;
        winApp.Book()->GetTitle(title);
        EXPECT_EQ(title, "Changed") << ask;
        EXPECT_TRUE(doc.IsModified()) << ask;
        EXPECT_EQ(winApp.BookPath(), book) << ask;
    }
    EXPECT_TRUE(app.boxes.empty()) << "asked or told: " << Texts().front();
    EXPECT_EQ(winApp.RecentFiles()->Files(), std::vector<std::string>{book});
    doc.SetModifiedFlag(false);
    winApp.ExitInstance();
}

TEST_F(WinAppTest, CloseAndRevertGiveUpChangesOnlyWhenTold) {
    const std::string book = temp.Path("kept.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(book, ""));
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-A"}));
    UI_BookDoc& doc = *winApp.Document();
    ASSERT_TRUE(winApp.OpenDocumentFile(book));
    QAction* revert = winApp.MainFrame()->Action(UI_WinApp::kRevertCommand);
    winApp.MainFrame()->UpdateCommandUI();
    EXPECT_FALSE(revert->isEnabled()) << "nothing to revert";
    EXPECT_TRUE(winApp.MainFrame()->Action(UI_WinApp::kPrintSetupCommand)->isEnabled());

    doc.SetModifiedFlag(true);
    winApp.MainFrame()->UpdateCommandUI();
    EXPECT_TRUE(revert->isEnabled());
    // Revert: No keeps the changes; Yes reads the book again.
    app.answers = {UT_MessageAnswer::No};
    EXPECT_TRUE(winApp.RunCommand(UI_WinApp::kRevertCommand));
    EXPECT_TRUE(doc.IsModified());
    app.answers = {UT_MessageAnswer::Yes};
    EXPECT_TRUE(winApp.RunCommand(UI_WinApp::kRevertCommand));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(winApp.BookPath(), book);

    // Another book opened over unsaved changes asks first; Cancel keeps the book and them.
    const std::string other = temp.Path("other.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(other, ""));
    doc.SetModifiedFlag(true);
    app.answers = {UT_MessageAnswer::Cancel};
    EXPECT_FALSE(winApp.OpenDocumentFile(other));
    EXPECT_EQ(winApp.BookPath(), book);
    EXPECT_TRUE(doc.IsModified());

    // File New: an author's empty book is made only after the save question; Cancel keeps the
    // book and its changes.
    doc.SetModifiedFlag(true);
    app.answers = {UT_MessageAnswer::Cancel};
    const size_t asked = app.boxes.size();
    EXPECT_TRUE(winApp.RunCommand(UI_WinApp::kFileNewCommand));
    EXPECT_EQ(app.boxes.size(), asked + 1) << "File New did not ask about the changes";
    EXPECT_EQ(winApp.BookPath(), book);
    EXPECT_TRUE(doc.IsModified());

    // Close: Cancel at the save question keeps the book; an unchanged book is closed.
    doc.SetModifiedFlag(true);
    app.answers = {UT_MessageAnswer::Cancel};
    EXPECT_TRUE(winApp.RunCommand(UI_WinApp::kCloseCommand));
    EXPECT_EQ(winApp.BookPath(), book);
    doc.SetModifiedFlag(false);
    EXPECT_TRUE(winApp.RunCommand(UI_WinApp::kCloseCommand));
    EXPECT_EQ(winApp.BookPath(), "");
    EXPECT_EQ(environment.dialogs, 0) << "authors get no start-up dialog";
    winApp.ExitInstance();

    // Outside authoring mode a closed book brings the start-up dialog back.
    UI_WinApp reader(environment);
    ASSERT_TRUE(reader.InitInstance({book}));
    EXPECT_EQ(reader.MainFrame()->Action(UI_WinApp::kPrintSetupCommand), nullptr)
        << "readers' menu has no Print Setup";
    EXPECT_TRUE(reader.RunCommand(UI_WinApp::kCloseCommand));
    EXPECT_EQ(environment.dialogs, 1);
    EXPECT_TRUE(reader.ExitRequested());
    reader.ExitInstance();
}

// Quitting closes the book through its close step: a book saved in place after a section was
// deleted is compacted at File Exit, as it would be at the next new or opened book. Cancel at the
// save question keeps the program, the book and its changes; No closes without them, and the
// file keeps what was saved.
TEST_F(WinAppTest, QuittingCompactsTheBookSavedLast) {
    constexpr uint32_t kFileSave = 57603;
    constexpr uint32_t kFileSaveAs = 57604;
    const std::string book = temp.Path("long.qmk").string();
    {
        RegisterBookKinds();
        std::unique_ptr<BookWorkspace> made = CreateBookWorkspace("Long");
        for (const auto& [name, pages] : {std::pair{"Front", 1}, std::pair{"Body", 200}}) {
            auto* section = new PageBundle(name);
            for (int i = 0; i < pages; ++i) {
                auto* set = new PageFrameSet;
                set->AddFrame(*new PageFrame, -1);
                section->AddFrameSet(*set, -1);
            }
            ASSERT_TRUE(made->InsertBundle(*section, {PagePlacement::kNoPage, PagePlacement::AtEnd})
                            .IsOk());
        }
        StructuredStorage root{FileName(book), StorageModeCreateReadWrite};
        ASSERT_TRUE(root.IsOk() &&
                    made->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
                    root.Commit().IsOk());
    }
    const auto whole = fs::file_size(book);
    {
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance({"-A"}));
        ASSERT_TRUE(winApp.OpenDocumentFile(book));
        UI_BookDoc& doc = *winApp.Document();
        doc.SetCurrentPage(2);
        app.strings[10122] = "Delete the section?";
        app.answers = {UT_MessageAnswer::Yes};
        doc.OnDeleteSection();
        ASSERT_EQ(book_testing::SpeltPages(*doc.GetWorkspace()), "Front1");
        QAction* exit = winApp.MainFrame()->Action(UI_WinApp::kExitCommand);
        ASSERT_NE(exit, nullptr);

        app.answers = {UT_MessageAnswer::Cancel};
        exit->trigger();
        EXPECT_TRUE(winApp.MainWindow()->isVisible());
        EXPECT_EQ(winApp.BookPath(), book);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(fs::file_size(book), whole);

        winApp.MainFrame()->Action(kFileSave)->trigger();
        ASSERT_FALSE(doc.IsModified());
        doc.SetModifiedFlag(true);
        app.answers = {UT_MessageAnswer::No};
        exit->trigger();
        EXPECT_FALSE(winApp.MainWindow()->isVisible());
        EXPECT_EQ(winApp.BookPath(), "");
        winApp.ExitInstance();
    }
    const auto compacted = fs::file_size(book);
    EXPECT_LT(compacted, whole);

    // Started again: the book as saved, no larger than the same book written afresh.
    UI_WinApp again(environment);
    ASSERT_TRUE(again.InitInstance({"-A"}));
    ASSERT_TRUE(again.OpenDocumentFile(book));
    EXPECT_EQ(book_testing::SpeltPages(*again.Document()->GetWorkspace()), "Front1");
    const std::string fresh = temp.Path("fresh.qmk").string();
    app.files.push_back(fresh);
    again.MainFrame()->Action(kFileSaveAs)->trigger();
    ASSERT_EQ(again.BookPath(), fresh);
    again.MainWindow()->close();
    again.ExitInstance();
    EXPECT_LE(compacted, fs::file_size(fresh));
}

// The window's layout is kept before the save question, so Cancel there keeps the window open
// with its layout already saved, and the next close saves it again as it stands then.
TEST_F(WinAppTest, ClosingTheWindowSavesItsLayoutBeforeTheSaveQuestion) {
    const std::string book = temp.Path("kept.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(book, ""));
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-A"}));
    ASSERT_TRUE(winApp.OpenDocumentFile(book));
    UI_BookDoc& doc = *winApp.Document();
    UI_MainFrame& frame = *winApp.MainFrame();
    frame.SetZoom(75);
    doc.SetModifiedFlag(true);
    app.answers = {UT_MessageAnswer::Cancel};
    frame.close();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(frame.LayoutSaves(), 1);
    EXPECT_EQ(environment.settings.Find("Window Layout", "Zoom Percent"), "75");

    frame.SetZoom(90);
    app.answers = {UT_MessageAnswer::No};
    frame.close();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(frame.LayoutSaves(), 2);
    EXPECT_EQ(environment.settings.Find("Window Layout", "Zoom Percent"), "90");
    winApp.ExitInstance();
}

TEST_F(WinAppTest, PrintSetupMakesTheSetUpOnceAndKeepsWhatOkChose) {
    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-A"}));
    print_test::OnePrinter printers;
    EXPECT_EQ(winApp.GetPrintSetup(), nullptr);
    {
        // Cancelled, the first run still leaves the run's set-up with the defaults.
        UI_PrintDialog dialog(true, printers);
        EXPECT_FALSE(winApp.DoPrintSetup(dialog, [](UI_PrintDialog& shown) {
            shown.draft = 1;
            return false;
        }));
    }
    PrintSetup* setup = winApp.GetPrintSetup();
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->draft, 0);
    {
        UI_PrintDialog dialog(true, printers);
        EXPECT_TRUE(winApp.DoPrintSetup(dialog, [](UI_PrintDialog& shown) {
            shown.draft = 1;
            return true;
        }));
    }
    EXPECT_EQ(winApp.GetPrintSetup(), setup) << "one set-up for the run";
    EXPECT_EQ(setup->draft, 1);
    {
        // The next dialog starts from it.
        UI_PrintDialog dialog(true, printers);
        (void)winApp.DoPrintSetup(dialog, [](UI_PrintDialog& shown) {
            EXPECT_EQ(shown.draft, 1);
            return false;
        });
    }
    winApp.ExitInstance();
}

TEST_F(WinAppTest, OnlyABookIsOpenedWhenDropped) {
    const std::string book = temp.Path("dropped.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(book, ""));
    const std::string upper = temp.Path("UPPER.QMK").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(upper, ""));
    const std::string text = temp.File("notes.txt", "plain");
    struct Case {
        std::string path;
        bool book;
    };
    for (const Case& c :
         {Case{book, true}, Case{upper, true}, Case{text, false},
          Case{temp.Path("missing.qmk").string(), false}, Case{temp.Folder("folder.qmk"), false}}) {
        EXPECT_EQ(UI_WinApp::IsBookFile(c.path), c.book) << c.path;
    }

    UI_WinApp winApp(environment);
    ASSERT_TRUE(winApp.InitInstance({"-A"}));
    QWidget* view = winApp.MainFrame()->MainView();
    const QPoint inside = view->rect().center();
    // Only the first file of a drop counts: a text file is no book, whatever follows it.
    winApp.MainFrame()->DropFile(text, inside);
    EXPECT_EQ(winApp.BookPath(), "");
    winApp.MainFrame()->DropFile(book, inside);
    EXPECT_EQ(winApp.BookPath(), book);
    winApp.ExitInstance();
}

// The content database of the add-design cases: the schema, the attribute "Document Type" with
// the value "Flyer", and the program's shared connection on it when `open`.
class WinAppDesignDatabase {
public:
    explicit WinAppDesignDatabase(std::optional<bool> readOnly) {
        OdbcConnection setup;
        EXPECT_TRUE(setup.OpenConnectionString(file_.ConnectionString(), OdbcAccess::ReadWrite));
        EXPECT_TRUE(CreateContentSchema(setup));
        EXPECT_TRUE(PrepareContentConnection(setup));
        DB_ItemTbl attribute(&setup);
        attribute.itemType = static_cast<int32_t>(ContentItemType::Attribute);
        attribute.name = "Document Type";
        EXPECT_TRUE(attribute.AddRecord());
        DB_AttrValueRec flyer(&setup);
        flyer.Item().name = "Flyer";
        flyer.Link().parentId = attribute.itemId;
        EXPECT_TRUE(flyer.AddRecord());
        if (readOnly) {
            SetQuillmarkConnectionString(file_.ConnectionString());
            OpenContentDatabase(*readOnly, {}, {});
        }
    }
    ~WinAppDesignDatabase() { ResetContentDatabase(); }

    int64_t Designs() {
        OdbcConnection connection;
        OdbcRows rows;
        EXPECT_TRUE(
            connection.OpenConnectionString(file_.ConnectionString(), OdbcAccess::ReadOnly));
        EXPECT_TRUE(connection.Query("SELECT COUNT(*) FROM Item WHERE ItemType = 3", {}, rows));
        return rows.Empty() ? -1 : rows.Field(0).AsInteger();
    }

private:
    SqliteTestDatabase file_;
};

TEST_F(WinAppTest, OnlyAnAuthorAddsASavedBookBelowASearchPathToTheDesignBrowser) {
    app.LoadBuiltInStrings();
    const std::string root = temp.Folder("content");
    // The program takes its search paths from the settings at start-up.
    (void)environment.settings.SetString("Preferences", "Number of Search Paths", "1");
    (void)environment.settings.SetString("Preferences", "Search Path1", root);
    const std::string book = root + "/designs/gazette.qmk";
    fs::create_directories(root + "/designs");
    ASSERT_TRUE(shell_testing::SaveEmptyBook(book, "Gazette"));
    const std::string outside = temp.Path("outside.qmk").string();
    ASSERT_TRUE(shell_testing::SaveEmptyBook(outside, "Outside"));
    // The author names the design as asked, or keeps the title the dialog offers.
    std::string named;
    environment.addDesign = [&](UI_AddDesignDialog& dialog) {
        EXPECT_EQ(dialog.CategoryList()->currentText(), "Flyer");
        if (!named.empty()) {
            dialog.NameEdit()->setText(QString::fromStdString(named));
        }
        return QDialog::Accepted;
    };
    const struct {
        const char* what;
        std::optional<bool> readOnly; // the database's connection; nothing: not open
        std::vector<std::string> words;
        std::string name;
        const char* message; // the start of what the person is told
        int64_t designs;     // afterwards
    } cases[] = {
        {"a reader", false, {book}, "", "Designs are added in authoring mode", 0},
        {"an author on a database opened for reading",
         true,
         {"-A", book},
         "",
         "Designs are added in authoring mode",
         0},
        {"no database", std::nullopt, {"-A", book}, "", "The content database is not open", -1},
        {"a book never saved", false, {"-A"}, "", "Save the book before", 0},
        {"outside the search paths", false, {"-A", outside}, "", outside.c_str(), 0},
        {"the book's title",
         false,
         {"-A", book},
         "",
         "The design \"Gazette\" was added to the design browser under \"Flyer\".",
         1},
        {"a name of its own",
         false,
         {"-A", book},
         "Harbour Gazette",
         "The design \"Harbour Gazette\" was added",
         1},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        WinAppDesignDatabase database(each.readOnly);
        named = each.name;
        app.boxes.clear();
        UI_WinApp winApp(environment);
        ASSERT_TRUE(winApp.InitInstance(each.words));
        EXPECT_TRUE(winApp.RunCommand(UI_WinApp::kAddDesignCommand));
        ASSERT_EQ(app.boxes.size(), 1u) << ::testing::PrintToString(Texts());
        EXPECT_TRUE(app.boxes[0].text.starts_with(each.message)) << app.boxes[0].text;
        if (each.designs >= 0) {
            EXPECT_EQ(database.Designs(), each.designs);
        }
        if (each.designs == 1) {
            // The same name twice would leave the browser unable to tell the two apart.
            app.boxes.clear();
            EXPECT_TRUE(winApp.RunCommand(UI_WinApp::kAddDesignCommand));
            ASSERT_EQ(app.boxes.size(), 1u);
            EXPECT_TRUE(app.boxes[0].text.starts_with("A design named")) << app.boxes[0].text;
            EXPECT_EQ(database.Designs(), 1);
        }
        winApp.ExitInstance();
    }
}

TEST(StartupMessages, TheProgramsStringsTakeTheArgumentsStartUpGives) {
    FakeApplication app;
    app.LoadBuiltInStrings();
    const std::string s = "x";
    EXPECT_TRUE(FormatResourceString(UI_WinApp::kEngineFailedMessage, s));
    EXPECT_TRUE(FormatResourceString(UI_WinApp::kBookMissingMessage, s));
    EXPECT_TRUE(FormatResourceString(UI_WinApp::kInsertContentDiscQuestion, s, s));
    EXPECT_TRUE(FormatResourceString(UI_WinApp::kContentVersionMessage, s, s, s));
    EXPECT_TRUE(FormatResourceString(UI_WinApp::kTooFewColoursMessage));
    EXPECT_TRUE(FormatResourceString(UI_WinApp::kFewColoursQuestion));
    EXPECT_TRUE(FormatResourceString(UI_WinApp::kDefaultIndexCdNameString));
}
