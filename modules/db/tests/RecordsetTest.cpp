/*
 * Runs the record sets against a live database of each back end and checks what they select, how
 * they step, what they write and how they report failure. A test fills the tables through the
 * fixture's helpers, clears the statement log just before the operation it examines, and then
 * compares the logged SQL, the record's values and its status code. Messages shown to the user
 * gather in app.boxes, so an empty list means that nothing was reported. Results of a write are
 * mostly read back through a second record set or a plain query, so that values still held in
 * memory cannot pass for stored ones.
 */
#include "ContentTesting.h"
#include "db/DB_BookRec.h"
#include "db/DB_CountRec.h"
#include "db/DB_SelectRecordset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace {

// The order counts: TakeCurrent reads by position, the id from field 0 and the name from field 2.
// A select text passed in directly must give its columns in this order too.
constexpr std::array<std::string_view, 3> kImageRowColumns{"Item.ItemId", "Item.ItemType",
                                                           "Item.Name"};

// The least a select record set over the image procedures needs: the item's id and name.
class ImageRows : public DB_SelectRecordset {
public:
    explicit ImageRows(OdbcConnection* connection)
        : DB_SelectRecordset("Item", kImageRowColumns, connection) {}
    bool SelectByFolder(int32_t folder) {
        return SelectWithParams(ContentProcedure::kImagesByFolder, {folder});
    }
    // Copies the row the record set stands on into id and name. The tests read these two after a
    // select or a step to see which row was reached.
    bool TakeCurrent() override {
        id = static_cast<int32_t>(Field(0).AsInteger());
        name = Field(2).AsText();
        return true;
    }
    bool AddRecord() override { return false; }
    bool UpdateRecord() override { return false; }
    bool DeleteRecord() override { return false; }
    // The comma expression changes the caller's string first and then yields true as the result.
    bool GetDescription(std::string& out) override { return (out.clear(), true); }
    bool GetName(std::string& out) override { return (out = name, true); }
    void GetThumbnailPath(FileName&) override {}
    int32_t GetItemId() override { return id; }
    bool HasThumbnails() override { return true; }
    bool SelectAll() override { return Select(ContentProcedure::kImagesAll); }

    int32_t id = 0;
    std::string name;
};

class RecordsetTest : public ContentTest {
protected:
    // A folder of five images, "a" to "e" in folder order.
    int32_t FolderOfFive() {
        const int32_t folder = AddItem(ContentItemType::ImageFolder, "folder");
        int position = 0;
        for (const char* name : {"a", "b", "c", "d", "e"}) {
            const int32_t image = AddImage(name, std::string("/pics/") + name + ".bmp");
            DB_FolderMemberTbl member(&db);
            member.parentId = folder;
            member.childId = image;
            member.position = position++;
            // EXPECT rather than ASSERT, since GoogleTest's fatal assertions return without a
            // value and so do not compile in a function that returns one.
            EXPECT_TRUE(member.AddRecord());
        }
        return folder;
    }
    // The first field of the first row as a number, or -1 when there is no row, a value no
    // COUNT(*) can give.
    int64_t Scalar(const std::string& sql, const OdbcParams& params = {}) {
        OdbcRows rows;
        EXPECT_TRUE(db.Query(sql, params, rows).Ok()) << sql;
        return rows.IsEnd() ? -1 : rows.Field(0).AsInteger();
    }
};

TEST_P(RecordsetTest, CountOfAProcedureAfterSteppingKeepsTheRow) {
    const int32_t folder = FolderOfFive();
    ImageRows images(&db);
    ASSERT_TRUE(images.SelectByFolder(folder));
    // The select already stands on the first row, "a", so two steps lead to "c".
    ASSERT_TRUE(images.Next());
    ASSERT_TRUE(images.Next());
    EXPECT_EQ(images.name, "c");
    log.clear();
    // The count covers the whole select, the two rows passed as well as those ahead, and must
    // leave the record set on its row.
    EXPECT_EQ(images.GetCount(), 5);
    EXPECT_EQ(images.name, "c");
    EXPECT_TRUE(log.empty()) << "the rows ahead are read from the select: no statement counts them";

    // Counting apart from the fetched rows: one COUNT(*) over the SELECT the call stands for.
    DB_CountRec counter(&db);
    EXPECT_EQ(counter.Count(images), 5);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              "SELECT COUNT(*) FROM (" + ContentProcedureSelect("ImagesByFolder") + ") Counted");

    // Stepping to the end, and past it.
    ASSERT_TRUE(images.Next());
    ASSERT_TRUE(images.Next());
    EXPECT_EQ(images.name, "e");
    EXPECT_FALSE(images.AtEnd());
    // The step off the last row still answers true and only sets AtEnd; the step after that is the
    // first to answer false. A loop that takes Next alone as its condition would therefore run
    // once more without a row.
    EXPECT_TRUE(images.Next());
    EXPECT_TRUE(images.AtEnd());
    EXPECT_FALSE(images.Next());
    EXPECT_EQ(images.GetCount(), 5);
}

// The rows are read as the record set steps; a write on its connection part-way (as a cascade
// makes) does not take the rows still to come from under it.
TEST_P(RecordsetTest, StepsOverTheRowsItsSelectFoundWhileTheConnectionWrites) {
    const int32_t folder = FolderOfFive();
    ImageRows images(&db);
    ASSERT_TRUE(images.SelectByFolder(folder));
    ASSERT_TRUE(images.Next());
    EXPECT_EQ(images.name, "b");
    // This removes the links the select found its rows by, while "c", "d" and "e" have yet to be
    // stepped to.
    ASSERT_TRUE(db.Execute("DELETE FROM FolderMemberLink WHERE ParentId = ?", {folder}).Ok());
    std::vector<std::string> rest;
    // Both conditions are needed: Next is also true for the step that arrives at the end, and
    // without AtEnd that step would add one more name to the list.
    while (images.Next() && !images.AtEnd()) {
        rest.push_back(images.name);
    }
    EXPECT_EQ(rest, (std::vector<std::string>{"c", "d", "e"}));
    // Still five, the rows the select found, though the folder has no members left in the table.
    EXPECT_EQ(images.GetCount(), 5);
    EXPECT_FALSE(images.SelectByFolder(folder)) << "a new select sees the delete";
    EXPECT_TRUE(app.boxes.empty());
}

// A row the database cannot give (its value fails part-way through the rows) ends the steps:
// the error is shown and the step answers false, as a step past the end does.
TEST_P(RecordsetTest, StepThatTheDatabaseFailsIsFalse) {
    FolderOfFive();
    // The third image's name is a computation the database refuses only on that row; without
    // an order to sort by, the rows before it come first.
    const std::string failing = GetParam() == OdbcBackEnd::SQLite
                                    ? "abs(Item.ItemId - Item.ItemId - 9223372036854775807 - 1)"
                                    : "CAST(1 / (Item.ItemId - Item.ItemId) AS TEXT)";
    ImageRows images(&db);
    ASSERT_TRUE(images.Select("SELECT Item.ItemId, Item.ItemType, CASE WHEN Item.Name = 'c' THEN " +
                              failing + " ELSE Item.Name END FROM Item WHERE Item.ItemType = 1"))
        << (app.boxes.empty() ? std::string() : app.boxes[0].text);
    EXPECT_EQ(images.name, "a");
    ASSERT_TRUE(images.Next());
    EXPECT_EQ(images.name, "b");
    // Unlike the step that arrives at the end, which is true, this one is false at once. AtEnd is
    // set in both cases, so the status code is what tells a failure from the end of the rows.
    EXPECT_FALSE(images.Next());
    EXPECT_EQ(images.GetStatusCode(), DB_StatusDatabaseError);
    EXPECT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(images.AtEnd());
    EXPECT_FALSE(images.Next());
}

TEST_P(RecordsetTest, SelectWithoutRowsIsOpenAtItsEnd) {
    ImageRows images(&db);
    // False here means only that no row was found. The status DB_StatusNoRow, the select that
    // stays active and the absence of a message set it apart from a select the database refused.
    EXPECT_FALSE(images.SelectByFolder(12345));
    EXPECT_EQ(images.GetStatusCode(), DB_StatusNoRow);
    EXPECT_TRUE(images.IsActive());
    EXPECT_TRUE(images.AtEnd());
    EXPECT_FALSE(images.Next());
    EXPECT_EQ(images.GetCount(), 0);
    EXPECT_TRUE(app.boxes.empty());
}

// The log shows the statement with its question mark, so the key went in as a parameter and not as
// part of the text. A key that no row has makes the same select answer false.
TEST_P(RecordsetTest, KeyedSelectBindsItsKey) {
    const int32_t id = AddItem(ContentItemType::Book, "Brochure");
    log.clear();
    DB_ItemTbl item(&db);
    ASSERT_TRUE(item.SelectById(id));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "SELECT ItemId, ItemType, Name, Description, CreationDate, DBHasThumbnail "
                      "FROM Item WHERE ItemId = ?");
    EXPECT_EQ(item.itemId, id);
    EXPECT_EQ(item.itemType, 3);
    EXPECT_EQ(item.name, "Brochure");
    EXPECT_EQ(item.description, "Brochure described");
    EXPECT_FALSE(item.SelectById(id + 100));
}

TEST_P(RecordsetTest, NewKeyComesFromTheDatabase) {
    // A row with a higher key than the database will give next: "the last row" is not new.
    ASSERT_TRUE(
        db.Execute("INSERT INTO Item (ItemId, ItemType, Name) VALUES (500, 3, 'old')", {}).Ok());
    log.clear();
    DB_ItemTbl item(&db);
    item.itemType = 1;
    item.name = "new";
    ASSERT_TRUE(item.AddRecord());
    EXPECT_NE(item.itemId, 500);
    // The number of statements depends on the back end: SQLite logs a second one after the insert,
    // PostgreSQL does with one. The insert is compared only by its beginning, which leaves room
    // for what a back end adds at its end. ItemId is not among the columns, since the database
    // chooses it.
    ASSERT_EQ(log.size(), db.BackEnd() == OdbcBackEnd::SQLite ? 2u : 1u);
    EXPECT_TRUE(log[0].starts_with(
        "INSERT INTO Item (ItemType, Name, Description, DBHasThumbnail) VALUES (?, ?, ?, ?)"));

    DB_ItemTbl check(&db);
    // Selecting by the key the record now holds proves that it is the key of the new row.
    ASSERT_TRUE(check.SelectById(item.itemId));
    EXPECT_EQ(check.name, "new");

    DB_LocationTbl location(&db);
    location.file = FileName("/pics/new.bmp");
    location.volumeId = 1;
    ASSERT_TRUE(location.AddRecord());
    DB_LocationTbl found(&db);
    ASSERT_TRUE(found.SelectByIdAndVolume(location.LocationId(), 1));
    EXPECT_EQ(found.file.PlainPath(), "/pics/new.bmp");
}

TEST_P(RecordsetTest, UpdateAndDeleteActOnTheRecordsKey) {
    const int32_t first = AddItem(ContentItemType::Book, "first");
    const int32_t second = AddItem(ContentItemType::Book, "second");
    const int32_t third = AddItem(ContentItemType::Book, "third");

    // The record set stands on the first row; its values name the second.
    DB_ItemTbl item(&db);
    // Without a condition the select takes the whole table and stands on its first row. The check
    // below makes sure of that, as the test needs the row stood on and the key in the record to
    // differ.
    ASSERT_TRUE(item.Select());
    ASSERT_EQ(item.itemId, first);
    item.itemId = second;
    item.itemType = 3;
    item.name = "second, renamed";
    item.description = "changed";
    log.clear();
    ASSERT_TRUE(item.UpdateRecord());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "UPDATE Item SET ItemType = ?, Name = ?, Description = ?, "
                      "DBHasThumbnail = ? WHERE ItemId = ?");
    // The update leaves the record set closed, so the test selects again before it goes on to the
    // delete.
    EXPECT_FALSE(item.IsOpen());

    DB_ItemTbl check(&db);
    // The row the record set stood on keeps its name; only the one named by itemId has changed.
    ASSERT_TRUE(check.SelectById(first));
    EXPECT_EQ(check.name, "first");
    ASSERT_TRUE(check.SelectById(second));
    EXPECT_EQ(check.name, "second, renamed");
    EXPECT_EQ(check.description, "changed");

    ASSERT_TRUE(item.Select());
    item.itemId = third;
    log.clear();
    ASSERT_TRUE(item.DeleteRecord());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "DELETE FROM Item WHERE ItemId = ?");
    EXPECT_TRUE(check.SelectById(first));
    EXPECT_TRUE(check.SelectById(second));
    EXPECT_FALSE(check.SelectById(third));

    EXPECT_EQ(item.GetStatusCode(), DB_StatusOk);

    // A key that names no row changes nothing and says so.
    EXPECT_FALSE(item.DeleteRecord());
    EXPECT_EQ(item.GetStatusCode(), DB_StatusNoRow);
    EXPECT_FALSE(item.UpdateRecord());
    EXPECT_EQ(item.GetStatusCode(), DB_StatusNoRow);
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(RecordsetTest, ReadOnlyConnectionRunsNoWrite) {
    const int32_t id = AddItem(ContentItemType::Book, "kept");
    OdbcConnection reader;
    OpenAnother(reader, OdbcAccess::ReadOnly);
    ASSERT_TRUE(reader.IsOpen());
    ASSERT_TRUE(PrepareContentConnection(reader).Ok());
    std::vector<std::string> readerLog;
    // The second connection gets a log of its own, so statements run through db do not mix with
    // those of the reader.
    reader.SetStatementLog([&](std::string_view sql) { readerLog.emplace_back(sql); });

    DB_ItemTbl item(&reader);
    ASSERT_TRUE(item.SelectById(id));
    // Drops the select just made. From here on an empty log means that no write got as far as the
    // database, not merely that the database turned it down.
    readerLog.clear();
    item.name = "changed";
    // The three writes have the same signature, so one loop can call them through member pointers
    // and expect the same answer from each.
    for (const auto& write :
         {&DB_ItemTbl::AddRecord, &DB_ItemTbl::UpdateRecord, &DB_ItemTbl::DeleteRecord}) {
        EXPECT_FALSE((item.*write)());
        EXPECT_EQ(item.GetStatusCode(), DB_StatusReadOnly);
    }
    // A composite record reports the refusal of the table it wrote first.
    DB_BookRec book(&reader);
    book.Item().name = "new";
    book.FilePath() = FileName("/books/new.qmb");
    EXPECT_FALSE(book.AddRecord());
    EXPECT_EQ(book.GetStatusCode(), DB_StatusReadOnly);
    EXPECT_TRUE(readerLog.empty());
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item"), 1);
    // Selecting again replaces the "changed" still held in memory with the stored name.
    ASSERT_TRUE(item.SelectById(id));
    EXPECT_EQ(item.name, "kept");
}

// The path holds a single quote, double quotes and a semicolon. As it is bound to a parameter it
// is compared as plain text, and the row is found by exactly these characters.
TEST_P(RecordsetTest, PathWithAQuoteFindsItsRow) {
    AddImage("quoted", "/pics/it's a \"cat\"; DROP TABLE Item.bmp");
    log.clear();
    DB_LocationTbl location(&db);
    ASSERT_TRUE(location.SelectByPath(FileName("/pics/it's a \"cat\"; DROP TABLE Item.bmp"), 1));
    EXPECT_EQ(location.file.PlainPath(), "/pics/it's a \"cat\"; DROP TABLE Item.bmp");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "SELECT LocationId, VolumeId, Position, Path FROM Location WHERE "
                      "(Location.Path = ?) AND (Location.VolumeId = ?)");
    // The same path on another volume finds nothing, since both conditions must hold.
    EXPECT_FALSE(location.SelectByPath(FileName("/pics/it's a \"cat\"; DROP TABLE Item.bmp"), 2));
}

TEST_P(RecordsetTest, BookSizesInMicrometresRoundTrip) {
    const int32_t id = AddItem(ContentItemType::Book, "A4");
    ASSERT_TRUE(db.Execute("INSERT INTO Book (ItemId, GUID, MemoryRequired, PageHeightInMM, "
                           "PageWidthInMM, PageSizeFamily, ReleaseStatus) "
                           "VALUES (?, 'g-1', 16, 297, 210, 2, 1)",
                           {id})
                    .Ok());
    DB_BookTbl book(&db);
    ASSERT_TRUE(book.SelectWhere({"ItemId = ?", {id}}));
    // The table holds millimetres and the record micrometres: 210 becomes 210000 on reading and
    // must be 210 again after the update. The changed GUID shows that the update did write the
    // row.
    EXPECT_EQ(book.width, 210000.0);
    EXPECT_EQ(book.height, 297000.0);
    EXPECT_EQ(book.guid, "g-1");
    EXPECT_EQ(book.memoryRequired, 16);
    book.guid = "g-2";
    ASSERT_TRUE(book.UpdateRecord());
    OdbcRows rows;
    ASSERT_TRUE(
        db.Query("SELECT PageWidthInMM, PageHeightInMM, GUID, PageSizeFamily FROM Book", {}, rows)
            .Ok());
    EXPECT_EQ(rows.Field(0).AsDouble(), 210.0);
    EXPECT_EQ(rows.Field(1).AsDouble(), 297.0);
    EXPECT_EQ(rows.Field(2).AsText(), "g-2");
    EXPECT_EQ(rows.Field(3).AsInteger(), 2);
}

TEST_P(RecordsetTest, ImageCropAndRotationRoundTrip) {
    const int32_t cropped = AddItem(ContentItemType::Image, "cropped");
    const int32_t plain = AddItem(ContentItemType::Image, "plain");
    const std::string insert =
        "INSERT INTO Image (ItemId, ImageType, WidthInPix, HeightInPix, Width, Height, BCrop, "
        "BMaintainCropRect, CropRectX, CropRectY, CropRectWidth, CropRectHeight, CropShapeType, "
        "CropShapePath, ZoomX, ZoomY, RotateAngle, RotateCentreX, RotateCentreY, BMirrorVert, "
        "BMirrorHorz, BFitInFillFrames) "
        "VALUES (?, 2, 800, 600, 80, 60, ?, 1, 10, 20, 30, 40, 7, 'shape', 0.5, 2, 90, 5, 6, 1, "
        "0, 1)";
    // The two rows hold the same crop values and differ only in BCrop, so that flag alone decides
    // what is read and written below.
    ASSERT_TRUE(db.Execute(insert, {cropped, 1}).Ok());
    ASSERT_TRUE(db.Execute(insert, {plain, 0}).Ok());
    const std::string columns = "SELECT CropRectX, CropRectY, CropRectWidth, CropRectHeight, "
                                "RotateAngle, RotateCentreX, ZoomX, CropShapeType, Width "
                                "FROM Image WHERE ItemId = ?";
    // Compares nine columns with the values first inserted. Called after an update, it shows that
    // converting to the record's units and back has changed nothing.
    const auto expectColumns = [&](int32_t id) {
        OdbcRows rows;
        ASSERT_TRUE(db.Query(columns, {id}, rows).Ok());
        const double expected[] = {10, 20, 30, 40, 90, 5, 0.5, 7, 80};
        for (size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(rows.Field(i).AsDouble(), expected[i]) << rows.ColumnName(i);
        }
    };

    DB_ImageTbl image(&db);
    ASSERT_TRUE(image.SelectWhere({"Image.ItemId = ?", {cropped}}));
    ImageLink link;
    ASSERT_TRUE(image.GetImageLink(link));
    EXPECT_EQ(image.width, 80000.0);
    // The table stores a corner and a size, the record two corners in micrometres. For x, 10 gives
    // 10000 and 10 + 30 gives 40000; for y, 20 gives 20000 and 20 + 40 gives 60000.
    const RealRect& crop = link.Target().Rect();
    EXPECT_EQ(crop.min, RealPoint(10000, 20000));
    EXPECT_EQ(crop.max, RealPoint(40000, 60000));
    // Degrees become radians with a pi of 3.141592654, so 90 gives 1.570796327, about 2e-10 more
    // than half of pi. A more exact pi in the conversion would fail both this check and the next.
    EXPECT_EQ(link.rotation, 90 * 0.017453292522222223);
    EXPECT_NEAR(link.rotation, 1.570796327, 1e-12);
    EXPECT_EQ(link.referencePoint, RealPoint(5000, 6000));
    EXPECT_EQ(link.xScale, 0.5f);
    EXPECT_EQ(link.fitFlag, 1);      // keep the crop rectangle
    EXPECT_EQ(link.firstOption, 1);  // mirrored vertically
    EXPECT_EQ(link.secondOption, 0); // not horizontally
    EXPECT_EQ(link.Quality(), 1);    // fit in fill frames
    ASSERT_TRUE(image.UpdateRecord());
    expectColumns(cropped);

    // Without crop data the link is the default and no crop column is written.
    ASSERT_TRUE(image.SelectWhere({"Image.ItemId = ?", {plain}}));
    // The row does hold an angle of 90, but with BCrop at 0 it is not taken over. Nor does the
    // rotation of the row read before remain in the reused record.
    EXPECT_FALSE(image.GetImageLink(link));
    EXPECT_EQ(image.link.rotation, 0.0);
    log.clear();
    ASSERT_TRUE(image.UpdateRecord());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "UPDATE Image SET ItemId = ?, ImageType = ?, WidthInPix = ?, "
                      "HeightInPix = ?, Width = ?, Height = ?, BCrop = ? "
                      "WHERE Image.ItemId = ?");
    // The crop columns keep their old values because the update left them out; writing the default
    // link would have overwritten them.
    expectColumns(plain);
}

TEST_P(RecordsetTest, DeletingAnItemTakesItsLinkRows) {
    const int32_t folder = FolderOfFive();
    const int32_t book = AddItem(ContentItemType::Book, "book");
    Link(book, folder, 0);
    DB_ItemTbl item(&db);
    // The key is enough: the delete needs no select before it. The folder is the parent of five
    // member links and the child of one link from the book, and both kinds must go with it.
    item.itemId = folder;
    ASSERT_TRUE(item.DeleteRecord());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FolderMemberLink"), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ParentChildLink"), 0);

    DB_ItemTbl image(&db);
    ASSERT_TRUE(image.SelectWhere({"ItemType = ?", {1}}));
    image.DeleteRecord();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Image"), 4);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ItemLocationLink"), 4);
    // The deleted image takes its Image row and its link to a location with it, while the Location
    // row stays: five remain beside four links.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Location"), 5);
}

TEST_P(RecordsetTest, ProceduresFindTheirRows) {
    const int32_t book = AddItem(ContentItemType::Book, "Newsletter");
    const int32_t other = AddItem(ContentItemType::Book, "Menu");
    ASSERT_TRUE(db.Execute("INSERT INTO Book (ItemId) VALUES (?)", {book}).Ok());
    ASSERT_TRUE(db.Execute("INSERT INTO Book (ItemId) VALUES (?)", {other}).Ok());
    for (int32_t id : {book, other}) {
        DB_LocationTbl location(&db);
        location.file = FileName("/books/" + std::to_string(id));
        ASSERT_TRUE(location.AddRecord());
        DB_LocItemLinkTbl at(&db);
        at.itemId = id;
        at.locationId = location.LocationId();
        ASSERT_TRUE(at.AddRecord());
    }
    const int32_t style = AddItem(ContentItemType::AttributeValue, "Formal");
    // The style is linked as the parent of the book, which is how the select by attribute value
    // comes to the book.
    Link(style, book, 0);
    const int32_t group = AddItem(ContentItemType::SectionGroup, "Front");
    const int32_t section = AddItem(ContentItemType::Section, "Cover");
    // Together with the book, group and section this makes one chain, Newsletter, Front, Cover,
    // Masthead, which the cases below follow by name.
    const int32_t flow = AddItem(ContentItemType::FlowFolder, "Masthead");
    Link(book, group, 0);
    Link(group, section, 0);
    Link(section, flow, 0);
    // The section's second page, with an alternative at the second place of its frame set.
    const int32_t page = AddItem(ContentItemType::SectionChild, "Cover 2");
    Link(section, page, 2);
    const int32_t alternative = AddItem(ContentItemType::PageAlternative, "Wide");
    Link(page, alternative, 2);
    const int32_t pictured = AddImage("logo", "/pics/logo.bmp");
    // This image is in no folder, so it appears among all images but not in a folder's.
    AddImage("unfiled", "/pics/unfiled.bmp");
    DB_FolderMemberTbl member(&db);
    member.parentId = flow;
    member.childId = pictured;
    ASSERT_TRUE(member.AddRecord());

    // The ids are compared in order. A name with quotes in it is one whole value and matches no
    // book. The recommended images need all names from one chain, so Menu in place of Newsletter
    // finds none, and the page alternative is found at place 2 but not at 1.
    const struct {
        const char* call;
        OdbcParams params;
        std::vector<int32_t> ids;
    } cases[] = {
        {ContentProcedure::kBooksAll, {}, {book, other}},
        {ContentProcedure::kBooksByName, {"Menu"}, {other}},
        {ContentProcedure::kBooksByName, {"Menu' OR '1'='1"}, {}},
        {ContentProcedure::kBooksByAttributeValue, {style}, {book}},
        {ContentProcedure::kImagesAll, {}, {pictured, pictured + 1}},
        {ContentProcedure::kImagesByFolder, {flow}, {pictured}},
        {ContentProcedure::kImagesByRecommended, {"Masthead", "Cover", "Newsletter"}, {pictured}},
        {ContentProcedure::kImagesByRecommended, {"Masthead", "Cover", "Menu"}, {}},
        {ContentProcedure::kPageAltByGroup, {2, "Front", "Newsletter"}, {alternative}},
        {ContentProcedure::kPageAltByGroup, {1, "Front", "Newsletter"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ImageRows rows(&db);
        EXPECT_EQ(rows.SelectWithParams(c.call, c.params), !c.ids.empty());
        std::vector<int32_t> ids;
        // Reads id before each step, as the select already stands on the first row. After a select
        // without rows AtEnd is true from the start and the body does not run.
        for (; !rows.AtEnd(); rows.Next()) {
            ids.push_back(rows.id);
        }
        EXPECT_EQ(ids, c.ids);
    }
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(RecordsetTest, TableSelectsFindTheirRows) {
    const int32_t book = AddItem(ContentItemType::Book, "book");
    const int32_t group = AddItem(ContentItemType::SectionGroup, "group");
    const int32_t folder = AddItem(ContentItemType::ImageFolder, "folder");
    Link(book, group, 4);
    Link(folder, group, 5); // a parent of another type
    const int32_t image = AddImage("image", "/pics/image.bmp");
    DB_FolderMemberTbl member(&db);
    member.parentId = folder;
    member.childId = image;
    member.position = 6;
    ASSERT_TRUE(member.AddRecord());

    DB_ParentChildTbl link(&db);
    // The group has two parents, and the type asked for picks the book at position 4, not the
    // folder at 5.
    ASSERT_TRUE(link.SelectByChild(group, static_cast<int32_t>(ContentItemType::Book)));
    EXPECT_EQ(link.parentId, book);
    EXPECT_EQ(link.position, 4);
    // Counts the rows of this select, not both of the group's parent links.
    EXPECT_EQ(link.CountRows(), 1);
    EXPECT_FALSE(link.SelectByChild(group, static_cast<int32_t>(ContentItemType::Palette)));

    DB_FolderMemberTbl members(&db);
    ASSERT_TRUE(members.SelectByChild(image));
    EXPECT_EQ(members.parentId, folder);
    EXPECT_EQ(members.position, 6);

    DB_LocationTbl location(&db);
    ASSERT_TRUE(location.SelectByPath(FileName("/pics/image.bmp"), 1));
    DB_LocItemLinkTbl at(&db);
    ASSERT_TRUE(at.SelectByLocation(location.LocationId()));
    EXPECT_EQ(at.itemId, image);
    EXPECT_EQ(at.locationId, location.LocationId());
    ASSERT_TRUE(at.DeleteRecord());
    EXPECT_FALSE(at.SelectByLocation(location.LocationId()));
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(RecordsetTest, ErrorsAreShownOnceWithTheDriversText) {
    ImageRows rows(&db);
    // A refused statement gives one message and leaves the record set inactive, whereas a select
    // that merely finds no row stays active and shows nothing.
    EXPECT_FALSE(rows.SelectWithParams("{Call NoSuchProcedure(?)}", {1}));
    EXPECT_EQ(rows.GetStatusCode(), DB_StatusDatabaseError);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].kind, UT_MessageKind::Error);
    EXPECT_TRUE(app.boxes[0].text.starts_with("ODBC error : ")) << app.boxes[0].text;
    EXPECT_FALSE(rows.IsActive());

    app.boxes.clear();
    EXPECT_FALSE(rows.Select("SELECT NoColumn FROM Item"));
    ASSERT_EQ(app.boxes.size(), 1u);
    std::string lower = app.boxes[0].text;
    // PostgreSQL folds unquoted names to lower case in its messages and SQLite keeps them as
    // written, so the text is lowered before the search.
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    EXPECT_NE(lower.find("nocolumn"), std::string::npos) << app.boxes[0].text;

    // A record set on a connection that is not open fails its select with the message.
    app.boxes.clear();
    OdbcConnection closed;
    DB_ItemTbl item(&closed);
    EXPECT_FALSE(item.SelectById(1));
    // A closed connection has its own status, distinct from an error the database reports, though
    // the select shows a message in both cases.
    EXPECT_EQ(item.GetStatusCode(), DB_StatusNotOpen);
    EXPECT_EQ(app.boxes.size(), 1u);
    EXPECT_FALSE(item.IsOpen());
    EXPECT_FALSE(item.AddRecord());
    EXPECT_EQ(item.GetStatusCode(), DB_StatusNotOpen);
}

// A table operation answers true only when it ended with a clear status, and a later one that
// gets through clears what an earlier one left.
TEST_P(RecordsetTest, TableOperationsAnswerByHowTheyEnded) {
    const int32_t id = AddItem(ContentItemType::Book, "kept");
    DB_ItemTbl item(&db);
    ASSERT_TRUE(item.SelectById(id));
    EXPECT_EQ(item.GetStatusCode(), DB_StatusOk);

    // The database refuses the statement: its error is shown once.
    db.SetStatementFault([](std::string_view sql) { return sql.starts_with("UPDATE"); });
    item.name = "renamed";
    EXPECT_FALSE(item.UpdateRecord());
    db.SetStatementFault({});
    EXPECT_EQ(item.GetStatusCode(), DB_StatusDatabaseError);
    EXPECT_EQ(app.boxes.size(), 1u);
    app.boxes.clear();
    // The same record tries again with the values it kept, and its status returns to DB_StatusOk.
    EXPECT_TRUE(item.UpdateRecord());
    EXPECT_EQ(item.GetStatusCode(), DB_StatusOk);

    // A link without a parent is refused before anything is written.
    DB_PageAltRec alternative(&db);
    alternative.Item().name = "orphan";
    log.clear();
    // The empty log shows that the parent is checked before the Item row is written, so there is
    // nothing to take back.
    EXPECT_FALSE(alternative.AddRecord());
    EXPECT_EQ(alternative.GetStatusCode(), DB_StatusRefused);
    EXPECT_TRUE(log.empty());

    // A child's failed add takes back the Item row it wrote and says why.
    alternative.Link().parentId = id;
    db.SetStatementFault(
        [](std::string_view sql) { return sql.starts_with("INSERT INTO ParentChildLink"); });
    // The Item row goes in before the link fails. The count of 1 below is the book alone, so that
    // row was removed again.
    EXPECT_FALSE(alternative.AddRecord());
    db.SetStatementFault({});
    EXPECT_EQ(alternative.GetStatusCode(), DB_StatusDatabaseError);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item"), 1);
    app.boxes.clear();
    // After the failed attempt the same record can still be added, without being filled anew.
    EXPECT_TRUE(alternative.AddRecord());
    EXPECT_EQ(alternative.GetStatusCode(), DB_StatusOk);
    EXPECT_TRUE(app.boxes.empty());
}

// GoogleTest runs a TEST_P only for the parameters its suite is instantiated with; here the
// parameter is the back end, which GetParam gives to the tests that differ by it.
QM_ODBC_BACK_ENDS(RecordsetTest);

} // namespace
