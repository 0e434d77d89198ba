#include "db/ContentCheck.h"
#include "ContentTesting.h"
#include "Debug/DebugStream.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "Odbc/OdbcDrivers.h"
#include "Utility/UT_Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Tables without foreign keys, as a database written by other hands may be: rows can then
// point at rows that are gone.
class ContentCheckTest : public ContentTest {
protected:
    OdbcStatus MakeSchema() override { return RunScript(LooseSchema(false)); }

    int64_t Scalar(const std::string& sql) {
        OdbcRows rows;
        EXPECT_TRUE(db.Query(sql, {}, rows).Ok()) << sql;
        return rows.Field(0).AsInteger();
    }
    int32_t AddClaiming(const std::string& name) {
        const int32_t id = AddItem(ContentItemType::Palette, name);
        EXPECT_TRUE(db.Execute("UPDATE Item SET DBHasThumbnail = 1 WHERE ItemId = ?", {id}).Ok());
        return id;
    }
    std::string Thumbnail(int64_t id) { return ThumbnailFile(thumbs, id); }
    void MakeFile(const std::string& path) {
        ASSERT_TRUE(CreateDirectoryPath(path.substr(0, path.rfind('/'))));
        std::ofstream(path) << "BM";
    }

    test_support::TempFolder tree;
    const std::string thumbs = tree.Folder("thumbs");
};

TEST_P(ContentCheckTest, FindsAndMendsWhatPointsAtNothing) {
    // What stays: a palette with its thumbnail under a book, an image in a folder at its
    // location.
    const int32_t book = AddItem(ContentItemType::Book, "book");
    const int32_t palette = AddClaiming("palette");
    MakeFile(Thumbnail(palette));
    Link(book, palette, 0);
    const int32_t folder = AddItem(ContentItemType::ImageFolder, "folder");
    const int32_t image = AddImage("image", "/pics/image.bmp");
    ASSERT_TRUE(db.Execute("INSERT INTO FolderMemberLink (ParentId, ChildId) VALUES (?, ?)",
                           {folder, image})
                    .Ok());

    // What is wrong: links, a book row and an image row whose items are gone, a link to a
    // location that is gone, claims without files and files without rows.
    const int32_t gone = AddItem(ContentItemType::Section, "gone");
    const int32_t goneLater = AddClaiming("gone later"); // its thumbnail outlived it
    MakeFile(Thumbnail(goneLater));
    const std::string link = "INSERT INTO ParentChildLink (ParentId, ChildId) VALUES (?, ?)";
    const std::pair<std::string, OdbcParams> rows[] = {
        {link, {book, gone}},
        {link, {gone, palette}},
        {link, {nullptr, palette}},
        {"INSERT INTO FolderMemberLink (ParentId, ChildId) VALUES (?, ?)", {gone, image}},
        {"INSERT INTO ItemLocationLink (ItemId, LocationId) VALUES (?, 1)", {gone}},
        {"INSERT INTO ItemLocationLink (ItemId, LocationId) VALUES (?, 999)", {palette}},
        {"INSERT INTO Book (ItemId) VALUES (?)", {gone}},
        {"INSERT INTO Image (ItemId) VALUES (?)", {gone}},
    };
    for (const auto& [sql, params] : rows) {
        ASSERT_TRUE(db.Execute(sql, params).Ok()) << sql;
    }
    ASSERT_TRUE(db.Execute("DELETE FROM Item WHERE ItemId IN (?, ?)", {gone, goneLater}).Ok());
    const int32_t noFile = AddClaiming("claims a thumbnail it lacks");
    // Files the check must leave: not named as a thumbnail, or in the wrong subfolder.
    const std::vector<std::string> strangers{
        thumbs + "/00000000/notes.txt", thumbs + "/00000000/-0000005.bmp",
        thumbs + "/00000256/00000007.bmp", thumbs + "/loose.bmp"};
    for (const std::string& path : strangers) {
        MakeFile(path);
    }

    const ContentCheckReport found = CheckContentDatabase(db, thumbs, ContentCheckMode::Report);
    ASSERT_TRUE(found.completed) << found.error;
    EXPECT_FALSE(found.repaired);
    std::vector<std::pair<std::string, int64_t>> counts;
    for (const auto& d : found.dangling) {
        counts.emplace_back(d.table, d.rows);
    }
    const std::vector<std::pair<std::string, int64_t>> expected{{"ParentChildLink", 3},
                                                                {"FolderMemberLink", 1},
                                                                {"ItemLocationLink", 2},
                                                                {"Book", 1},
                                                                {"Image", 1}};
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(found.missingThumbnails, std::vector<int64_t>{noFile});
    EXPECT_EQ(found.orphanThumbnails, std::vector<std::string>{Thumbnail(goneLater)});
    EXPECT_FALSE(found.Clean());
    // Reporting changed nothing.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ParentChildLink"), 4);
    EXPECT_TRUE(FileExists(Thumbnail(goneLater)));

    const ContentCheckReport mended = CheckContentDatabase(db, thumbs, ContentCheckMode::Repair);
    ASSERT_TRUE(mended.completed) << mended.error;
    EXPECT_TRUE(mended.repaired);
    EXPECT_EQ(mended.DanglingRows(), 8);
    EXPECT_NE(mended.Summary().find("ParentChildLink: 3 rows pointing at no row removed"),
              std::string::npos)
        << mended.Summary();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ParentChildLink"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FolderMemberLink"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ItemLocationLink"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Book") + Scalar("SELECT COUNT(*) FROM Image"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item WHERE DBHasThumbnail <> 0"), 1);
    EXPECT_FALSE(FileExists(Thumbnail(goneLater)));
    EXPECT_TRUE(FileExists(Thumbnail(palette)));
    for (const std::string& path : strangers) {
        EXPECT_TRUE(FileExists(path)) << path;
    }

    const ContentCheckReport again = CheckContentDatabase(db, thumbs, ContentCheckMode::Report);
    EXPECT_TRUE(again.completed && again.Clean()) << again.Summary();
    EXPECT_EQ(again.Summary(), "content database consistent\n");
    EXPECT_TRUE(app.boxes.empty());
}

// A check the database refuses part way changes nothing, files included, and says why.
TEST_P(ContentCheckTest, ARefusedCheckChangesNothing) {
    const int32_t claims = AddClaiming("claims");
    const std::string orphan = Thumbnail(claims + 1000);
    MakeFile(orphan);
    ASSERT_TRUE(
        db.Execute("INSERT INTO ParentChildLink (ParentId, ChildId) VALUES (?, ?)", {claims, 12345})
            .Ok());
    ASSERT_TRUE(db.Execute("DROP TABLE Image", {}).Ok());

    const ContentCheckReport report = CheckContentDatabase(db, thumbs, ContentCheckMode::Repair);
    EXPECT_FALSE(report.completed);
    EXPECT_FALSE(report.repaired);
    EXPECT_NE(report.Summary().find("content database check failed: "), std::string::npos);
    EXPECT_FALSE(report.error.empty());
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ParentChildLink"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item WHERE DBHasThumbnail <> 0"), 1);
    EXPECT_TRUE(FileExists(orphan));

    // A reader's connection is only looked at.
    ASSERT_TRUE(RunScript("DELETE FROM ParentChildLink; CREATE TABLE Image (ItemId INTEGER)").Ok());
    OdbcConnection reader;
    OpenAnother(reader, OdbcAccess::ReadOnly);
    const ContentCheckReport read = CheckContentDatabase(reader, thumbs, ContentCheckMode::Repair);
    EXPECT_TRUE(read.completed) << read.error;
    EXPECT_FALSE(read.repaired);
    EXPECT_EQ(read.missingThumbnails.size(), 1u);
    EXPECT_EQ(read.orphanThumbnails.size(), 1u);
    EXPECT_TRUE(FileExists(orphan));
}

// The program's authoring open runs the check with the database's own thumbnail folder; a
// reading open does not, and an open that has no folder of its own leaves every file alone.
TEST_P(ContentCheckTest, AnAuthoringOpenMendsWithItsOwnFolder) {
    const int32_t claims = AddClaiming("claims");
    const std::string orphan = Thumbnail(claims + 1);
    MakeFile(orphan);
    SetQuillmarkConnectionString(database->AuthorConnectionString());
    {
        ContentDatabaseRef reading(true, "", thumbs);
        EXPECT_FALSE(LastContentCheck().completed);
    }
    ResetContentDatabase();
    // Without a folder of its own (a connection string, as a server is reached), the default
    // folder holds another database's thumbnails.
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old != nullptr ? old : "";
    const std::string data = tree.Folder("data");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string other = data + "/quillmark/thumbnls/00000000/00000077.bmp";
    MakeFile(other);
    SetQuillmarkConnectionString(database->AuthorConnectionString());
    {
        ContentDatabaseRef authoring(false);
        EXPECT_TRUE(LastContentCheck().completed);
        EXPECT_FALSE(LastContentCheck().thumbnailsChecked);
    }
    old != nullptr ? (void)::setenv("XDG_DATA_HOME", saved.c_str(), 1)
                   : (void)::unsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(FileExists(other));
    ResetContentDatabase();

    SetQuillmarkConnectionString(database->AuthorConnectionString());
    std::string debug;
    SetDebugOutput([&debug](std::string_view piece) { debug += piece; });
    {
        ContentDatabaseRef authoring(false, "", thumbs);
        const ContentCheckReport& report = LastContentCheck();
        EXPECT_TRUE(report.completed && report.repaired) << report.error;
        EXPECT_EQ(report.missingThumbnails, std::vector<int64_t>{claims});
    }
    ResetDebugStreamForTesting();
    // What was mended is said on the debug stream.
    EXPECT_NE(debug.find("1 thumbnail claims without a file cleared"), std::string::npos) << debug;
    EXPECT_NE(debug.find("1 thumbnail files without a row removed"), std::string::npos) << debug;
    EXPECT_FALSE(FileExists(orphan));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item WHERE DBHasThumbnail <> 0"), 0);
}

QM_ODBC_BACK_ENDS(ContentCheckTest);

// The embedded database's thumbnails lie beside the file the settings name, so its check
// tidies that folder.
TEST(ContentCheck, TheEmbeddedFilesFolderIsItsOwn) {
    FakeApplication app;
    test_support::TempFolder tree;
    SetQuillmarkLocation(ContentDatabaseLocation::Embedded(tree.Path() + "/data/content.db"));
    EXPECT_EQ(DefaultThumbnailFolder(), tree.Path() + "/data/thumbnls");
    const std::string orphan = ThumbnailFile(tree.Path() + "/data/thumbnls", 3);
    {
        ContentDatabaseRef authoring(false);
        ASSERT_TRUE(LastContentCheck().completed) << LastContentCheck().error;
    }
    ASSERT_TRUE(CreateDirectoryPath(tree.Path() + "/data/thumbnls/00000000"));
    std::ofstream(orphan) << "BM";
    {
        ContentDatabaseRef authoring(false);
        EXPECT_EQ(LastContentCheck().orphanThumbnails, std::vector<std::string>{orphan});
    }
    EXPECT_FALSE(FileExists(orphan));
    EXPECT_TRUE(app.boxes.empty());
    ResetContentDatabase();
}

} // namespace
