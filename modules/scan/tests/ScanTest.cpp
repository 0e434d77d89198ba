#include "scan/ScanDriver.h"
#include "scan/ScannedPage.h"
#include "scan/testing/SaneTestScanner.h"

#include "BasicTesting/TempFolder.h"
#include "FileStorage/FileName.h"
#include "Graphic/Image.h"
#include "Graphic/ImageHandlers.h"
#include "Rendara/ImageFiles.h"
#include "Utility/UT_Settings.h"
#include "UtilityTesting/FakeApplication.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

using scan_testing::ScanInChild;
using scan_testing::ScanOutcome;
using Settings = std::map<std::string, std::string>;

class ScanTest : public testing::Test {
protected:
    void SetUp() override {
        if (!scan_testing::TestBackendInstalled())
            GTEST_SKIP() << "SANE's test backend (libsane1) is not installed";
        application.strings[15078] = "Cannot find a scanner.";
        RegisterImageHandlerKinds();
    }

    // Scans with the test backend so set, into `name` in the target folder.
    ScanOutcome Scan(const Settings& settings, const std::string& name = "page.tif",
                     const ScanSettings& request = {}) {
        const std::string config = tree.Folder("sane-" + std::to_string(++configs));
        scan_testing::WriteSaneConfiguration(config, true, settings);
        return ScanInChild(config, Target(name), request);
    }
    std::string Target(const std::string& name) { return tree.Folder("target") + "/" + name; }
    // The names in the target folder, hidden ones included.
    std::vector<std::string> TargetFolder() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.Folder("target")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static rendara::RasterImage Decode(const std::string& path) {
        rendara::RasterImage image;
        std::string error;
        EXPECT_TRUE(rendara::ReadRasterFile(path, false, image, error)) << error;
        return image;
    }

    FakeApplication application;
    test_support::TempFolder tree{"qm-scan"};
    int configs = 0;
};

// Every kind of page SANE sends comes out as a TIFF the image handlers measure at the size the
// device scanned (80 x 100 mm at 50 dots per inch) and whose pixels equal those of the plain
// 8-bit scan of the same picture.
TEST_F(ScanTest, EveryKindOfPageWritesATiffTheImageHandlersRead) {
    struct Row {
        const char* name;
        Settings settings;
        const char* sameAs; // the scan whose pixels these must equal
        int pixelsLost;     // at the end of each line, sent as padding
    };
    const Settings grid{{"test-picture", "\"Grid\""}};
    const Settings colour{{"test-picture", "\"Color pattern\""}, {"mode", "Color"}};
    // The colour pattern has other shades at 16 bits; the grid is black and white at any depth.
    const Settings colourGrid{{"test-picture", "\"Grid\""}, {"mode", "Color"}};
    auto with = [](Settings base, const Settings& more) {
        base.insert(more.begin(), more.end());
        return base;
    };
    const Row rows[] = {
        {"grey8", grid, nullptr, 0},
        {"grey16", with(grid, {{"depth", "16"}}), "grey8", 0},
        {"lineart", with(grid, {{"depth", "1"}}), "grey8", 0},
        {"short-reads", with(grid, {{"read-limit", "true"}, {"read-limit-size", "7"}}), "grey8", 0},
        {"colour8", colour, nullptr, 0},
        {"three-pass", with(colour, {{"three-pass", "true"}, {"three-pass-order", "\"BGR\""}}),
         "colour8", 0},
        {"colour-grid8", colourGrid, nullptr, 0},
        {"colour16", with(colourGrid, {{"depth", "16"}}), "colour-grid8", 0},
        {"padded-lines", with(colour, {{"ppl-loss", "3"}}), nullptr, 3},
    };
    std::map<std::string, rendara::RasterImage> decoded;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = Target(std::string(row.name) + ".tif");
        const ScanOutcome outcome = Scan(row.settings, std::string(row.name) + ".tif");
        ASSERT_TRUE(outcome.written) << outcome.text;
        EXPECT_EQ(outcome.text, "");

        Image image{FileName(path)};
        ASSERT_EQ(image.Load(), 1);
        EXPECT_EQ(image.Handler()->TypeId(), static_cast<int32_t>(ImageHandlerType::Raster));
        // A pixel at 50 dots per inch is 508 micrometres.
        EXPECT_NEAR(image.Width(), 80000.0 - 508.0 * row.pixelsLost, 600.0);
        EXPECT_NEAR(image.Height(), 100000.0, 600.0);

        decoded[row.name] = Decode(path);
        if (row.sameAs != nullptr) {
            const rendara::RasterImage& reference = decoded[row.sameAs];
            EXPECT_EQ(decoded[row.name].width, reference.width);
            EXPECT_EQ(decoded[row.name].height, reference.height);
            EXPECT_TRUE(decoded[row.name].pixels == reference.pixels);
        }
    }
    // The pictures are not blank: the grid has black and white, the pattern colours.
    const auto& grey = decoded["grey8"].pixels;
    EXPECT_NE(std::count(grey.begin(), grey.end(), 0xff000000u), 0);
    EXPECT_NE(std::count(grey.begin(), grey.end(), 0xffffffffu), 0);
    const auto& pattern = decoded["colour8"].pixels;
    EXPECT_NE(std::count(pattern.begin(), pattern.end(), 0xffff0000u), 0);
    EXPECT_NE(std::count(pattern.begin(), pattern.end(), 0xff0000ffu), 0);
    // Only the finished files are there; the file reads as an ordinary one, not a private one.
    EXPECT_EQ(TargetFolder().size(), std::size(rows));
    struct stat info {};
    ASSERT_EQ(stat(Target("grey8.tif").c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IRUSR, 0u);
    EXPECT_EQ(
        info.st_mode & 0777, 0666 & ~[] {
            const mode_t mask = umask(0);
            umask(mask);
            return mask;
        }());
}

// A hand scanner does not know its height before the end: the page is as long as the lines sent.
TEST_F(ScanTest, PageOfUnknownHeightTakesTheLinesSent) {
    const ScanOutcome outcome = Scan({{"hand-scanner", "true"}});
    ASSERT_TRUE(outcome.written) << outcome.text;
    const rendara::RasterImage image = Decode(Target("page.tif"));
    EXPECT_GT(image.width, 0);
    EXPECT_GT(image.height, 0);
}

// A failed or stopped scan leaves nothing behind in the target folder, and a file already under
// the target's name is kept as it was; the error text is the scan's own, not an empty success.
TEST_F(ScanTest, FailedOrCancelledScanLeavesNothingBehind) {
    struct Row {
        const char* name;
        Settings settings;
        bool cancel;
        const char* text;
    };
    const Row rows[] = {
        {"device error",
         {{"read-status-code", "\"SANE_STATUS_IO_ERROR\""}},
         false,
         "Error during device I/O"},
        {"jammed",
         {{"read-status-code", "\"SANE_STATUS_JAMMED\""}},
         false,
         "Document feeder jammed"},
        {"cancelled",
         {{"read-limit", "true"}, {"read-limit-size", "100"}},
         true,
         "Operation was canceled"},
    };
    for (const Row& row : rows) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (existing ? ", over a file" : ""));
            std::filesystem::remove_all(tree.Path("target"));
            if (existing)
                std::ofstream(Target("page.tif")) << "kept";
            ScanSettings request;
            int blocks = 0;
            if (row.cancel)
                request.keepGoing = [&blocks] { return ++blocks < 5; };
            const ScanOutcome outcome = Scan(row.settings, "page.tif", request);
            EXPECT_FALSE(outcome.written);
            EXPECT_EQ(outcome.text, row.text);
            if (existing) {
                EXPECT_EQ(TargetFolder(), std::vector<std::string>{"page.tif"});
                std::ifstream in(Target("page.tif"));
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
            } else {
                EXPECT_TRUE(TargetFolder().empty());
            }
        }
    }
}

// Without a scanner the answer is message 15078, and without the program's strings still a
// text: an empty one would read as success.
TEST_F(ScanTest, NoScannerGivesTheMessageText) {
    const std::string config = tree.Folder("empty");
    scan_testing::WriteSaneConfiguration(config, false);
    ScanOutcome outcome = ScanInChild(config, Target("page.tif"));
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.text, "Cannot find a scanner.");

    application.hasApplication = false;
    outcome = ScanInChild(config, Target("page.tif"));
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.text, "No scanner is available.");

    // A device named that is not there: the first device scans in its place.
    scan_testing::WriteSaneConfiguration(config, true);
    application.hasApplication = true;
    outcome = ScanInChild(config, Target("page.tif"), {"test:7", {}});
    EXPECT_TRUE(outcome.written) << outcome.text;
    EXPECT_EQ(TargetFolder(), std::vector<std::string>{"page.tif"});
}

// The scanner is the device asked for, else the one the settings name ("Settings"/"Scanner
// Device"), else the first; a name that opens nothing falls back to the first, since a
// scanner's name may change when it is plugged in again.
TEST_F(ScanTest, TheDeviceIsTheOneAskedForOrTheSettingsName) {
    const std::string config = tree.Folder("two");
    scan_testing::WriteSaneConfiguration(config, true, {{"number_of_devices", "2"}});
    struct Row {
        const char* setting; // nullptr: no entry
        const char* asked;
        const char* opened;
    };
    const Row rows[] = {
        {nullptr, "", "test:0"},        {"", "", "test:0"},
        {"test:1", "", "test:1"},       {"test:7", "", "test:0"},
        {"test:0", "test:1", "test:1"}, {"test:1", "test:7", "test:0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.setting != nullptr ? row.setting : "(none)") + " / " +
                     row.asked);
        UT_ResetApplicationSettings();
        if (row.setting != nullptr) {
            ASSERT_TRUE(
                UT_ApplicationSettings().SetString("Settings", "Scanner Device", row.setting));
        }
        EXPECT_EQ(scan_testing::OpenInChild(config, row.asked), row.opened);
    }
    UT_ResetApplicationSettings();
}

// A target that cannot be written gives the reason and leaves no file.
TEST_F(ScanTest, UnwritableTargetGivesTheReason) {
    ScanOutcome outcome = Scan({}, "missing-folder/page.tif");
    EXPECT_FALSE(outcome.written);
    EXPECT_NE(outcome.text.find("No such file or directory"), std::string::npos) << outcome.text;
    EXPECT_TRUE(TargetFolder().empty());
}

// The writer refuses pages that do not hold what their shape says, before making any file.
TEST(ScannedPageTest, PagesOfNoTiffFormAreRefusedBeforeAnyFile) {
    test_support::TempFolder tree{"qm-scan"};
    const std::string path = tree.Path() + "/page.tif";
    struct Row {
        const char* name;
        ScannedPage page;
    };
    const Row rows[] = {
        {"empty", {0, 0, 1, 8, 0.0, {}}},
        {"short pixels", {4, 2, 1, 8, 0.0, std::vector<uint8_t>(7)}},
        {"colour of one bit", {8, 1, 3, 1, 0.0, std::vector<uint8_t>(3)}},
        {"depth 4", {2, 1, 1, 4, 0.0, std::vector<uint8_t>(1)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(WriteScannedPageAsTiff(path, row.page), "");
        EXPECT_TRUE(std::filesystem::is_empty(tree.Path()));
    }
    EXPECT_EQ(WriteScannedPageAsTiff(path, {4, 2, 1, 8, 0.0, std::vector<uint8_t>(8)}), "");
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
