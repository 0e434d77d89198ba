/*
 * Exercises the book, image and item-child records against a fresh content database on each back
 * end, checking both what they return and what they send. Rows go in through the records and the
 * fixture's helpers, come back through the records' selects, and are compared with plain queries
 * where the stored column itself matters. A record stands on one row of its last select, so
 * reading, moving on and updating all depend on the select before them. Tests of refused calls
 * clear the statement log just before the call and expect it to be still empty after it. Each test
 * ends by checking that no message box was shown.
 */
#include "ContentTesting.h"
#include "db/DB_BookRec.h"
#include "db/DB_ImageRec.h"
#include "db/DB_ItemChildRec.h"
#include "db/DB_ItemRec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ContentRecordsTest : public ContentTest {
protected:
    // Gives -1 when the query has no row, a value no COUNT can have, so a missing row can't pass
    // for a zero. A failed query is recorded as a test failure, but the test goes on.
    int64_t Scalar(const std::string& sql, const OdbcParams& params = {}) {
        OdbcRows rows;
        EXPECT_TRUE(db.Query(sql, params, rows).Ok()) << sql;
        return rows.IsEnd() ? -1 : rows.Field(0).AsInteger();
    }
    // Sizes are given in thousandths of a millimetre: the width of 210000 is stored as 210.0 in
    // PageWidthInMM.
    int32_t AddBook(const std::string& name, const std::string& path) {
        DB_BookRec book(&db);
        book.Item().name = name;
        book.FilePath() = FileName(path);
        book.Book().guid = "guid-" + name;
        book.Book().memoryRequired = 32;
        book.Book().width = 210000;
        book.Book().height = 297000;
        book.Book().pageSizeFamily = 2;
        book.Book().releaseStatus = 1;
        EXPECT_TRUE(book.AddRecord());
        return book.GetItemId();
    }
    // Walks from the row the record stands on, not from the first, and leaves the record at its
    // end. Select again before using its row.
    template <class Kind>
    std::vector<std::string> Names(Kind& kind) {
        std::vector<std::string> names;
        for (; !kind.AtEnd(); kind.Next()) {
            std::string name;
            kind.GetName(name);
            names.push_back(name);
        }
        return names;
    }
};

TEST_P(ContentRecordsTest, BookUpdateWritesBackTheBookColumnsItRead) {
    AddBook("Menu", "/books/menu.qmb");
    DB_BookRec book(&db);
    // AddBook has filled the log, so it is cleared to show that the select by an empty name sends
    // no statement at all.
    log.clear();
    EXPECT_FALSE(book.SelectByName(""));
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(book.SelectByName("Menu"));
    EXPECT_EQ(book.FilePath().PlainPath(), "/books/menu.qmb");
    // Just an Item column changes here, yet the update writes the Book row as well. A Book column
    // that the select failed to read would come back below with a default value in place of the
    // one AddBook stored.
    book.Item().description = "Lunch menu";
    ASSERT_TRUE(book.UpdateRecord());

    OdbcRows rows;
    // Asks the tables directly, so that a mistake made alike in the record's reading and writing
    // can't hide itself.
    ASSERT_TRUE(db.Query("SELECT GUID, MemoryRequired, PageWidthInMM, PageHeightInMM, "
                         "PageSizeFamily, ReleaseStatus, Description FROM Book JOIN Item ON "
                         "Item.ItemId = Book.ItemId",
                         {}, rows)
                    .Ok());
    ASSERT_EQ(rows.RowCount(), 1u);
    EXPECT_EQ(rows.Field(0).AsText(), "guid-Menu");
    EXPECT_EQ(rows.Field(1).AsInteger(), 32);
    EXPECT_EQ(rows.Field(2).AsDouble(), 210.0);
    EXPECT_EQ(rows.Field(3).AsDouble(), 297.0);
    EXPECT_EQ(rows.Field(4).AsInteger(), 2);
    EXPECT_EQ(rows.Field(5).AsInteger(), 1);
    EXPECT_EQ(rows.Field(6).AsText(), "Lunch menu");
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(ContentRecordsTest, BookMovesOnlyToAFileNoOtherLocationHas) {
    AddBook("Menu", "/books/menu.qmb");
    AddBook("Flyer", "/books/flyer.qmb");
    const struct {
        const char* path;
        bool moved;
    } cases[] = {
        {"/books/flyer.qmb", false}, // the flyer's location: refused, nothing changes
        {"/books/Menu.qmb", true},   // differs in case only: another file here
        {"/books/menu-2.qmb", true},
    };
    // The cases build on each other: the refused move leaves the book at menu.qmb, the second
    // takes it to Menu.qmb, and the third starts from there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DB_BookRec book(&db);
        ASSERT_TRUE(book.SelectByName("Menu"));
        const std::string was = book.FilePath().PlainPath();
        book.FilePath() = FileName(c.path);
        book.Item().description = c.path;
        EXPECT_EQ(book.UpdateRecord(), c.moved);
        // Selects again so that the path and description compared are those in the database, not
        // the ones just assigned to the record.
        ASSERT_TRUE(book.SelectByName("Menu"));
        EXPECT_EQ(book.FilePath().PlainPath(), c.moved ? c.path : was);
        std::string description;
        book.GetDescription(description);
        EXPECT_EQ(description == c.path, c.moved) << "the item changes with its move or not";
    }
    // Two successful moves still leave one location for each book, so no row of an earlier path
    // stays behind.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Location"), 2);
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(ContentRecordsTest, ImagesKeepTheirCropDataAndShareTheirFile) {
    const int32_t folder = AddItem(ContentItemType::ImageFolder, "folder");
    ImageLink link;
    link.SetTarget(RectangleShape(RealPoint(10000, 20000), RealPoint(40000, 60000)));
    // A quarter turn in radians, about 1.570796327. The database column holds degrees, so the
    // angle is converted on its way in and out, and the check below allows for rounding.
    link.rotation = 90 * 0.017453292522222223;
    link.xScale = 0.5f;
    link.firstOption = 1;
    for (const char* name : {"cropped", "plain"}) {
        DB_ImageRec image(&db);
        image.Item().name = name;
        image.FilePath() = FileName("/pics/sheet.png");
        image.Width() = 25000;
        image.WidthInPixels() = 300;
        // Compares the text, since == on two char pointers would compare addresses. The image left
        // without a link is the one the BCrop = 0 queries find.
        if (name == std::string("cropped")) {
            image.SetImageLink(link);
        }
        ASSERT_TRUE(image.AddRecord());
        DB_FolderMemberTbl member(&db);
        member.parentId = folder;
        member.childId = image.GetItemId();
        // Positions follow the item ids, so the cropped image, added first, is the first row of
        // the folder select below.
        member.position = image.GetItemId();
        ASSERT_TRUE(member.AddRecord());
    }
    // Both images name the same path: one Location row, with a link row for each image.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Location"), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ItemLocationLink"), 2);
    EXPECT_EQ(Scalar("SELECT Width FROM Image WHERE BCrop = 0"), 25);

    DB_ImageRec images(&db);
    ASSERT_TRUE(images.SelectByFolder(folder));
    EXPECT_EQ(images.GetCount(), 2);
    ImageLink read;
    ASSERT_TRUE(images.GetImageLink(read));
    EXPECT_EQ(read.Target().Rect().min, RealPoint(10000, 20000));
    EXPECT_EQ(read.Target().Rect().max, RealPoint(40000, 60000));
    EXPECT_NEAR(read.rotation, 1.570796327, 1e-9);
    EXPECT_EQ(read.xScale, 0.5f);
    EXPECT_EQ(read.firstOption, 1);
    EXPECT_EQ(images.Width(), 25000.0);
    EXPECT_EQ(images.WidthInPixels(), 300);
    EXPECT_EQ(images.FilePath().PlainPath(), "/pics/sheet.png");
    // Moves on to the plain image, which has no crop data to give; the size change below is made
    // to this row.
    ASSERT_TRUE(images.Next());
    EXPECT_FALSE(images.GetImageLink(read));

    // Changing the plain one's size writes its Image row back, its crop columns untouched.
    images.Height() = 12000;
    // The height of 12000 set on the record is stored as 12 millimetres.
    ASSERT_TRUE(images.UpdateRecord());
    EXPECT_EQ(Scalar("SELECT Height FROM Image WHERE BCrop = 0"), 12);

    log.clear();
    // An empty first or last argument is refused without a statement being sent.
    EXPECT_FALSE(images.SelectRecommended("Newsletter", "Cover", ""));
    EXPECT_FALSE(images.SelectRecommended("", "Cover", "Masthead"));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(images.SelectAll());
    EXPECT_EQ(images.GetCount(), 2);
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(ContentRecordsTest, ItemChildSelects) {
    const int32_t book = AddBook("Newsletter", "/books/news.qmb");
    const int32_t front = AddChild<DB_SecGroupRec>(book, "Front", 1);
    AddChild<DB_SecGroupRec>(book, "_Alt Front", 1);
    AddChild<DB_SecGroupRec>(book, "_ALTERNATE", 1); // the prefix in any case
    AddChild<DB_SecGroupRec>(book, "Salt", 1);       // not an "_Alt" layout, whatever LIKE thinks
    AddChild<DB_SecGroupRec>(book, "XAlt Back", 1);  // nor is this: '_' is no wildcard here
    AddChild<DB_SecGroupRec>(book, "Later", 2);
    const int32_t cover = AddChild<DB_SectionRec>(front, "Cover");
    const int32_t child = AddChild<DB_SectionChildRec>(cover, "Cover A", 2);
    // Page alternatives are hung at three levels, on a section, on a section's child and on the
    // book, each named after its place, so the selects below show which level they search.
    AddChild<DB_PageAltRec>(cover, "On the section", 2);
    AddChild<DB_PageAltRec>(child, "On the child", 2);
    AddChild<DB_PageAltRec>(book, "On the book");
    AddChild<DB_PaletteRec>(book, "Warm");
    // The apostrophe would end a quoted SQL string early if the name were pasted into the
    // statement as it is.
    const int32_t type = AddItem(ContentItemType::Attribute, "O'Brien's Type");
    AddChild<DB_AttrValueRec>(type, "Poster");
    AddChild<DB_AttrValueRec>(type, "Brochure");

    // No parent: nothing is added.
    log.clear();
    // The link's parentId is left unset, which is what makes AddRecord refuse.
    DB_PaletteRec orphan(&db);
    orphan.Item().name = "orphan";
    EXPECT_FALSE(orphan.AddRecord());
    EXPECT_TRUE(log.empty());

    DB_SecGroupRec groups(&db);
    EXPECT_FALSE(groups.SelectByBookName(""));
    EXPECT_TRUE(log.empty());
    groups.SelectByBookName("Newsletter");
    // "Later" is missing because of its position, 2 where the others have 1; the two names that
    // begin with "_Alt" in some case are left out for their prefix.
    EXPECT_EQ(Names(groups), (std::vector<std::string>{"Front", "Salt", "XAlt Back"}));

    // One record serves all the selects below, and its section name carries over from one to the
    // next, so their order matters: "Cover", then empty, then "Cover" again, which the last select
    // leaves as it was.
    DB_PageAltRec alternatives(&db);
    EXPECT_FALSE(alternatives.SelectByGroup("Newsletter", "", 2));
    alternatives.SelectByGroup("Newsletter", "Front", 2);
    EXPECT_EQ(Names(alternatives), std::vector<std::string>{"On the child"})
        << "the alternatives of the section's second page";
    EXPECT_EQ(alternatives.GetSectionName(), "Cover");
    // The section's child was added at position 2, so asking for 1 finds nothing.
    EXPECT_FALSE(alternatives.SelectByGroup("Newsletter", "Front", 1));
    alternatives.SelectBySectionName("Cover");
    EXPECT_EQ(alternatives.Position(), 2);
    EXPECT_EQ(alternatives.GetSectionName(), "")
        << "it hangs on the section itself: none found, and the group select emptied the name";
    alternatives.SelectByParent(child);
    EXPECT_EQ(alternatives.GetSectionName(), "Cover");
    alternatives.SelectByBookName("Newsletter");
    EXPECT_EQ(alternatives.GetSectionName(), "Cover") << "none found: the previous name";
    EXPECT_EQ(Names(alternatives), std::vector<std::string>{"On the book"});

    DB_PaletteRec palettes(&db);
    palettes.SelectByParent(book);
    EXPECT_EQ(Names(palettes), std::vector<std::string>{"Warm"});

    DB_AttrValueRec values(&db);
    values.SelectByAttributeName("O'Brien's Type");
    // Comes back in name order, the reverse of the order in which the values were added.
    EXPECT_EQ(Names(values), (std::vector<std::string>{"Brochure", "Poster"}));

    // Plain items of a type, and a rename through the child record.
    DB_ImageFolderRec folders(&db);
    // No image folder has been added in this test, and a select that finds nothing returns false.
    EXPECT_FALSE(folders.SelectAll());
    DB_ItemChildRec& rename = palettes;
    // Names ran this record to its end, so it needs a row again before the rename through its base
    // class.
    ASSERT_TRUE(palettes.SelectByBookName("Newsletter"));
    rename.Item().name = "Cool";
    ASSERT_TRUE(rename.UpdateRecord());
    ASSERT_TRUE(palettes.SelectAll());
    EXPECT_EQ(Names(palettes), std::vector<std::string>{"Cool"});
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(ContentRecordsTest, AReaderDeletesNothingAndSendsNoWrite) {
    const int32_t book = AddBook("Menu", "/books/menu.qmb");
    AddChild<DB_PaletteRec>(book, "Warm");
    OdbcConnection reader;
    OpenAnother(reader, OdbcAccess::ReadOnly);
    ASSERT_TRUE(PrepareContentConnection(reader).Ok());
    std::vector<std::string> readerLog;
    // The fixture's log belongs to its own connection, so the reader gets one to itself.
    reader.SetStatementLog([&](std::string_view sql) { readerLog.emplace_back(sql); });

    DB_BookRec books(&reader);
    ASSERT_TRUE(books.SelectByName("Menu"));
    DB_PaletteRec palettes(&reader);
    ASSERT_TRUE(palettes.SelectByParent(book));
    // Both records stand on a row by now, so the refusals below come from the read-only connection
    // and not from an empty selection.
    readerLog.clear();
    EXPECT_FALSE(books.DeleteRecord());
    EXPECT_FALSE(palettes.DeleteRecord());
    EXPECT_FALSE(books.UpdateRecord());
    EXPECT_TRUE(readerLog.empty());
    // A refused delete or update must not leave a transaction open on the reader.
    EXPECT_FALSE(reader.InTransaction());
    // Counted over the fixture's writable connection: the book and its palette are both still
    // there.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item"), 2);
    EXPECT_TRUE(app.boxes.empty());
}

QM_ODBC_BACK_ENDS(ContentRecordsTest);

} // namespace
