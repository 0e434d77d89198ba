#include "ContentTesting.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "db/ContentCheck.h"
#include "db/DB_BookRec.h"
#include "db/DB_ImageRec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <string>

namespace {

const std::string kMegabyte(1 << 20, 'x');

std::string Repeated(std::string_view piece, size_t bytes) {
    std::string out;
    while (out.size() < bytes) {
        out += piece;
    }
    return out;
}

// Rows as a user's shared database may hold them: written by other hands into tables without
// the program's constraints. Each reads through the record sets as a row with sane values, as
// no row, or as a clear error; none crashes, none takes long. A stored path is kept as stored
// (so that writing the row back changes nothing); a file is opened only where
// ResolveUnderSearchRoots finds it below the roots, so a path that climbs out of its root, or
// an absolute one no root holds, shows as a missing file.
class HostileRowsTest : public ContentTest {
protected:
    OdbcStatus MakeSchema() override { return RunScript(LooseSchema(false)); }

    // One image: its Item, Location, Image and link rows, each value as given.
    struct Image {
        OdbcValue itemId = 5, itemType = 1, name = "picture", thumbnail = 0;
        OdbcValue locationId = 7, volume = 1, path = "[image]/ok.bmp";
        OdbcValue width = 25.0, widthInPix = 640, crop = 0, zoom = 1.0, angle = 0.0;
    };
    void Insert(const Image& i) {
        const auto run = [this](const char* sql, const OdbcParams& params) {
            const OdbcStatus status = db.Execute(sql, params);
            ASSERT_TRUE(status.Ok()) << sql << ": " << status.Text();
        };
        run("INSERT INTO Item (ItemId, ItemType, Name, Description, DBHasThumbnail) VALUES (?, ?, "
            "?, ?, ?)",
            {i.itemId, i.itemType, i.name, i.name, i.thumbnail});
        run("INSERT INTO Location (LocationId, VolumeId, Path) VALUES (?, ?, ?)",
            {i.locationId, i.volume, i.path});
        run("INSERT INTO Image (ItemId, Width, WidthInPix, BCrop, ZoomX, RotateAngle) VALUES (?, "
            "?, ?, ?, ?, ?)",
            {i.itemId, i.width, i.widthInPix, i.crop, i.zoom, i.angle});
        run("INSERT INTO ItemLocationLink (ItemId, LocationId) VALUES (?, ?)",
            {i.itemId, i.locationId});
    }
    std::string StoredPath() {
        OdbcRows rows;
        EXPECT_TRUE(db.Query("SELECT Path FROM Location", {}, rows).Ok());
        return rows.Field(0).AsText();
    }

    test_support::TempFolder tree;
    const std::string root = tree.Folder("root");
    const std::string secret = tree.File("secret.bmp");
};

TEST_P(HostileRowsTest, ImageRowsReadSafelyAndOpenOnlyBelowTheRoots) {
    tree.File("root/ok.bmp");
    fs_testing::RootsGuard roots{root};
    const std::string deepFolders = "/" + Repeated("a/", 1 << 20);
    struct Case {
        const char* name;
        Image row;
        std::string opened; // where the file is opened; empty: nowhere, it is missing
    };
    const auto with = [](auto change) {
        Image row;
        change(row);
        return row;
    };
    const Case cases[] = {
        {"a file below the root", Image(), root + "/ok.bmp"},
        {"climbs out of the root", with([](Image& r) { r.path = "[image]/../secret.bmp"; }), ""},
        {"climbs out deeper down", with([](Image& r) { r.path = "[image]/a/../../../secret.bmp"; }),
         ""},
        {"absolute remainder after the macro",
         with([&](Image& r) { r.path = "[image]/" + secret; }), ""},
        {"absolute path under no root", with([&](Image& r) { r.path = secret; }), ""},
        {"absolute path from another machine, found by its last folders",
         with([](Image& r) { r.path = "/mnt/share/ok.bmp"; }), root + "/ok.bmp"},
        {"two separators before the path", with([](Image& r) { r.path = "//server/ok.bmp"; }), ""},
        {"NULL in every column but the keys", with([](Image& r) {
             r.name = r.thumbnail = r.volume = r.path = r.width = r.widthInPix = r.crop = r.zoom =
                 r.angle = nullptr;
         }),
         ""},
        {"a megabyte name and macro path", with([&](Image& r) {
             r.name = kMegabyte;
             r.path = "[image]/" + kMegabyte;
         }),
         ""},
        {"a megabyte absolute path of short folders, found by its end",
         with([&](Image& r) { r.path = deepFolders + "ok.bmp"; }), root + "/ok.bmp"},
        {"a megabyte absolute path of short folders, found nowhere",
         with([&](Image& r) { r.path = deepFolders + "none.bmp"; }), ""},
        {"numbers that are no numbers", with([](Image& r) {
             r.width = std::numeric_limits<double>::infinity();
             r.widthInPix = std::numeric_limits<int32_t>::min();
             r.crop = 1;
             r.zoom = std::numeric_limits<double>::quiet_NaN();
             r.angle = -std::numeric_limits<double>::infinity();
         }),
         root + "/ok.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunScript("DELETE FROM ItemLocationLink; DELETE FROM Image; DELETE FROM "
                              "Location; DELETE FROM Item")
                        .Ok());
        Insert(c.row);
        ASSERT_FALSE(HasFatalFailure());
        // Processor time: a loaded machine lengthens the wall time, not this.
        const std::clock_t start = std::clock();
        DB_ImageRec images(&db);
        ASSERT_TRUE(images.SelectAll());
        EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().text;
        FileName opened;
        (void)ResolveUnderSearchRoots(images.FilePath(), opened);
        EXPECT_EQ(opened.FullPath(), c.opened);
        std::string name;
        images.GetName(name);
        EXPECT_EQ(name, c.row.name.AsText());
        EXPECT_TRUE(std::isfinite(images.Width()));
        ImageLink link;
        if (images.GetImageLink(link)) {
            EXPECT_TRUE(std::isfinite(link.xScale) && std::isfinite(link.rotation));
        }
        // Written back, the row keeps the path it had; deleted, it goes with its location.
        const std::string stored = StoredPath();
        images.UpdateRecord();
        EXPECT_EQ(StoredPath(), stored);
        EXPECT_TRUE(images.DeleteRecord());
        EXPECT_TRUE(app.boxes.empty()) << app.boxes.front().text;
        // A hang, not a slow machine: the row of a megabyte's path once took minutes; under the
        // sanitizers it takes a second or two of processor time.
        EXPECT_LT(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, 15.0);
    }
    // Without foreign keys an image's delete leaves nothing the check cannot mend.
    const ContentCheckReport mended =
        CheckContentDatabase(db, tree.Path(), ContentCheckMode::Repair);
    EXPECT_TRUE(mended.completed) << mended.error;
    const ContentCheckReport after =
        CheckContentDatabase(db, tree.Path(), ContentCheckMode::Report);
    EXPECT_TRUE(after.completed && after.Clean()) << after.Summary();
}

// Text where numbers belong: SQLite takes it into any column and the record sets read the
// number it spells (0 when none); a PostgreSQL database of text columns refuses to compare them
// with numbers, which the record sets and the check give as a clear error.
TEST_P(HostileRowsTest, TextInNumberColumns) {
    ASSERT_TRUE(RunScript("DROP TABLE ItemLocationLink; DROP TABLE Image; DROP TABLE Location; "
                          "DROP TABLE Book; DROP TABLE FolderMemberLink; DROP TABLE "
                          "ParentChildLink; DROP TABLE Item;" +
                          LooseSchema(true))
                    .Ok());
    Image row;
    row.itemId = "5";
    row.itemType = "1";
    row.thumbnail = "yes";
    row.locationId = "7";
    row.volume = "one";
    row.width = "wide";
    row.widthInPix = "99999999999999999999";
    row.crop = "t";
    row.zoom = "nan";
    row.angle = "1e999";
    Insert(row);
    ASSERT_TRUE(db.Execute("INSERT INTO Book (ItemId, GUID, PageHeightInMM) VALUES ('5', "
                           "'guid', 'tall')",
                           {})
                    .Ok());

    DB_ImageRec images(&db);
    const bool found = images.SelectAll();
    const ContentCheckReport report =
        CheckContentDatabase(db, tree.Path(), ContentCheckMode::Repair);
    if (GetParam() == OdbcBackEnd::PostgreSQL) {
        EXPECT_FALSE(found);
        ASSERT_EQ(app.boxes.size(), 1u);
        EXPECT_TRUE(app.boxes[0].text.starts_with("ODBC error : ")) << app.boxes[0].text;
        EXPECT_FALSE(report.completed);
        EXPECT_NE(report.Summary().find("content database check failed: "), std::string::npos);
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(images.GetItemId(), 5);
    EXPECT_EQ(images.Width(), 0.0);
    EXPECT_EQ(images.WidthInPixels(), int32_t{0}) << "no number an int holds";
    ImageLink link;
    ASSERT_TRUE(images.GetImageLink(link));
    EXPECT_EQ(link.xScale, 1.0f);
    EXPECT_EQ(link.rotation, 0.0);
    EXPECT_TRUE(report.completed) << report.error;
    EXPECT_TRUE(app.boxes.empty());
}

QM_ODBC_BACK_ENDS(HostileRowsTest);

} // namespace
