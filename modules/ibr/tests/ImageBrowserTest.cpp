#include "ibr/ImageBrowser.h"

#include "ie/ImageEditorItem.h"
#include "ie/ImageEditorPage.h"

#include "BasicTesting/TempFolder.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "BrowserTesting/FakeBrowserClient.h"
#include "BrowserTesting/SampleContentTest.h"
#include "Graphic/Image.h"
#include "Odbc/OdbcRows.h"
#include "ScreenTesting/QtWindowShot.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_ObjectFile.h"
#include "WindowsUtility/WU_RecordingSurface.h"
#include "bw/BrowserCommands.h"
#include "bw/BrowserFrame.h"
#include "db/ContentSchema.h"
#include "make_content/ContentCollection.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace cc = content_collection;

// Records the file and width of each image it is given; the fake client takes the image itself.
class ImageClient : public FakeBrowserClient {
public:
    struct Applied {
        std::string file;
        double width = 0;
        double visibleWidth = 0;
    };
    UT_TypedError ApplyImage(UT_TypedError& status, PersistentObject* item, Image* value) override {
        applied.push_back(
            {value->ImageFileName().FullPath(), value->Width(), value->VisibleWidth()});
        (void)FakeBrowserClient::ApplyImage(status, item, value);
        calls.back() += " " + applied.back().file;
        return status;
    }
    // A picture of the page as wide as asked, the page's number recorded; none while
    // `drawsPages` is off.
    std::unique_ptr<WU_Dib> DrawPagePicture(int32_t page, int32_t width) override {
        pagesDrawn.push_back(page);
        return drawsPages ? std::make_unique<WU_Dib>(width, width * 4 / 3, 24) : nullptr;
    }
    std::vector<Applied> applied;
    std::vector<int32_t> pagesDrawn;
    bool drawsPages = true;
};

class ImageBrowserTest : public SampleContentTest {
protected:
    void SetUp() override {
        SampleContentTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        app.strings[9001] = "Recommended";
        app.strings[9002] = "Image File";
        app.strings[15025] = "Cannot open the image %s.";
        design = cc::Designs().front().name;
        book = OpenDesign(design);
        ASSERT_NE(book, nullptr);
    }

    // The names of the images the list shows, read as far as its count.
    std::vector<std::string> Shown(ImageBrowser& browser) {
        ImageThumbnails& thumbnails = browser.Items().Thumbnails();
        std::vector<std::string> names;
        for (int32_t i = 0; i < thumbnails.GetCount(); ++i) {
            std::string name;
            ImageEditorItem* item = thumbnails.ImageItemAt(i);
            EXPECT_TRUE(item != nullptr && item->GetName(name)) << i;
            names.push_back(name);
        }
        return names;
    }
    // The names the database recommends for the photo frames of a section of the design.
    std::vector<std::string> Recommended(const std::string& section) {
        OdbcRows rows;
        EXPECT_TRUE(db.Query(ContentProcedure::kImagesByRecommended,
                             {std::string(cc::kPhotoFlowName), section, design}, rows)
                        .Ok());
        std::vector<std::string> names;
        for (size_t r = 0; r < rows.RowCount(); ++r)
            names.push_back(rows.RowAt(r)[2].AsText());
        return names;
    }
    // The image queries run since the log was last taken, counts of their rows left out. The
    // database runs a procedure as its select, which the log shows: each is told by a part of
    // its text.
    size_t Statements(std::string_view part) {
        return static_cast<size_t>(std::count_if(log.begin(), log.end(), [part](const auto& s) {
            return s.find(part) != std::string::npos && s.find("COUNT(") == std::string::npos;
        }));
    }
    static constexpr std::string_view kByFolder = "FolderMemberLink.ParentId = ?";
    static constexpr std::string_view kRecommended = "BookItem.Name = ?";

    std::string design;
    std::unique_ptr<BookWorkspace> book;
    ImageClient client;
};

// The frames are stepped in book order with the client following; the list holds the images
// recommended for the named frame of the section it lies in, queried again for each frame only
// while the recommended tab is current, and a folder tab's images stay as the frames change.
TEST_P(ImageBrowserTest, RecommendedImagesFollowTheFrameAndFolderTabsStay) {
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    browser.ConnectParts(); // as the frame showing it does
    ASSERT_NE(browser.CurrentFrame(), nullptr);
    EXPECT_EQ(browser.CurrentFrame()->NameRef(), cc::kPhotoFlowName);
    // The client was asked to show the frame: it has no entry on page 1, so it goes there.
    EXPECT_EQ(client.calls, (std::vector<std::string>{"SelectItemOnPage 1", "GoToPage 1"}));

    const std::vector<std::string> cover = Recommended(std::string(cc::kCoverSectionName));
    const std::vector<std::string> inside = Recommended(std::string(cc::kInsideSectionName));
    ASSERT_EQ(cover.size(), 4u);
    EXPECT_NE(cover, inside);
    EXPECT_EQ(Shown(browser), cover);
    EXPECT_EQ(browser.Pane().GetCount(), 2);
    EXPECT_EQ(browser.Pane().GetCurrent(), 1);

    // Tabs: the two fixed ones, then the folders.
    std::string name;
    ASSERT_TRUE(browser.Tabs().GetTabName(0, name));
    EXPECT_EQ(name, "Recommended");
    ASSERT_TRUE(browser.Tabs().GetTabName(1, name));
    EXPECT_EQ(name, "Image File");
    EXPECT_GE(browser.Tabs().GetTabCount(), 3);

    client.calls.clear();
    EXPECT_EQ(browser.Pane().EditNext(), 1);
    EXPECT_EQ(browser.Pane().GetCurrent(), 2);
    EXPECT_EQ(Shown(browser), inside);
    // Page 2 is not shown: the frame is selected without notification and its page shown.
    EXPECT_EQ(client.calls, (std::vector<std::string>{"SelectItemOnPage 2", "GoToPage 2"}));

    ASSERT_TRUE(browser.Tabs().Select(ImageSelection::kFirstFolderTab));
    const std::vector<std::string> folder = Shown(browser);
    EXPECT_EQ(folder.size(), 8u);
    TakeLog();
    // The last frame wraps to the first; the folder's images stay, with no query.
    EXPECT_EQ(browser.Pane().EditNext(), 1);
    EXPECT_EQ(browser.Pane().GetCurrent(), 1);
    EXPECT_EQ(Shown(browser), folder);
    EXPECT_EQ(Statements(kByFolder) + Statements(kRecommended), 0u);

    ASSERT_TRUE(browser.Tabs().Select(ImageSelection::kRecommendedTab));
    EXPECT_EQ(Shown(browser), cover);
}

// The main view gives the browser its book anew: positioned on a frame without being shown, or
// shown; a frame chosen on the page moves the browser there and the list follows.
TEST_P(ImageBrowserTest, NewSourceAndChosenFrame) {
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    ArticleFlowEntry* cover = browser.CurrentFrame();
    ASSERT_EQ(browser.Pane().EditNext(), 1);
    ArticleFlowEntry* inside = browser.CurrentFrame();
    ASSERT_NE(inside, cover);

    client.calls.clear();
    EXPECT_EQ(browser.SetSource(*book, 1, inside, false), 1);
    EXPECT_EQ(browser.CurrentFrame(), inside);
    EXPECT_TRUE(client.calls.empty()); // positioned, not shown
    EXPECT_EQ(Shown(browser), Recommended(std::string(cc::kInsideSectionName)));

    // Whoever the pane tells of the new source already sees its frame, not the old source's
    // (whose book may be gone, as when the book is closed).
    struct FrameAtNotice : UT_Listener {
        explicit FrameAtNotice(ImageBrowser& browser) : browser(browser) {}
        void OnNotify(UT_Notifier*, int32_t) override { seen.push_back(browser.CurrentFrame()); }
        ImageBrowser& browser;
        std::vector<ArticleFlowEntry*> seen;
    } notice(browser);
    ASSERT_TRUE(browser.Pane().AddListener(&notice));
    EXPECT_EQ(browser.SetSource(*book, 1, nullptr, true), 1);
    EXPECT_EQ(browser.CurrentFrame(), cover);
    EXPECT_EQ(notice.seen, std::vector<ArticleFlowEntry*>{cover});
    browser.Pane().RemoveListener(&notice);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"SelectItemOnPage 1", "GoToPage 1"}));

    EXPECT_EQ(browser.SelectFrame(inside), 1);
    EXPECT_EQ(Shown(browser), Recommended(std::string(cc::kInsideSectionName)));
    EXPECT_EQ(browser.SelectFrame(inside), 0); // already there
    EXPECT_EQ(browser.SelectFrame(nullptr), 0);

    // Activation shows the frame from the client's current page.
    client.calls.clear();
    client.currentPage = 3;
    EXPECT_EQ(browser.OnActivated(), 1);
    EXPECT_EQ(client.calls, (std::vector<std::string>{"SelectItemOnPage 2", "GoToPage 2"}));
}

// A book, section or frame without a name gives no recommended images and runs no query.
TEST_P(ImageBrowserTest, NoNameNoRecommendedImages) {
    book->SetTitle("");
    TakeLog();
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    EXPECT_TRUE(Shown(browser).empty());
    EXPECT_EQ(Statements(kRecommended), 0u);
    EXPECT_FALSE(browser.CanApply());
}

// Applying hands the image to the client, then has the frame brought up to date on its page and
// the book marked modified, in that order.
TEST_P(ImageBrowserTest, ApplyCallsTheClientInOrder) {
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    ImageThumbnails& thumbnails = browser.Items().Thumbnails();
    thumbnails.SetCurrent(2);
    const std::string file = thumbnails.ImageItemAt(2)->GetFileName().FullPath();
    client.calls.clear();
    ASSERT_TRUE(browser.OnApply());
    EXPECT_EQ(client.calls, (std::vector<std::string>{"ApplyImage " + file, "UpdateItemOnPage 1",
                                                      "SetModified"}));
    ASSERT_EQ(client.applied.size(), 1u);
    EXPECT_GT(client.applied[0].width, 0.0);
    EXPECT_TRUE(browser.OnOK());
    EXPECT_EQ(client.applied.size(), 2u);
    EXPECT_TRUE(app.boxes.empty());
}

// Crop data whose corner lies far outside the picture (it once overflowed to infinity, or made
// the picture vanish from its frame) is left out when the row is read: the image is placed
// whole, and the person is told which image, once for each, whether applied or dragged.
TEST_P(ImageBrowserTest, DamagedCropDataIsLeftOutAndToldOncePerImage) {
    app.strings[ImageThumbnails::kRefusedCropMessage] = "The crop of %s is damaged.";
    // The largest a single-precision column holds, on either back end; put back at the end.
    ASSERT_TRUE(ExecuteAsAuthor("CREATE TABLE SavedImage AS SELECT * FROM Image").Ok());
    struct AtEnd {
        std::function<void()> run;
        ~AtEnd() { run(); }
    } putBack{[this] {
        (void)ExecuteAsAuthor("UPDATE Image SET BCrop = (SELECT BCrop FROM SavedImage s WHERE "
                              "s.ItemId = Image.ItemId), CropRectX = (SELECT CropRectX FROM "
                              "SavedImage s WHERE s.ItemId = Image.ItemId), CropRectWidth = "
                              "(SELECT CropRectWidth FROM SavedImage s WHERE s.ItemId = "
                              "Image.ItemId)");
        (void)ExecuteAsAuthor("DROP TABLE SavedImage");
    }};
    ASSERT_TRUE(
        ExecuteAsAuthor("UPDATE Image SET BCrop = 1, CropRectX = 3e38, CropRectWidth = 3e38").Ok());
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    ImageThumbnails& thumbnails = browser.Items().Thumbnails();
    ASSERT_GE(thumbnails.GetCount(), 2);
    std::string first, second;
    ASSERT_TRUE(thumbnails.ImageItemAt(0)->GetName(first));
    ASSERT_TRUE(thumbnails.ImageItemAt(1)->GetName(second));
    thumbnails.SetCurrent(0);
    ASSERT_TRUE(browser.OnApply());
    ASSERT_TRUE(browser.OnApply());
    thumbnails.SetDragStarter([](std::unique_ptr<Image>&) { return 1; });
    thumbnails.StartDrag(1);
    thumbnails.StartDrag(1);

    ASSERT_EQ(client.applied.size(), 2u);
    for (const ImageClient::Applied& applied : client.applied) {
        EXPECT_GT(applied.width, 0.0);
        EXPECT_EQ(applied.visibleWidth, applied.width) << "placed whole";
    }
    std::vector<std::string> told;
    for (const auto& box : app.boxes)
        told.push_back(box.text);
    EXPECT_EQ(told, (std::vector<std::string>{"The crop of " + first + " is damaged.",
                                              "The crop of " + second + " is damaged."}));
}

// A file that is missing or does not load gives message 15025 with its path, and the client
// is asked nothing.
TEST_P(ImageBrowserTest, MissingOrUnreadableFileGivesMessage15025) {
    test_support::TempFolder tree{"qm-ibr"};
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    const std::string paths[] = {tree.Path() + "/gone.png", tree.File("junk.png", "not a png")};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        client.calls.clear();
        app.boxes.clear();
        browser.Items().SetExplicitImagePath(path);
        EXPECT_FALSE(browser.OnApply());
        EXPECT_TRUE(client.calls.empty());
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_EQ(app.boxes[0].text, "Cannot open the image " + path + ".");
    }
}

// OK and Apply are enabled when an image is chosen for a frame and it would change the frame.
TEST_P(ImageBrowserTest, CommitTest) {
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    browser.ConnectParts();
    ImageThumbnails& thumbnails = browser.Items().Thumbnails();
    ArticleFlowEntry& frame = *browser.CurrentFrame();
    const std::string first = thumbnails.ImageItemAt(0)->GetFileName().FullPath();
    struct Row {
        const char* name;
        std::function<void()> change;
        bool canApply;
    };
    const Row rows[] = {
        {"another file",
         [&] { ASSERT_TRUE(frame.SetImageFile(FileName(first + ".other")).IsOk()); }, true},
        {"the frame's own file", [&] { ASSERT_TRUE(frame.SetImageFile(FileName(first)).IsOk()); },
         false},
        {"the frame's picture turned",
         [&] {
             ASSERT_NE(frame.GetImage(), nullptr);
             frame.GetImage()->Link().rotation = 0.5;
         },
         true},
        {"the file tab with nothing named",
         [&] { browser.Tabs().Select(ImageSelection::kFileTab); }, false},
        {"the file tab naming the frame's own file",
         [&] {
             ASSERT_TRUE(frame.SetImageFile(FileName(first)).IsOk());
             browser.Items().SetExplicitImagePath(first);
         },
         true},
        {"a book without a title: nothing recommended, nothing chosen",
         [&] {
             browser.Items().ClearExplicitImagePath();
             browser.Tabs().Select(ImageSelection::kRecommendedTab);
             book->SetTitle("");
             browser.Pane().SetStepper(browser.Pane().Stepper());
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_EQ(browser.CanApply(), row.canApply);
    }
}

// A book without image frames has no frame to apply to.
TEST_P(ImageBrowserTest, NoFrameNothingToApply) {
    auto empty = CreateBookWorkspace();
    ImageBrowser browser(*empty, 1, nullptr, &client, &db);
    EXPECT_EQ(browser.CurrentFrame(), nullptr);
    // A file that exists and loads, but no frame to put it in.
    const std::string picture =
        std::filesystem::directory_iterator(CollectionFile("images"))->path().string();
    browser.Items().SetExplicitImagePath(picture);
    EXPECT_FALSE(browser.CanApply());
    EXPECT_FALSE(browser.OnApply());
    EXPECT_TRUE(client.calls.empty());
    EXPECT_EQ(browser.Pane().EditNext(), 0);
    std::string text;
    browser.Pane().GetInstructions(text);
    EXPECT_EQ(text, ImageInstructionsPane::kDefaultInstructions);
}

// A drag hands out the image of the dragged item; a copy or a move tells the list's listeners,
// a drag that ends otherwise tells nothing.
TEST_P(ImageBrowserTest, DraggingAnImageOut) {
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    ImageThumbnails& thumbnails = browser.Items().Thumbnails();
    struct Events : UT_Listener {
        void OnNotify(UT_Notifier*, int32_t event) override { seen.push_back(event); }
        std::vector<int32_t> seen;
    } events;
    thumbnails.AddListener(&events);
    std::unique_ptr<Image> dropped;
    std::string dragged;
    for (const int32_t result : {1, 2, 0}) {
        SCOPED_TRACE(result);
        events.seen.clear();
        thumbnails.SetDragStarter([&](std::unique_ptr<Image>& image) {
            dragged = image->ImageFileName().FullPath();
            if (result == 2)
                dropped = std::move(image);
            return result;
        });
        thumbnails.StartDrag(3);
        EXPECT_EQ(dragged, thumbnails.ImageItemAt(3)->GetFileName().FullPath());
        EXPECT_EQ(events.seen, result == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{1});
    }
    EXPECT_NE(dropped, nullptr);
}

// The pane shows the page of the frame being edited: the book keeps no thumbnail of the sample's
// pages, so it is the page as the client draws it, asked for again as the frame moves on.
TEST_P(ImageBrowserTest, ThePaneDrawsThePageOfTheFrameBeingEdited) {
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    WU_RecordingSurface surface;
    const UT_IntRect area{0, 0, 34, 44};
    ASSERT_TRUE(browser.Pane().Draw(&surface, area));
    EXPECT_EQ(client.pagesDrawn, std::vector<int32_t>{1});
    ASSERT_EQ(surface.Calls().size(), 1u);
    EXPECT_EQ(surface.Calls()[0].rfind("StretchBand 0 0 34 44 from 24 bits", 0), 0u)
        << surface.Calls()[0];

    ASSERT_EQ(browser.Pane().EditNext(), 1);
    EXPECT_TRUE(browser.Pane().Draw(&surface, area));
    EXPECT_EQ(client.pagesDrawn, (std::vector<int32_t>{1, 2}));

    // A page that cannot be drawn leaves the box empty.
    client.drawsPages = false;
    EXPECT_FALSE(browser.Pane().Draw(&surface, area));
    EXPECT_FALSE(browser.Pane().Draw(nullptr, area));
}

class NoChooser : public WU_FileChooser {
public:
    std::optional<std::string> ChooseForSave(std::string_view) override { return std::nullopt; }
    std::optional<std::string> ChooseForOpen(std::string_view) override { return std::nullopt; }
};

// The image editor page is the frame's item view and takes the file tab: its field's file is
// what Apply puts in the frame, and on that tab the list shows nothing else.
TEST_P(ImageBrowserTest, EditorPageFileTabAppliesTheNamedFile) {
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    NoChooser chooser;
    ImageBrowserControlFactory factory(browser, chooser);
    BrowserFrame frame(nullptr, browser, &factory);
    auto* page = dynamic_cast<ImageEditorPage*>(frame.ItemView());
    ASSERT_NE(page, nullptr);
    ImageEditorItem* item = browser.Items().Thumbnails().ImageItemAt(1);
    ASSERT_NE(item, nullptr);
    const std::string file = item->GetFileName().FullPath();

    EXPECT_TRUE(page->Field()->isHidden());
    browser.Tabs().Select(ImageSelection::kFileTab);
    EXPECT_FALSE(page->Field()->isHidden());
    EXPECT_EQ(browser.Items().Thumbnails().GetCount(), 0);
    EXPECT_FALSE(browser.CanApply()); // nothing named yet

    page->Field()->setText(QString::fromStdString(file));
    client.calls.clear();
    EXPECT_TRUE(browser.CanApply());
    frame.OnCommand(browser_command::kApply);
    ASSERT_FALSE(client.calls.empty());
    EXPECT_EQ(client.calls.front(), "ApplyImage " + file);

    // Back on a list tab the field no longer counts: the highlighted image does.
    browser.Tabs().Select(ImageSelection::kRecommendedTab);
    EXPECT_TRUE(page->Field()->isHidden());
    page->Field()->setText("/nowhere.png");
    client.calls.clear();
    EXPECT_TRUE(browser.OnApply());
    EXPECT_EQ(client.calls.front(),
              "ApplyImage " +
                  browser.Items().Thumbnails().ImageItemAt(0)->GetFileName().FullPath());
}

// The frame wires the browser's parts once: each tab change runs one query, and each change of
// the list reaches the list's panel once.
TEST_P(ImageBrowserTest, InAFrameEachChangeQueriesAndRedrawsOnce) {
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    NoChooser chooser;
    ImageBrowserControlFactory factory(browser, chooser);
    BrowserFrame frame(nullptr, browser, &factory);
    struct Events : UT_Listener {
        void OnNotify(UT_Notifier*, int32_t) override { ++count; }
        int count = 0;
    } panel;
    browser.Items().AddListener(&panel);
    TakeLog();
    ASSERT_TRUE(browser.Tabs().Select(ImageSelection::kFirstFolderTab));
    EXPECT_EQ(Statements(kByFolder), 1u);
    ASSERT_TRUE(browser.Tabs().Select(ImageSelection::kRecommendedTab));
    EXPECT_EQ(Statements(kRecommended), 1u);
    panel.count = 0;
    ASSERT_EQ(browser.Pane().EditNext(), 1);
    EXPECT_EQ(panel.count, 1);
    EXPECT_EQ(Shown(browser), Recommended(std::string(cc::kInsideSectionName)));
}

// What a person sees: the image browser's frame on the recommended tab and on the file tab. The
// pictures are the same on every back end: one is enough.
class ImageBrowserScreens : public ImageBrowserTest {};

TEST_P(ImageBrowserScreens, RecommendedAndFileTab) {
    QM_RUN_UNDER_XVFB();
    ImageBrowser browser(*book, 1, nullptr, &client, &db);
    NoChooser chooser;
    ImageBrowserControlFactory factory(browser, chooser);
    BrowserFrame frame(nullptr, browser, &factory);
    ASSERT_FALSE(screen_testing::SaveWindow(*frame.Window(), "image-browser-recommended").empty());
    browser.Tabs().Select(ImageSelection::kFileTab);
    auto* page = dynamic_cast<ImageEditorPage*>(frame.ItemView());
    ASSERT_NE(page, nullptr);
    const std::string picture =
        std::filesystem::directory_iterator(CollectionFile("images"))->path().string();
    page->Field()->setText(QString::fromStdString(picture));
    ASSERT_FALSE(screen_testing::SaveWindow(*frame.Window(), "image-browser-file-tab").empty());
}

QM_ODBC_BACK_ENDS(ImageBrowserTest);
INSTANTIATE_TEST_SUITE_P(SQLite, ImageBrowserScreens, ::testing::Values(OdbcBackEnd::SQLite));

} // namespace
