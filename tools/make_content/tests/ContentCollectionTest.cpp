#include "make_content/ContentCollection.h"

#include "BasicTesting/TempFolder.h"
#include "Book/BookWorkspace/BookFile.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/ImpositionSettings.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "Graphic/ImageHandlers.h"
#include "Graphic/Palette.h"
#include "Odbc/OdbcRows.h"
#include "Odbc/testing/OdbcBackEndTest.h"
#include "RendaraUtility/ImagePathMacro.h"
#include "Style/ResolvedColour.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Style/StyleColours.h"
#include "Style/StyleTable.h"
#include "Utility/UT_StringList.h"
#include "db/ContentCheck.h"
#include "db/ContentDatabase.h"
#include "db/ContentSchema.h"
#include "db/DB_ItemChildRec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace cc = content_collection;
namespace fs = std::filesystem;

// The Item columns every procedure gives first, and the place of Location.Path after them.
constexpr size_t kItemId = 0;
constexpr size_t kItemType = 1;
constexpr size_t kItemName = 2;
constexpr size_t kHasThumbnail = 5;
constexpr size_t kLocationPath = 9;

std::vector<std::string> Names(const OdbcRows& rows) {
    std::vector<std::string> names;
    for (size_t r = 0; r < rows.RowCount(); ++r) {
        names.push_back(rows.RowAt(r)[kItemName].AsText());
    }
    return names;
}

// The collection loaded into a fresh database on each back end, as the program's first start
// (SQLite) and the tool's --server (PostgreSQL) load it, checked through the procedures the
// browsers call.
class ContentCollectionTest : public OdbcBackEndTest {
protected:
    void SetUp() override {
        OdbcBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        folder = tree.Folder("collection");
        thumbnails = folder + "/thumbnls";
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(cc::LoadIntoDatabase(database->AuthorConnectionString(), folder, thumbnails), "");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(PrepareContentConnection(db).Ok());
        SetThumbnailBaseDir(thumbnails);
    }
    void TearDown() override {
        ResetContentDatabase();
        OdbcBackEndTest::TearDown();
    }

    OdbcRows Query(std::string_view sql, const OdbcParams& params = {}) {
        OdbcRows rows;
        const OdbcStatus status = db.Query(sql, params, rows);
        EXPECT_TRUE(status.Ok()) << sql << ": " << status.Text();
        return rows;
    }
    int32_t ItemId(ContentItemType type, const std::string& name) {
        const OdbcRows rows = Query("SELECT ItemId FROM Item WHERE ItemType = ? AND Name = ?",
                                    {static_cast<int32_t>(type), name});
        EXPECT_EQ(rows.RowCount(), 1u) << name;
        return rows.Empty() ? 0 : static_cast<int32_t>(rows.RowAt(0)[0].AsInteger());
    }

    test_support::TempFolder tree{"qm-content"};
    std::string folder;
    std::string thumbnails;
    double seconds = 0.0;
};

TEST_P(ContentCollectionTest, EveryRowClaimingAThumbnailHasItsBitmap) {
    const OdbcRows rows = Query("SELECT * FROM Item ORDER BY ItemId");
    std::set<int32_t> kindsWithThumbnails;
    int claimed = 0;
    for (size_t r = 0; r < rows.RowCount(); ++r) {
        const auto row = rows.RowAt(r);
        if (row[kHasThumbnail].AsInteger() == 0) {
            continue;
        }
        ++claimed;
        kindsWithThumbnails.insert(static_cast<int32_t>(row[kItemType].AsInteger()));
        FileName file;
        ThumbnailPath(static_cast<int32_t>(row[kItemId].AsInteger()), file);
        RasterImageHandler bitmap{FileName(file)};
        int32_t a = 0;
        int32_t b = 0;
        double width = 0.0;
        double height = 0.0;
        EXPECT_EQ(bitmap.GetInfo(a, b, width, height), 1) << file.FullPath();
        EXPECT_EQ(a, 64);
    }
    // The kinds the browsers show with thumbnails: images, designs, page sets, alternatives,
    // colour schemes.
    EXPECT_EQ(kindsWithThumbnails, (std::set<int32_t>{1, 3, 8, 9, 12}));
    EXPECT_GT(claimed, 40);
    // The start's check finds nothing to mend: no row points at nothing, no file lacks its row.
    const ContentCheckReport check = CheckContentDatabase(db, thumbnails, ContentCheckMode::Report);
    EXPECT_TRUE(check.completed && check.Clean()) << check.Summary();
    EXPECT_LT(seconds, 10.0);
}

TEST_P(ContentCollectionTest, EveryDesignOpensWithItsNameAsTitle) {
    fs_testing::RootsGuard roots{folder};
    RegisterImageHandlerKinds();
    const OdbcRows books = Query(ContentProcedure::kBooksAll);
    ASSERT_EQ(books.RowCount(), cc::Designs().size());
    for (size_t r = 0; r < books.RowCount(); ++r) {
        const auto row = books.RowAt(r);
        const std::string stored = row[kLocationPath].AsText();
        EXPECT_TRUE(stored.starts_with("[image]/designs/")) << stored;
        auto book = CreateBookWorkspace();
        const FileName file = ExpandImagePathMacro(stored);
        ASSERT_TRUE(OpenBookFile(*book, file).IsOk()) << file.FullPath();
        std::string title;
        book->GetTitle(title);
        EXPECT_EQ(title, row[kItemName].AsText());
        // The page set's sections are the book's, and the alternatives are published in it.
        ASSERT_EQ(book->GetSections()->GetCount(), 2u);
        EXPECT_EQ(book->GetSections()->At(0)->GetName(), cc::kCoverSectionName);
        EXPECT_EQ(book->GetSections()->At(1)->GetName(), cc::kInsideSectionName);
        EXPECT_EQ(book->GetPageCount(), 3u);
        // The brochure prints as a booklet of A4 pages; the others a page to a sheet.
        const auto design = std::find_if(
            cc::Designs().begin(), cc::Designs().end(),
            [&](const cc::DesignSample& d) { return d.name == row[kItemName].AsText(); });
        ASSERT_NE(design, cc::Designs().end());
        ImpositionSettings layout;
        book->GetImpositionSettings(layout);
        EXPECT_EQ(layout.GetLayoutType(), design->booklet ? 4 : 0);
        UT_PaperSize page;
        layout.GetPageSize(page);
        EXPECT_NEAR(page.GetWidth(), 210000.0, 1.0);
        EXPECT_NEAR(page.GetHeight(), 297000.0, 1.0);
        EXPECT_NE(book->GetPublishedBundles().FindByName("_AltCover Photo Top"), nullptr);
        // The cover page offers its two layouts as the frames of its page set.
        EXPECT_EQ(book->GetPage(1)->GetFrameCount(), 2);
        EXPECT_NE(book->GetSections()->At(0)->GetFrameAt(0)->FindFlow(cc::kPhotoFlowName), nullptr);
        // The photo and text frames are there for the person to fill, outside authoring too.
        for (size_t s = 0; s < book->GetSections()->GetCount(); ++s) {
            const PageBundle* section = book->GetSections()->At(s);
            for (size_t f = 0; f < section->GetSetRefCount(); ++f) {
                const ListPageItems& items = section->GetFrameAt(f)->GetItems();
                ASSERT_EQ(items.GetCount(), 2u);
                for (size_t i = 0; i < items.GetCount(); ++i) {
                    EXPECT_TRUE(items.ItemAt(i)->IsUserModifiable()) << section->GetName();
                }
            }
        }
        // Its colour schemes are the palettes the database lists under it.
        std::vector<std::string> schemes;
        for (const std::string& name :
             Names(Query("SELECT Item.* FROM Item JOIN ParentChildLink ON ChildId = ItemId"
                         " WHERE ParentId = ? AND ItemType = 12 ORDER BY Position",
                         {row[kItemId].AsInteger()}))) {
            EXPECT_NE(book->GetPalette().Schemes().Find(name), nullptr) << name;
            schemes.push_back(name);
        }
        EXPECT_EQ(book->GetPalette().Schemes().Count(), schemes.size());
        EXPECT_EQ(schemes.size(), 2u);
        // Its text offers the paragraph styles a person picks from, the heading bold and larger.
        UT_StringList paragraph;
        book->GetStyleTable()->CollectNames(paragraph, kParagraphCategory);
        EXPECT_EQ(std::vector<std::string>(paragraph.begin(), paragraph.end()),
                  (std::vector<std::string>{"Heading 1", "Normal"}));
        const Style* heading = book->GetStyleTable()->FindStyle(cc::kHeadingStyleName);
        ASSERT_NE(heading, nullptr);
        int32_t weight = 0;
        double size = 0.0;
        double normalSize = 0.0;
        EXPECT_TRUE(heading->GetLong(style_attr::FontWeight, weight));
        EXPECT_EQ(weight, 700);
        ASSERT_TRUE(heading->GetMeasure(style_attr::FontSize, size));
        ASSERT_TRUE(book->GetStyleTable()->FindStyle("Normal")->GetMeasure(style_attr::FontSize,
                                                                           normalSize));
        EXPECT_GT(size, normalSize);
        // The text takes its colours from the scheme: each scheme shows the page otherwise.
        Palette& palette = book->GetPalette();
        SetCurrentPalette(&palette);
        std::set<std::string> looks;
        for (const std::string& scheme : schemes) {
            ASSERT_TRUE(palette.SelectScheme(scheme).IsOk());
            std::string look;
            for (const std::string& style :
                 {std::string("Normal"), std::string(cc::kHeadingStyleName)}) {
                ResolvedColour colour;
                ASSERT_TRUE(
                    ResolveStylePaletteColour(*book->GetStyleTable()->FindStyle(style), colour))
                    << style;
                const UT_Colour& c = colour.Colours().first;
                look += std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                        std::to_string(c.blue) + " ";
            }
            looks.insert(look);
        }
        EXPECT_EQ(looks.size(), schemes.size());
        SetCurrentPalette(nullptr);
    }
}

TEST_P(ContentCollectionTest, BrowsersFindDesignsByAttributeAndTheirPages) {
    // The designs of each value of both attributes, in the order they were hung there.
    for (const bool byKit : {false, true}) {
        for (const std::string& value : byKit ? cc::Kits() : cc::DocumentTypes()) {
            std::vector<std::string> expected;
            for (const cc::DesignSample& design : cc::Designs()) {
                if ((byKit ? design.kit : design.documentType) == value) {
                    expected.push_back(design.name);
                }
            }
            ASSERT_FALSE(expected.empty()) << value;
            const int32_t id = ItemId(ContentItemType::AttributeValue, value);
            EXPECT_EQ(Names(Query(ContentProcedure::kBooksByAttributeValue, {id})), expected)
                << value;
        }
    }
    for (const cc::DesignSample& design : cc::Designs()) {
        const std::string pageSet(cc::kPageSetName);
        // The layouts of each page position: the cover's two and the first inside page's, then
        // the second inside page's; the alternative covers in their own page set.
        EXPECT_EQ(Names(Query(ContentProcedure::kPageAltByGroup, {1, pageSet, design.name})),
                  (std::vector<std::string>{"Layout", "Layout", "Inside layout"}));
        EXPECT_EQ(Names(Query(ContentProcedure::kPageAltByGroup, {2, pageSet, design.name})),
                  std::vector<std::string>{"Inside layout"});
        EXPECT_EQ(Names(Query(ContentProcedure::kPageAltByGroup,
                              {1, std::string(cc::kAlternativesGroupName), design.name})),
                  (std::vector<std::string>{"Cover Photo Top", "Cover Photo Bottom"}));
        // The images recommended for the photo frames of the cover.
        EXPECT_EQ(Query(ContentProcedure::kImagesByRecommended,
                        {std::string(cc::kPhotoFlowName), std::string(cc::kCoverSectionName),
                         design.name})
                      .RowCount(),
                  4u);
        // The page-set browser's select: the page set, never the alternatives' group.
        DB_SecGroupRec groups(&db);
        EXPECT_TRUE(groups.SelectByBookName(design.name));
        EXPECT_EQ(groups.GetCount(), 1);
        std::string name;
        groups.GetName(name);
        EXPECT_EQ(name, pageSet);
    }
}

TEST_P(ContentCollectionTest, EveryLocationResolvesUnderTheCollectionWhereverItMoves) {
    const std::string moved = tree.Path() + "/moved";
    fs::rename(folder, moved);
    fs_testing::RootsGuard roots{moved};
    const OdbcRows locations = Query("SELECT Path FROM Location");
    EXPECT_EQ(locations.RowCount(), 3 * 8 + cc::Designs().size());
    for (size_t r = 0; r < locations.RowCount(); ++r) {
        const std::string stored = locations.RowAt(r)[0].AsText();
        EXPECT_TRUE(stored.starts_with("[image]/")) << stored;
        const FileName file = ExpandImagePathMacro(stored);
        EXPECT_TRUE(file.FullPath().starts_with(moved + "/")) << stored;
        EXPECT_TRUE(fs::is_regular_file(file.FullPath())) << stored;
    }
    // Every image is read by the raster handler at the size its row gives.
    const OdbcRows images = Query(ContentProcedure::kImagesAll);
    EXPECT_EQ(images.RowCount(), 24u);
    for (size_t r = 0; r < images.RowCount(); ++r) {
        const auto row = images.RowAt(r);
        RasterImageHandler handler{ExpandImagePathMacro(row[kLocationPath].AsText())};
        int32_t a = 0;
        int32_t b = 0;
        double width = 0.0;
        double height = 0.0;
        EXPECT_EQ(handler.GetInfo(a, b, width, height), 1) << row[kLocationPath].AsText();
        EXPECT_EQ(a, row[12].AsInteger()); // Image.WidthInPix
        EXPECT_EQ(b, row[13].AsInteger()); // Image.HeightInPix
    }
}

TEST_P(ContentCollectionTest, ADatabaseHoldingContentIsNotLoadedAgain) {
    EXPECT_EQ(cc::LoadIntoDatabase(database->AuthorConnectionString(), folder, thumbnails),
              "the database holds content already");
    EXPECT_EQ(Query("SELECT COUNT(*) FROM Item WHERE ItemType = 3").RowAt(0)[0].AsInteger(),
              static_cast<int64_t>(cc::Designs().size()));
}

QM_ODBC_BACK_ENDS(ContentCollectionTest);

// A load that fails part-way adds no row and leaves no thumbnail of a row that is not there.
class FailedLoadTest : public OdbcBackEndTest {};

TEST_P(FailedLoadTest, LeavesNoRowsAndNoThumbnails) {
    ASSERT_TRUE(CreateContentSchema(db).Ok());
    // No image can join its folder: the first image's rows and thumbnail are made by then.
    ASSERT_TRUE(db.Execute("DROP TABLE FolderMemberLink", {}).Ok());
    test_support::TempFolder tree{"qm-content"};
    const std::string folder = tree.Folder("collection");
    EXPECT_EQ(
        cc::LoadIntoDatabase(database->AuthorConnectionString(), folder, folder + "/thumbnls"),
        "cannot add a folder member");
    OdbcRows rows;
    ASSERT_TRUE(db.Query("SELECT COUNT(*) FROM Item", {}, rows).Ok());
    EXPECT_EQ(rows.Field(0).AsInteger(), 0);
    size_t bitmaps = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder + "/thumbnls")) {
        bitmaps += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(bitmaps, 0u);
}

QM_ODBC_BACK_ENDS(FailedLoadTest);

// The first start: the collection appears beside the embedded database only when there is
// none, and a database file appears only once it is whole.
TEST(FirstStartContent, MadeOnceWhereTheEmbeddedDatabaseIsMissing) {
    test_support::TempFolder tree{"qm-first-start"};
    const std::string data = tree.Path() + "/data/quillmark";
    const std::string database = data + "/content.db";
    ASSERT_EQ(cc::EnsureFirstStartContent(database), "");
    EXPECT_TRUE(fs::is_regular_file(database));
    EXPECT_FALSE(fs::exists(database + ".part"));
    EXPECT_TRUE(fs::is_directory(data + "/thumbnls/00000000"));
    // The embedded database opens as the program opens it, with the designs in it.
    SetQuillmarkLocation(ContentDatabaseLocation::Embedded(database));
    {
        ContentDatabaseRef ref(true);
        ASSERT_NE(GetContentDatabase(), nullptr);
        OdbcRows rows;
        ASSERT_TRUE(GetContentDatabase()->Query(ContentProcedure::kBooksAll, {}, rows).Ok());
        EXPECT_EQ(rows.RowCount(), cc::Designs().size());
    }
    ResetContentDatabase();
    const auto written = fs::last_write_time(database);
    EXPECT_EQ(cc::EnsureFirstStartContent(database), "");
    EXPECT_EQ(fs::last_write_time(database), written);
    EXPECT_EQ(cc::MakeContentCollection(data), database + " exists already");
}

TEST(FirstStartContent, AFailedRunLeavesNoDatabaseBehind) {
    test_support::TempFolder tree{"qm-first-start"};
    const std::string data = tree.Folder("data");
    // The images cannot be written: a file stands where their folder belongs.
    tree.File("data/images", "not a folder");
    EXPECT_NE(cc::MakeContentCollection(data), "");
    EXPECT_FALSE(fs::exists(data + "/content.db"));
    EXPECT_FALSE(fs::exists(data + "/content.db.part"));
}

TEST(ServerSettings, ReadIntoAConnectionStringOrRefused) {
    std::string error;
    const std::string good = cc::ServerConnectionString(
        "host=/run/postgresql,port=5433,database=content,user=author", error);
    if (error.find("driver") == std::string::npos) { // no PostgreSQL driver: nothing to read
        EXPECT_EQ(error, "");
        EXPECT_NE(good.find("5433"), std::string::npos);
        EXPECT_NE(good.find("content"), std::string::npos);
    }
    const struct {
        const char* settings;
        const char* error;
    } refused[] = {
        {"host", "a setting without '='"},
        {"port=54x", "not a port"},
        {"port=0", "not a port"},
        {"colour=blue", "unknown setting"},
        {"database=a;Driver=/tmp/evil.so", ""}, // the driver would read a second attribute
    };
    for (const auto& c : refused) {
        error.clear();
        EXPECT_EQ(cc::ServerConnectionString(c.settings, error), "") << c.settings;
        EXPECT_NE(error, "") << c.settings;
        EXPECT_TRUE(error.starts_with(c.error)) << c.settings << ": " << error;
    }
}

} // namespace
