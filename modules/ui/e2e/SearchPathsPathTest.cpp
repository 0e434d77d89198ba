// A person's settings with damaged search paths, in the real program's run on a fresh user's
// folders: a count of 1024 over the file system's root, an empty entry and the data folder
// twice. The program starts, a new book is made from a design (its files found below the data
// folder), File Exit saves the settings: the one usable root is written back, once.

#include "PersonPath.h"

#include "ui/kit/UI_ImageCacheFolder.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace person_path;
namespace fs = std::filesystem;

std::string SearchPathsSettingsFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    return std::string(config != nullptr ? config : "") + "/quillmark/settings.ini";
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
        const int code = RunProgramWalking(path, {});
        EXPECT_EQ(path.Failure(), "");
        EXPECT_EQ(path.StepsDone(), path.StepCount());
        EXPECT_EQ(code, 0);

        std::stringstream saved;
        saved << std::ifstream(file).rdbuf();
        const std::string text = saved.str();
        EXPECT_NE(text.find("Number of Search Paths=1\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Search Path1=" + data + "\n"), std::string::npos) << text;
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

} // namespace
