/*
 * Checks the image editor page: where its file controls lie, on which tab they show, how the path
 * in the field reaches the item list, and how browsing and scanning fill that field. The fixture
 * gives the page doubles for the file dialog and the path holder; a test sets the dialog's answer,
 * acts on the page and compares what was recorded. The layout arithmetic is tested on its own
 * first, and the widget tests reuse its numbers.
 */
#include "ie/ImageEditorPage.h"
#include "ie/ImageFileLayout.h"

#include "scan/testing/SaneTestScanner.h"

#include "BasicTesting/TempFolder.h"
#include "FileStorage/FileName.h"
#include "Graphic/Image.h"
#include "Graphic/ImageHandlers.h"
#include "UtilityTesting/FakeApplication.h"
#include "WindowsUtility/WU_ObjectFile.h"
#include "br/BrowserItemList.h"
#include "bw/BrowserControlFactory.h"
#include "widgets/WU_Controls.h"

#include <QFont>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace {

// Turns position and size into the edges UT_IntRect holds: At(60, 76, 280, 110) is {60, 76, 340,
// 186}.
UT_IntRect At(int x, int y, int w, int h) {
    return UT_IntRect{x, y, x + w, y + h};
}

// Answers as told and records what it was asked.
class ScriptedChooser : public WU_FileChooser {
public:
    std::optional<std::string> ChooseForSave(std::string_view extension) override {
        asked.push_back("save " + std::string(extension));
        return answer;
    }
    std::optional<std::string> ChooseForOpen(std::string_view extension) override {
        asked.push_back("open " + std::string(extension));
        return answer;
    }
    std::optional<std::string> answer;
    std::vector<std::string> asked;
};

class RecordingHolder : public ExplicitImagePathHolder {
public:
    void SetExplicitImagePath(const std::string& path) override { calls.push_back("set " + path); }
    void ClearExplicitImagePath() override { calls.push_back("clear"); }
    std::vector<std::string> calls;
};

class CountingListener : public UT_Listener {
public:
    void OnNotify(UT_Notifier*, int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
};

class ImageEditorPageTest : public testing::Test {
protected:
    void SetUp() override {
        page.SetPathHolder(&holder);
        page.CreateChildren();
        page.Move(0, 0, 400, 300);
        application.strings[15045] = "Cannot scan: %s";
        application.strings[15078] = "Cannot find a scanner.";
    }
    // The file controls are shown, and then each of the list's side controls hidden.
    bool FileControlsShown() const {
        // Asks isHidden and not isVisible: nothing here shows the host, and Qt calls a child of an
        // unshown window not visible whatever its own flag says. One hidden file control makes the
        // result false.
        bool shown = true;
        for (uint32_t id : {ImageEditorPage::kFileBoxId, ImageEditorPage::kFileFieldId,
                            ImageEditorPage::kBrowseId, ImageEditorPage::kScanId})
            shown = shown && !page.Control(id)->Widget()->isHidden();
        for (WU_Control* side : {static_cast<WU_Control*>(page.SizePair()),
                                 static_cast<WU_Control*>(page.Description()),
                                 static_cast<WU_Control*>(page.CountField())}) {
            EXPECT_NE(side, nullptr);
            if (side != nullptr) {
                // The two groups must be opposites, so a side control left in the wrong state
                // fails here even when the returned value is right.
                EXPECT_EQ(side->Widget()->isHidden(), shown);
            }
        }
        return shown;
    }
    QRect Geometry(uint32_t id) const { return page.Control(id)->Widget()->geometry(); }

    FakeApplication application;
    BrowserControlFactory factory;
    BrowserItemList list;
    ScriptedChooser chooser;
    RecordingHolder holder;
    QWidget host;
    // Built from the host, list, factory and chooser and given a pointer to the holder, so it
    // comes last: constructed after them all and destroyed before them.
    ImageEditorPage page{1, &host, list, factory, UT_IntRect{0, 0, 400, 300}, chooser};
};

TEST(ImageFileLayout, BoxCentredTwoFifthsDownWithTheButtonsBelowTheField) {
    struct Row {
        int w, h;
        ImageFileLayout expected;
    };
    // The box is centred across, with two fifths of the spare height above it: at 400 x 300, x =
    // (400 - 280) / 2 = 60 and y = (300 - 110) * 2 / 5 = 76. d is the field's inset and the gap
    // under it, 105 + 20 + 19 = 144; g is the gap before and between the buttons, 60 + 53 = 113
    // and 113 + 60 + 53 = 226.
    const Row rows[] = {
        // d = (110 - 23 - 30) / 3 = 19, g = (280 - 120) / 3 = 53
        {400,
         300,
         {At(60, 76, 280, 110), At(79, 105, 242, 20), At(113, 144, 60, 23), At(226, 144, 60, 23)}},
        // exactly wide enough for the largest box; its height does not follow the page's
        {284,
         80,
         {At(2, -12, 280, 110), At(21, 17, 242, 20), At(55, 56, 60, 23), At(168, 56, 60, 23)}},
        // a narrow page makes the box low as well as narrow, and the buttons overflow it:
        // d = (96 - 53) / 3 = 14, g = (96 - 120) / 3 = -8
        {100,
         300,
         {At(2, 81, 96, 96), At(16, 105, 68, 20), At(-6, 139, 60, 23), At(46, 139, 60, 23)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + " x " + std::to_string(row.h));
        // The buttons measure 60 x 23. The box leaves 2 on each side until it reaches 280, so a
        // page of 100 gives 96 and one of 284 the full width.
        const ImageFileLayout layout = LayOutImageFileControls(row.w, row.h, 60, 23);
        EXPECT_EQ(layout.box, row.expected.box);
        EXPECT_EQ(layout.field, row.expected.field);
        EXPECT_EQ(layout.browse, row.expected.browse);
        EXPECT_EQ(layout.scan, row.expected.scan);
    }
}

TEST_F(ImageEditorPageTest, ControlsTakeTheLayoutNumbersAndTheirIds) {
    EXPECT_EQ(Geometry(ImageEditorPage::kFileBoxId), QRect(60, 76, 280, 110));
    EXPECT_EQ(Geometry(ImageEditorPage::kFileFieldId), QRect(79, 105, 242, 20));
    EXPECT_EQ(Geometry(ImageEditorPage::kBrowseId), QRect(113, 144, 60, 23));
    EXPECT_EQ(Geometry(ImageEditorPage::kScanId), QRect(226, 144, 60, 23));
    // A larger page moves the box without growing it: x = (500 - 280) / 2 = 110, y = (400 - 110) *
    // 2 / 5 = 116.
    page.Move(0, 0, 500, 400);
    EXPECT_EQ(Geometry(ImageEditorPage::kFileBoxId), QRect(110, 116, 280, 110));
    // The list's own controls are laid out too.
    EXPECT_EQ(page.CountField()->Widget()->y(), 400 - 21);
    // Each id is also the widget's Qt object name, by which the scan test finds its button.
    for (uint32_t id : {1100u, 1101u, 1102u, 1103u})
        EXPECT_NE(page.Widget()->findChild<QWidget*>(QString::number(id)), nullptr) << id;
    EXPECT_EQ(page.Widget()->findChild<QPushButton*>("1103")->text(), "Scan");
}

// The file controls show only on their tab, and the list's side controls everywhere else.
TEST_F(ImageEditorPageTest, FileControlsOnlyOnTheirTab) {
    struct Row {
        const char* name;
        std::vector<int32_t> indexes;
        bool shown;
    };
    const Row rows[] = {
        {"first tab", {0}, false},        {"file tab", {0, 1}, true},
        {"file tab twice", {1, 1}, true}, {"file tab then a folder", {0, 1, 2}, false},
        {"back again", {1, 3, 1}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        page.FollowTab(0);
        for (int32_t index : row.indexes)
            page.FollowTab(index);
        EXPECT_EQ(FileControlsShown(), row.shown);
        EXPECT_EQ(page.GetCurrentIndex(), row.indexes.back());
    }
}

TEST_F(ImageEditorPageTest, CommitGivesTheFieldToTheListOnlyOnTheFileTab) {
    page.Field()->setText("/pictures/cat.tif");
    page.FollowTab(2);
    page.CommitEdit();
    EXPECT_EQ(page.GetFileNameText(), "");
    page.FollowTab(1);
    page.CommitEdit();
    EXPECT_EQ(page.GetFileNameText(), "/pictures/cat.tif");
    // The whole record is compared: one clear and one set, so an extra call from a tab change or a
    // commit would fail.
    EXPECT_EQ(holder.calls, (std::vector<std::string>{"clear", "set /pictures/cat.tif"}));
}

TEST_F(ImageEditorPageTest, BrowseFillsTheFieldAndEveryChangeIsTold) {
    CountingListener listener;
    page.AddListener(&listener);
    // A cancelled dialog and an empty answer both leave the field alone and raise no event.
    chooser.answer = std::nullopt;
    page.Browse();
    chooser.answer = "";
    page.Browse();
    EXPECT_EQ(page.Field()->text(), "");
    chooser.answer = "/pictures/a-long-folder-name/dog.png";
    page.Browse();
    EXPECT_EQ(page.Field()->text(), "/pictures/a-long-folder-name/dog.png");
    // QLineEdit scrolls to keep its cursor in view, so at the end of a long path the file name
    // shows.
    EXPECT_EQ(page.Field()->cursorPosition(), page.Field()->text().size());
    page.Field()->setText("typed");
    // One event for the chosen path and one for the typed text; the first two Browse calls added
    // none.
    EXPECT_EQ(listener.events, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(chooser.asked.size(), 3u);
    EXPECT_EQ(chooser.asked[0], "open ");
}

TEST_F(ImageEditorPageTest, FontsGoToTheBoxAndToTheControls) {
    QFont bold("Liberation Sans", 13, QFont::Bold);
    QFont plain("Liberation Serif", 9);
    page.SetBoldFont(&bold, false);
    page.SetFont(&plain, false);
    // The box keeps the bold font although SetFont comes after SetBoldFont.
    EXPECT_EQ(page.Control(1100)->Widget()->font(), bold);
    for (uint32_t id : {1101u, 1102u, 1103u})
        EXPECT_EQ(page.Control(id)->Widget()->font(), plain) << id;
}

// A scan through SANE's test backend fills the field with a file the image handlers read; with
// no scanner the error box shows message 15045 with the text of 15078, and the field stays.
TEST_F(ImageEditorPageTest, ScanFillsTheFieldOrShowsWhyNot) {
    if (!scan_testing::TestBackendInstalled())
        GTEST_SKIP() << "SANE's test backend (libsane1) is not installed";
    RegisterImageHandlerKinds();
    test_support::TempFolder tree{"qm-ie"};
    const std::string withDevice = tree.Folder("sane");
    const std::string noDevice = tree.Folder("none");
    scan_testing::WriteSaneConfiguration(withDevice, true);
    scan_testing::WriteSaneConfiguration(noDevice, false);
    std::string config = withDevice;
    // Holds config by reference, so assigning it later takes the device away without a new
    // scanner. The result tells whether a file was written; the text ends up in the error message
    // when none was.
    page.SetScanner([&config](const std::string& path, std::string& text) {
        const scan_testing::ScanOutcome outcome = scan_testing::ScanInChild(config, path);
        text = outcome.text;
        return outcome.written;
    });
    page.FollowTab(1);

    const std::string path = tree.Path() + "/scanned.tif";
    chooser.answer = path;
    page.Widget()->findChild<QPushButton*>("1103")->click();
    EXPECT_EQ(chooser.asked, std::vector<std::string>{"save tif"});
    EXPECT_EQ(page.Field()->text().toStdString(), path);
    EXPECT_TRUE(application.boxes.empty());
    Image image{FileName(path)};
    EXPECT_EQ(image.Load(), 1);
    page.CommitEdit();
    EXPECT_EQ(holder.calls.back(), "set " + path);

    config = noDevice;
    // Another path than the first, or an overwritten field could not be told from an untouched
    // one.
    chooser.answer = tree.Path() + "/second.tif";
    page.Scan();
    EXPECT_EQ(page.Field()->text().toStdString(), path);
    ASSERT_EQ(application.boxes.size(), 1u);
    EXPECT_EQ(application.boxes[0].kind, UT_MessageKind::Error);
    EXPECT_EQ(application.boxes[0].text, "Cannot scan: Cannot find a scanner.");
    EXPECT_FALSE(std::filesystem::exists(tree.Path() + "/second.tif"));

    chooser.answer = std::nullopt; // a cancelled file dialog scans nothing
    page.Scan();
    // config still names the folder without a device, so a scan attempt would have added a second
    // box.
    EXPECT_EQ(application.boxes.size(), 1u);
}

} // namespace
