// A person's settings with damaged search paths, in the real program's run on a fresh user's
// folders: a count of 1024 over the file system's root, an empty entry and the data folder
// twice. The program starts, a new book is made from a design (its files found below the data
// folder), File Exit saves the settings: the one usable root is written back, once. And, after
// a first start made the sample content, a count of 0 or one too long to be a number: the
// person is told once, the data folder is the search root and a design makes a book.
// Screenshots searchpaths-<fixture>-<what>.png.

#include "PersonPath.h"

#include "ui/kit/UI_ImageCacheFolder.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

constexpr const char* kCountFixtureVariable = "QM_E2E_SEARCH_PATHS_FIXTURE";

std::string SearchPathsSettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return std::string(config != nullptr ? config : "") + "/quillmark/settings.ini";
}

// The walk run to its end (File Exit), after which the settings hold the data folder as the one
// search path.
void WalkAndExpectTheDataFolderSaved(PersonPath& path) {
    const int code = RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_EQ(path.StepsDone(), path.StepCount());
    EXPECT_EQ(code, 0);
    std::stringstream saved;
    saved << std::ifstream(SearchPathsSettingsFile()).rdbuf();
    const std::string text = saved.str();
    EXPECT_NE(text.find("Number of Search Paths=1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Search Path1=" + UI_UserDataFolder() + "\n"), std::string::npos) << text;
}

TEST(SearchPathsPath, DamagedSearchPathsAreDroppedAndNotWrittenBack) {
    if (InStage() == "walk") {
        const std::string data = UI_UserDataFolder();
        ASSERT_FALSE(data.empty());
        const std::string file = SearchPathsSettingsFile();
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file) << "[Preferences]\nNumber of Search Paths=1024\nSearch Path1=/\n"
                               "Search Path2=\nSearch Path3="
                            << data << "\nSearch Path4=" << data << "/\n";
        PersonPath path;
        path.Add(NewBookFromDesignSteps(path, "Newsletter", "paths-1"));
        path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
        WalkAndExpectTheDataFolderSaved(path);
        return;
    }
    FreshUser user;
    const FreshUser::StageRun run =
        user.RunStage("SearchPathsPath.DamagedSearchPathsAreDroppedAndNotWrittenBack", "walk");
    if (run.skipped) {
        GTEST_SKIP() << run.message;
    }
    ASSERT_TRUE(run.passed) << run.message;
}

// A first start, left at the start-up dialog: the sample content, whose files lie below the
// data folder.
void WalkFirstStart() {
    PersonPath path;
    path.Add(StartupCancelStep(path, "searchpaths-first-start"));
    (void)RunProgramWalking(path, {});
    EXPECT_EQ(path.Failure(), "");
    EXPECT_TRUE(fs::exists(UI_UserDataFolder() + "/content.db"));
}

// Settings with the fixture's count: one message, then a book from a design, and the data
// folder written back as the one search path.
void WalkCountedSettings(const std::string& fixture, const std::vector<QString>& told) {
    const std::string data = UI_UserDataFolder();
    std::stringstream bytes;
    bytes << std::ifstream(std::string(QM_E2E_FIXTURES) + "/" + fixture).rdbuf();
    std::string text = bytes.str();
    const std::string marker = "@DATA@";
    const std::string parent = fs::path(data).parent_path().string();
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        text.replace(at, marker.size(), parent);
    }
    std::ofstream(SearchPathsSettingsFile(), std::ios::trunc) << text;
    const std::string prefix = "searchpaths-" + fs::path(fixture).stem().string();
    PersonPath path;
    path.Add(AnswerMessageStep(path, "told once", told, "OK", prefix + "-told"));
    path.Add(NewBookFromDesignSteps(path, "Newsletter", prefix));
    path.Add(MenuCommandSteps(path, Qt::Key_F, "Exit"));
    WalkAndExpectTheDataFolderSaved(path);
}

TEST(SearchPathsPath, ACountOfNoneOrNoNumberGivesTheDataFolderAndSaysSo) {
    if (InStage() == "first") {
        WalkFirstStart();
        return;
    }
    if (InStage() == "walk") {
        const std::string fixture = StageValue(kCountFixtureVariable);
        const QString data = QString::fromStdString(UI_UserDataFolder());
        WalkCountedSettings(fixture,
                            fixture.find("zero") != std::string::npos
                                ? std::vector<QString>{"name no search path", data}
                                : std::vector<QString>{"99999999999999999999", "is not a number"});
        return;
    }
    for (const char* fixture :
         {"settings-search-path-count-zero.ini", "settings-search-path-count-unreadable.ini"}) {
        SCOPED_TRACE(fixture);
        FreshUser user;
        user.Set(kCountFixtureVariable, fixture);
        for (const char* stage : {"first", "walk"}) {
            const FreshUser::StageRun run = user.RunStage(
                "SearchPathsPath.ACountOfNoneOrNoNumberGivesTheDataFolderAndSaysSo", stage);
            if (run.skipped) {
                GTEST_SKIP() << run.message;
            }
            ASSERT_TRUE(run.passed) << stage << ": " << run.message;
        }
    }
}

} // namespace
