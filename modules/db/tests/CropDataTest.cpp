// Crop and view data of image rows as other hands may have stored them: every number is checked
// where the row is read, one out of range or not finite is left at its default (no crop, a scale
// of 1, no turn) and the row is marked, so the browser can tell the person which image it was.

#include "BasicTesting/TempFolder.h"
#include "ContentTesting.h"
#include "Graphic/ImageDescription.h"
#include "db/DB_ImageRec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

class CropDataTest : public ContentTest {
protected:
    struct Stored {
        double x = 10, y = 20, width = 30, height = 40;
        double zoomX = 1.5, zoomY = 0.5, angle = 90, centreX = 5, centreY = 6;
    };
    void Insert(const Stored& s) {
        ASSERT_TRUE(RunScript("DELETE FROM Image; DELETE FROM Item").Ok());
        ASSERT_TRUE(
            db.Execute("INSERT INTO Item (ItemId, ItemType, Name) VALUES (5, 1, 'pic')", {}).Ok());
        const OdbcStatus status = db.Execute(
            "INSERT INTO Image (ItemId, BCrop, CropRectX, CropRectY, CropRectWidth, "
            "CropRectHeight, ZoomX, ZoomY, RotateAngle, RotateCentreX, RotateCentreY) VALUES (5, "
            "1, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {s.x, s.y, s.width, s.height, s.zoomX, s.zoomY, s.angle, s.centreX, s.centreY});
        ASSERT_TRUE(status.Ok()) << status.Text();
    }
};

TEST_P(CropDataTest, NumbersOutOfRangeAreLeftAtTheirDefaults) {
    enum Left { None = 0, Crop = 1, Zoom = 2, Turn = 4, Centre = 8 };
    const auto with = [](auto change) {
        Stored s;
        change(s);
        return s;
    };
    const struct {
        const char* name;
        Stored stored;
        int left; // the values left at their defaults
    } rows[] = {
        {"all in range", Stored(), None},
        {"no crop stored (sized from the picture)",
         with([](Stored& s) { s.x = s.y = s.width = s.height = 0; }), None},
        // The largest a single-precision column holds, which PostgreSQL keeps to.
        {"the corner far outside", with([](Stored& s) { s.x = s.width = 3e38; }), Crop},
        {"a corner left of the picture", with([](Stored& s) { s.x = -10; }), Crop},
        {"a negative height", with([](Stored& s) { s.height = -1; }), Crop},
        {"a width beyond a kilometre", with([](Stored& s) { s.width = 2e6; }), Crop},
        {"an infinite corner", with([](Stored& s) { s.y = kInfinity; }), Crop},
        {"no scale", with([](Stored& s) { s.zoomX = 0; }), Zoom},
        {"a negative scale", with([](Stored& s) { s.zoomY = -2; }), Zoom},
        {"a scale of a million", with([](Stored& s) { s.zoomX = 1e6; }), Zoom},
        {"two turns", with([](Stored& s) { s.angle = 720; }), Turn},
        {"an infinite turn", with([](Stored& s) { s.angle = -kInfinity; }), Turn},
        {"a centre far away", with([](Stored& s) { s.centreY = 3e38; }), Centre},
        {"everything", with([](Stored& s) {
             s.x = 3e38;
             s.zoomY = 0;
             s.angle = 1e9;
             s.centreX = -kInfinity;
         }),
         Crop | Zoom | Turn | Centre},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Insert(row.stored);
        ASSERT_FALSE(HasFatalFailure());
        DB_ImageTbl image(&db);
        ASSERT_TRUE(image.Select());
        EXPECT_EQ(image.cropDataRefused, row.left != None);
        const Stored& s = row.stored;
        const RealRect& crop = image.link.Target().Rect();
        const RealRect expected =
            (row.left & Crop) != 0
                ? RealRect(0, 0, 0, 0)
                : RealRect(s.x * 1000, s.y * 1000, (s.x + s.width) * 1000, (s.y + s.height) * 1000);
        EXPECT_EQ(crop.min.x, expected.min.x);
        EXPECT_EQ(crop.min.y, expected.min.y);
        EXPECT_EQ(crop.max.x, expected.max.x);
        EXPECT_EQ(crop.max.y, expected.max.y);
        // A scale out of range is 1; the other axis keeps its own.
        const auto scale = [&row](double stored, double inRange) {
            return (row.left & Zoom) != 0 && stored != inRange ? 1.0f : float(stored);
        };
        EXPECT_EQ(image.link.xScale, scale(s.zoomX, Stored().zoomX));
        EXPECT_EQ(image.link.yScale, scale(s.zoomY, Stored().zoomY));
        EXPECT_NEAR(image.link.rotation, (row.left & Turn) != 0 ? 0.0 : s.angle * kRadiansPerDegree,
                    1e-12);
        EXPECT_EQ(image.link.referencePoint.x, (row.left & Centre) != 0 ? 0.0 : s.centreX * 1000);
        EXPECT_TRUE(app.boxes.empty());
    }
}

QM_ODBC_BACK_ENDS(CropDataTest);

// The content database the fault was found with: every image row's crop corner at 1e305 mm plus
// a width as large. Each image reads with no crop, finite, and marked.
TEST(CropDataFixture, AContentDatabaseWithOverflowingCorners) {
    test_support::TempFolder folder{"qm-crop"};
    const std::string copy = folder.Path() + "/content.db";
    std::filesystem::copy_file(QM_DB_FIXTURES "/crop-corner-overflows.db", copy);
    std::string connection;
    ASSERT_TRUE(OdbcSqliteConnectionString(copy, connection).Ok());
    OdbcConnection db;
    ASSERT_TRUE(db.OpenConnectionString(connection, OdbcAccess::ReadOnly).Ok());
    ASSERT_TRUE(PrepareContentConnection(db).Ok());
    DB_ImageRec images(&db);
    ASSERT_TRUE(images.SelectAll());
    int read = 0;
    do {
        ++read;
        std::string name;
        images.GetName(name);
        SCOPED_TRACE(name);
        EXPECT_TRUE(images.CropDataRefused());
        ImageLink link;
        ASSERT_TRUE(images.GetImageLink(link));
        const RealRect& crop = link.Target().Rect();
        EXPECT_EQ(crop.max.x, 0.0);
        EXPECT_EQ(crop.max.y, 0.0);
        EXPECT_EQ(link.xScale, 1.0f);
    } while (images.Next());
    EXPECT_GE(read, 24); // rows of images in two folders come twice
}

} // namespace
