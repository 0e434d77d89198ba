#include "ScreenTesting/QtWindowShot.h"

#include "bd/Browser.h"
#include "bd/BrowserSelection.h"
#include "bd/InstructionsPane.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "bw/BrowserFrame.h"
#include "bw/BrowserListView.h"
#include "bw/BrowserScrollView.h"
#include "db/ContentDatabase.h"
#include "db/DB_ImageRec.h"
#include "make_content/ContentCollection.h"

#include "BasicTesting/TempFolder.h"

#include <QImage>
#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The copy under Xvfb paints a window in one colour and reads it back from the server; the
// picture on disk must be that window at its size and in its colour: a grab of the wrong window,
// of one not yet mapped, or a client the server refused would not give it.
TEST(ScreenTesting, GrabsTheWindowFromTheServer) {
    QM_RUN_UNDER_XVFB();
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(10, 200, 30));
    window.setPalette(palette);
    window.resize(120, 80);
    const std::filesystem::path file = screen_testing::SaveWindow(window, "screen-testing-green");
    ASSERT_FALSE(file.empty());
    const QImage picture(QString::fromStdString(file.string()));
    ASSERT_EQ(picture.size(), QSize(120, 80));
    EXPECT_EQ(picture.pixelColor(60, 40), QColor(10, 200, 30));
}

// The images of the sample content, read from its database as the image browser reads them.
class ContentImages : public RecordThumbnailView {
public:
    explicit ContentImages(DB_ImageRec& images) : images_(images) {}
    BrowserRecord* GetCountSource() override { return &images_; }
    BrowserRecord* GetItemSource() override { return &images_; }
    bool GetNoun(std::string& out) override {
        out = "Image";
        return true;
    }

private:
    DB_ImageRec& images_;
};

class ContentList : public BrowserItemList {
public:
    explicit ContentList(ThumbnailView& view) : view_(view) {}
    ThumbnailView* GetThumbnailView() override { return &view_; }

private:
    ThumbnailView& view_;
};

class ContentTabs : public BrowserSelection {
public:
    std::vector<std::string> names{"All Images", "Recommended", "By Folder"};
    int32_t GetEntryCount() override { return static_cast<int32_t>(names.size()); }
    bool GetEntryName(int32_t index, std::string& out) override {
        out = names.at(static_cast<size_t>(index));
        return true;
    }
};

class FramePane : public InstructionsPane {
public:
    bool GetInstructions(std::string& out) override {
        out = "The picture goes into the frame marked on the page. Press Edit Next> for the "
              "next frame of this flow.";
        return true;
    }
    int32_t GetCount() override { return 3; }
};

class ContentBrowser : public Browser {
public:
    explicit ContentBrowser(ContentList& list) : list_(list) {}
    BrowserSelection* GetTabSource() override { return &tabs; }
    BrowserItemList* GetItemList() override { return &list_; }
    BrowserPane* GetPane() override { return withPane ? &pane_ : nullptr; }
    bool GetInstructions(std::string& out) override {
        out = "Choose an image, then press Apply to place it in the selected frame.";
        return true;
    }
    bool TabSourceFollowsList() override { return false; }

    bool withPane = false;
    ContentTabs tabs;

private:
    FramePane pane_;
    ContentList& list_;
};

// A browser frame over the thumbnails of the sample content, as a person sees it: kept as
// <build>/screenshots/browser-frame-sample-content.png to be looked at, and with a pane and
// tabs in two rows as browser-frame-sample-content-pane.png.
TEST(BrowserFrameScreen, ThumbnailsOfTheSampleContent) {
    QM_RUN_UNDER_XVFB();
    test_support::TempFolder folder("qm-bw-content");
    ASSERT_EQ(content_collection::MakeContentCollection(folder.Path()), "");
    const std::string database = folder.Path(content_collection::kDatabaseFileName).string();
    const std::string thumbnails = folder.Path(content_collection::kThumbnailFolderName).string();
    SetQuillmarkLocation(ContentDatabaseLocation::Embedded(database));
    {
        ContentDatabaseRef connection(true, {}, thumbnails);
        SetThumbnailBaseDir(thumbnails);
        ASSERT_NE(GetContentDatabase(), nullptr);
        DB_ImageRec images(GetContentDatabase());
        ASSERT_TRUE(images.SelectAll());
        ContentImages view(images);
        ContentList list(view);
        ContentBrowser browser(list);
        ASSERT_GT(view.GetCount(), 8);
        view.SetCurrent(1);

        for (const bool withPane : {false, true}) {
            // With the pane, more folders than one row of tabs holds: they wrap into rows.
            browser.tabs.names = {"All Images", "Recommended", "By Folder"};
            if (withPane) {
                for (const char* folder : {"Landscapes", "Shapes", "Stripes", "Gardens in Spring",
                                           "Buildings of the Town", "Seasons of the Year"}) {
                    browser.tabs.names.emplace_back(folder);
                }
            }
            browser.withPane = withPane;
            BrowserFrame frame(nullptr, browser);
            ASSERT_NE(frame.ItemView(), nullptr);
            frame.ItemView()->Grid()->GoToItem(1);
            const std::filesystem::path file = screen_testing::SaveWindow(
                *frame.Window(),
                withPane ? "browser-frame-sample-content-pane" : "browser-frame-sample-content");
            ASSERT_FALSE(file.empty());
            const QImage picture(QString::fromStdString(file.string()));
            EXPECT_EQ(picture.size(), frame.Window()->size());
        }
    }
    ResetContentDatabase();
}

} // namespace
