#include "BasicTesting/TempFolder.h"
#include "ContentTesting.h"
#include "Utility/UT_Files.h"
#include "db/DB_BookRec.h"
#include "db/DB_ImageRec.h"
#include "db/DB_ItemChildRec.h"
#include "db/DB_ItemRec.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

// A book as the sample content makes them, built through the records' own adds:
//
//   book "Newsletter" (/books/news.qmb)
//     group "Front" (position 1)
//       section "Cover"
//         section child "Cover A": alternatives "A1" "A2" "A3"
//         section child "Cover B": alternatives "B1" "B2" "B3"
//         flow folder "Masthead": images "own" and "shared"
//         alternative "C1"
//     group "Back" (position 1)
//       section "Back Cover"
//     alternative "Wide"
//     palette "Warm"
//   image folder "Library": image "shared"
//
// Every item has a thumbnail file, also those whose kinds have none, so that a delete that
// touches a file it should not shows.
class CascadeTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        SetThumbnailBaseDir(thumbs.Folder("thumbs"));
    }

    template <class Kind>
    int32_t Add(int32_t parent, const std::string& name, int32_t position = 0) {
        return Named(name, AddChild<Kind>(parent, name, position));
    }
    int32_t AddBook(const std::string& name, const std::string& path) {
        DB_BookRec book(&db);
        book.Item().name = name;
        book.FilePath() = FileName(path);
        EXPECT_TRUE(book.AddRecord()) << name;
        return Named(name, book.GetItemId());
    }
    int32_t AddImageTo(int32_t folder, const std::string& name) {
        DB_ImageRec image(&db);
        image.Item().name = name;
        image.FilePath() = FileName("/pics/" + name + ".png");
        EXPECT_TRUE(image.AddRecord()) << name;
        File(folder, image.GetItemId());
        return Named(name, image.GetItemId());
    }
    void File(int32_t folder, int32_t image) {
        DB_FolderMemberTbl member(&db);
        member.parentId = folder;
        member.childId = image;
        EXPECT_TRUE(member.AddRecord());
    }
    int32_t Named(const std::string& name, int32_t id) {
        ids[name] = id;
        FileName thumbnail;
        ThumbnailPath(id, thumbnail);
        std::ofstream(thumbnail.FullPath()) << "bmp";
        return id;
    }

    // In one transaction of the test's own (which the records' writes join): quicker on a
    // file that syncs each commit.
    // `withBack`: the second page set too.
    void MakeNewsletter(bool withBack = true) {
        ASSERT_TRUE(db.Begin().Ok());
        BuildNewsletter(withBack);
        ASSERT_TRUE(db.Commit().Ok());
    }
    void BuildNewsletter(bool withBack) {
        const int32_t book = AddBook("Newsletter", "/books/news.qmb");
        const int32_t front = Add<DB_SecGroupRec>(book, "Front", 1);
        const int32_t cover = Add<DB_SectionRec>(front, "Cover");
        for (const char* child : {"A", "B"}) {
            const int32_t id = Add<DB_SectionChildRec>(cover, std::string("Cover ") + child);
            for (int page = 1; page <= 3; ++page) {
                Add<DB_PageAltRec>(id, child + std::to_string(page), page);
            }
        }
        const int32_t flow = Add<DB_FlowFolderRec>(cover, "Masthead");
        AddImageTo(flow, "own");
        const int32_t shared = AddImageTo(flow, "shared");
        Add<DB_PageAltRec>(cover, "C1", 1);
        if (withBack) {
            const int32_t back = Add<DB_SecGroupRec>(book, "Back", 1);
            Add<DB_SectionRec>(back, "Back Cover");
        }
        Add<DB_PageAltRec>(book, "Wide");
        Add<DB_PaletteRec>(book, "Warm");
        DB_ImageFolderRec library(&db);
        library.Item().name = "Library";
        ASSERT_TRUE(library.AddRecord());
        File(Named("Library", library.GetItemId()), shared);
    }

    // The names of the items there are.
    std::set<std::string> Items() {
        std::set<std::string> names;
        OdbcRows rows;
        EXPECT_TRUE(db.Query("SELECT Name FROM Item", {}, rows).Ok());
        for (; !rows.IsEnd(); rows.MoveNext()) {
            names.insert(rows.Field(0).AsText());
        }
        return names;
    }
    // The names of the items whose thumbnail file is there.
    std::set<std::string> Thumbnails() {
        std::set<std::string> names;
        for (const auto& [name, id] : ids) {
            FileName thumbnail;
            ThumbnailPath(id, thumbnail);
            if (FileExists(thumbnail.FullPath())) {
                names.insert(name);
            }
        }
        return names;
    }
    // Every row of every table, as text.
    std::string Rows() {
        std::string text;
        for (const char* table : {"Item", "ParentChildLink", "Location", "ItemLocationLink",
                                  "FolderMemberLink", "Book", "Image"}) {
            OdbcRows rows;
            EXPECT_TRUE(
                db.Query(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2", {}, rows).Ok());
            text += table;
            for (size_t r = 0; r < rows.RowCount(); ++r) {
                text += "\n";
                for (const OdbcValue& value : rows.RowAt(r)) {
                    text += value.AsText() + "|";
                }
            }
            text += "\n";
        }
        return text;
    }
    // Link rows whose ends are gone, and Location rows no item lies at.
    int64_t Dangling() {
        OdbcRows rows;
        EXPECT_TRUE(
            db.Query("SELECT (SELECT COUNT(*) FROM ItemLocationLink WHERE LocationId NOT IN "
                     "(SELECT LocationId FROM Location) OR ItemId NOT IN (SELECT ItemId FROM "
                     "Item)) + (SELECT COUNT(*) FROM Location WHERE LocationId NOT IN (SELECT "
                     "LocationId FROM ItemLocationLink))",
                     {}, rows)
                .Ok());
        return rows.Field(0).AsInteger();
    }

    // Selects the newsletter, the way the design browser finds it.
    void SelectNewsletter(DB_BookRec& book) { ASSERT_TRUE(book.SelectByName("Newsletter")); }

    test_support::TempFolder thumbs{"qm-cascade"};
    std::map<std::string, int32_t> ids;
};

std::set<std::string> Without(std::set<std::string> all, const std::set<std::string>& gone) {
    for (const std::string& name : gone) {
        EXPECT_EQ(all.erase(name), 1u) << name;
    }
    return all;
}

TEST_P(CascadeTest, ADeleteRemovesExactlyItsSubtreeAndItsThumbnails) {
    const std::set<std::string> alternatives{"A1", "A2", "A3", "B1", "B2", "B3", "C1"};
    std::set<std::string> group{"Front", "Cover", "Cover A", "Cover B", "Masthead", "own"};
    group.insert(alternatives.begin(), alternatives.end());
    std::set<std::string> book = group;
    book.insert({"Newsletter", "Back", "Back Cover", "Wide", "Warm"});
    const auto without = [](std::set<std::string> names, const std::set<std::string>& drop) {
        for (const std::string& name : drop) {
            names.erase(name);
        }
        return names;
    };
    const std::set<std::string> noThumbnails{"Cover", "Cover A", "Cover B", "Masthead",
                                             "Back Cover"};

    const struct {
        const char* name;
        std::function<bool()> remove;
        std::set<std::string> gone;
    } cases[] = {
        {"page set",
         [this] {
             DB_SecGroupRec groups(&db);
             EXPECT_TRUE(groups.SelectByBookName("Newsletter"));
             EXPECT_EQ(groups.GetItemId(), ids["Front"]);
             return groups.DeleteRecord();
         },
         group},
        {"section child",
         [this] {
             DB_SectionChildRec children(&db);
             EXPECT_TRUE(children.SelectByParent(ids["Cover"]));
             return children.DeleteRecord();
         },
         {"Cover A", "A1", "A2", "A3"}},
        {"palette",
         [this] {
             DB_PaletteRec palettes(&db);
             EXPECT_TRUE(palettes.SelectByBookName("Newsletter"));
             return palettes.DeleteRecord();
         },
         {"Warm"}},
        {"book",
         [this] {
             DB_BookRec books(&db);
             SelectNewsletter(books);
             return books.DeleteRecord();
         },
         book},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ids.clear();
        ASSERT_TRUE(db.Execute("DELETE FROM Item", {}).Ok());
        ASSERT_TRUE(db.Execute("DELETE FROM Location", {}).Ok());
        MakeNewsletter();
        const std::set<std::string> items = Items();
        const std::set<std::string> thumbnails = Thumbnails();
        ASSERT_EQ(items.size(), 20u);
        ASSERT_EQ(thumbnails, items);

        EXPECT_TRUE(c.remove());
        EXPECT_EQ(Items(), Without(items, c.gone));
        // Kinds without thumbnails leave the file at their id alone.
        EXPECT_EQ(Thumbnails(), Without(thumbnails, without(c.gone, noThumbnails)));
        EXPECT_EQ(Dangling(), 0);
        EXPECT_TRUE(app.boxes.empty());
    }
}

TEST_P(CascadeTest, AFailureAnywhereInABookDeleteChangesNothing) {
    MakeNewsletter(false);
    const std::string rows = Rows();
    const std::set<std::string> thumbnails = Thumbnails();
    // Fails the n-th statement of the delete, for every n until the delete gets through.
    int failures = 0;
    for (int n = 1; n < 500; ++n) {
        DB_BookRec book(&db);
        SelectNewsletter(book);
        int seen = 0;
        db.SetStatementFault([&](std::string_view) { return ++seen == n; });
        const bool deleted = book.DeleteRecord();
        db.SetStatementFault({});
        if (deleted) {
            EXPECT_EQ(seen, n - 1) << "a statement failed and the delete answered true";
            EXPECT_EQ(book.GetStatusCode(), DB_StatusOk);
            break;
        }
        SCOPED_TRACE(n);
        ++failures;
        // Whichever step of the cascade failed, the book's record says why.
        EXPECT_EQ(book.GetStatusCode(), DB_StatusDatabaseError);
        ASSERT_EQ(Rows(), rows);
        ASSERT_EQ(Thumbnails(), thumbnails);
        EXPECT_FALSE(db.InTransaction());
        ASSERT_EQ(app.boxes.size(), 1u);
        app.boxes.clear();
    }
    // Every select and delete of the cascade was failed once.
    EXPECT_GT(failures, 40) << failures;
    EXPECT_EQ(Items(), (std::set<std::string>{"shared", "Library"}));
    EXPECT_EQ(Thumbnails(), (std::set<std::string>{"shared", "Library", "Cover", "Cover A",
                                                   "Cover B", "Masthead"}));
}

TEST_P(CascadeTest, BooksSharingALocationKeepItUntilTheLast) {
    AddBook("First", "/books/shared.qmb");
    const int32_t second = AddBook("Second", "/books/shared.qmb");
    OdbcRows rows;
    ASSERT_TRUE(db.Query("SELECT COUNT(*) FROM Location", {}, rows).Ok());
    ASSERT_EQ(rows.Field(0).AsInteger(), 1);

    DB_BookRec book(&db);
    ASSERT_TRUE(book.SelectByName("First"));
    ASSERT_TRUE(book.DeleteRecord());
    EXPECT_EQ(Dangling(), 0);
    ASSERT_TRUE(book.SelectByName("Second"));
    EXPECT_EQ(book.GetItemId(), second);
    EXPECT_EQ(book.FilePath().PlainPath(), "/books/shared.qmb");

    ASSERT_TRUE(book.DeleteRecord());
    ASSERT_TRUE(db.Query("SELECT (SELECT COUNT(*) FROM Location) + (SELECT COUNT(*) FROM "
                         "ItemLocationLink) + (SELECT COUNT(*) FROM Item)",
                         {}, rows)
                    .Ok());
    EXPECT_EQ(rows.Field(0).AsInteger(), 0);
    EXPECT_EQ(Thumbnails(), std::set<std::string>{});
}

TEST_P(CascadeTest, FolderAndImageDeletesAnswerWhatTheyDid) {
    MakeNewsletter();
    const std::string rows = Rows();

    // The library's delete, failed at its last statement: nothing goes.
    DB_ImageFolderRec folders(&db);
    ASSERT_TRUE(folders.SelectAll());
    ASSERT_EQ(folders.GetItemId(), ids["Library"]);
    db.SetStatementFault([](std::string_view sql) { return sql.starts_with("DELETE FROM Item"); });
    EXPECT_FALSE(folders.DeleteRecord());
    db.SetStatementFault({});
    EXPECT_EQ(Rows(), rows);
    app.boxes.clear();

    // The folder goes; its image stays while the flow folder holds it.
    EXPECT_TRUE(folders.DeleteRecord());
    EXPECT_FALSE(Items().contains("Library"));
    EXPECT_TRUE(Items().contains("shared"));
    EXPECT_TRUE(Thumbnails().contains("Library")) << "a folder's kind has no thumbnail file";

    // An image delete takes its rows, its unused location and its thumbnail.
    DB_ImageRec images(&db);
    ASSERT_TRUE(images.SelectByFolder(ids["Masthead"]));
    ASSERT_EQ(images.GetItemId(), ids["own"]);
    EXPECT_TRUE(images.DeleteRecord());
    EXPECT_FALSE(Items().contains("own"));
    EXPECT_FALSE(Thumbnails().contains("own"));
    EXPECT_EQ(Dangling(), 0);
    EXPECT_FALSE(images.DeleteRecord()) << "the image is gone already";
    EXPECT_EQ(images.GetStatusCode(), DB_StatusNoRow);

    // A plain item record deletes nothing.
    DB_ImageFolderRec none(&db);
    EXPECT_FALSE(none.SelectAll());
    EXPECT_TRUE(app.boxes.empty());
}

QM_ODBC_BACK_ENDS(CascadeTest);

} // namespace
