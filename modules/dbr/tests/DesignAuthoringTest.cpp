// An author adds finished books as designs; the design browser of someone who only reads the
// database lists them, and neither a reader nor a bad request writes anything.

#include "dbr/DesignAuthoring.h"

#include "dbr/DesignBrowser.h"

#include "BasicTesting/TempFolder.h"
#include "BrowserTesting/FakeBrowserClient.h"
#include "BrowserTesting/ViewCaptions.h"
#include "FileStorage/FileName.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "Odbc/testing/OdbcBackEndTest.h"
#include "UtilityTesting/FakeApplication.h"
#include "db/ContentSchema.h"
#include "db/ContentTables.h"
#include "db/DB_ItemChildRec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class DesignAuthoringTest : public OdbcBackEndTest {
protected:
    void SetUp() override {
        OdbcBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(CreateContentSchema(db).Ok());
        ASSERT_TRUE(PrepareContentConnection(db).Ok());
        DB_ItemTbl attribute(&db);
        attribute.itemType = static_cast<int32_t>(ContentItemType::Attribute);
        attribute.name = DesignBrowser::kDocumentType;
        ASSERT_TRUE(attribute.AddRecord());
        attributeId = attribute.itemId;
        // Added out of name order: the browser's tabs are in name order.
        for (const char* name : {"Newsletter", "Flyer"}) {
            DB_AttrValueRec value(&db);
            value.Item().name = name;
            value.Link().parentId = attributeId;
            value.Link().position = 1;
            ASSERT_TRUE(value.AddRecord());
        }
        categories = DesignCategories(&db, DesignBrowser::kDocumentType);
        ASSERT_EQ(categories.size(), 2u);
    }

    int64_t ItemRows() {
        OdbcRows rows;
        EXPECT_TRUE(db.Query("SELECT COUNT(*) FROM Item", {}, rows).Ok());
        return rows.Empty() ? -1 : rows.Field(0).AsInteger();
    }

    void TearDown() override {
        reader.Close();
        OdbcBackEndTest::TearDown();
    }

    // A design browser of someone who only reads, on a connection of their own; null when that
    // connection cannot be made.
    std::unique_ptr<DesignBrowser> ReaderBrowser() {
        const OdbcStatus opened =
            reader.OpenConnectionString(database->ReaderConnectionString(), OdbcAccess::ReadOnly);
        EXPECT_TRUE(opened.Ok()) << opened.Text();
        if (!opened.Ok() || !PrepareContentConnection(reader).Ok()) {
            return nullptr;
        }
        auto browser = std::make_unique<DesignBrowser>(
            DesignBrowser::kDocumentType, std::make_unique<FakeBrowserClient>(), 0, &reader);
        browser->ConnectParts();
        return browser;
    }

    // A design whose book file lies below the search root.
    NewDesign Design(const std::string& name, int32_t category) {
        return {name, content.File("root/designs/" + name + ".qmk"), category, 210000, 297000};
    }

    FakeApplication app;
    OdbcConnection reader;
    test_support::TempFolder content{"qm-authoring"};
    const std::string root = content.Folder("root");
    fs_testing::RootsGuard roots{root};
    int32_t attributeId = 0;
    std::vector<DesignCategory> categories;
};

TEST_P(DesignAuthoringTest, AddedDesignsAreListedLastInTheirTabForAReader) {
    EXPECT_EQ(categories[0].name, "Flyer");
    EXPECT_EQ(categories[1].name, "Newsletter");
    const int32_t flyer = categories[0].id;
    for (const char* name : {"Spring sale", "Autumn fair"}) {
        int32_t id = 0;
        EXPECT_EQ(AddDesign(&db, Design(name, flyer), &id), DesignAddResult::Added) << name;
        EXPECT_GT(id, 0);
    }

    // Someone who only reads sees them on their own connection, in the order they were added,
    // and File New would open the file the author added.
    std::unique_ptr<DesignBrowser> made = ReaderBrowser();
    ASSERT_NE(made, nullptr);
    DesignBrowser& browser = *made;
    ThumbnailView& designs = *browser.GetItemList()->GetThumbnailView();
    EXPECT_EQ(Captions(designs), (std::vector<std::string>{"Spring sale", "Autumn fair"}));
    designs.SetCurrent(1);
    FileName path;
    ASSERT_TRUE(browser.GetSelectedPath(path));
    EXPECT_EQ(path.FullPath(), root + "/designs/Autumn fair.qmk");
    browser.GetTabSource()->Select(1);
    EXPECT_TRUE(Captions(designs).empty()) << "nothing was filed under Newsletter";
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(DesignAuthoringTest, ARefreshShowsWhatTheAuthorAddedOnTheSameTab) {
    std::unique_ptr<DesignBrowser> made = ReaderBrowser();
    ASSERT_NE(made, nullptr);
    DesignBrowser& browser = *made;
    BrowserSelection& tabs = *browser.GetTabSource();
    ThumbnailView& designs = *browser.GetItemList()->GetThumbnailView();
    ASSERT_TRUE(tabs.Select(1));
    EXPECT_TRUE(Captions(designs).empty());

    // The author files a design under Newsletter and adds a value that sorts first.
    ASSERT_EQ(AddDesign(&db, Design("Harbour Gazette", categories[1].id)), DesignAddResult::Added);
    DB_AttrValueRec brochure(&db);
    brochure.Item().name = "Brochure";
    brochure.Link().parentId = attributeId;
    brochure.Link().position = 3;
    ASSERT_TRUE(brochure.AddRecord());

    browser.Refresh();
    std::vector<std::string> names;
    for (int32_t i = 0; i < tabs.GetTabCount(); ++i) {
        names.emplace_back();
        EXPECT_TRUE(tabs.GetTabName(i, names.back()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Brochure", "Flyer", "Newsletter"}));
    EXPECT_EQ(tabs.GetCurrent(), 2) << "still on Newsletter";
    EXPECT_EQ(Captions(designs), std::vector<std::string>{"Harbour Gazette"});
    EXPECT_TRUE(app.boxes.empty());
}

TEST_P(DesignAuthoringTest, ABadRequestWritesNothing) {
    ASSERT_EQ(AddDesign(&db, Design("Spring sale", categories[0].id)), DesignAddResult::Added);
    const int64_t before = ItemRows();
    // The file is there, beside the root: climbing out of the root finds it, but no one else
    // would look there.
    (void)content.File("climber.qmk");
    const std::string climber = root + "/../climber.qmk";
    const struct {
        const char* what;
        NewDesign design;
        DesignAddResult result;
    } cases[] = {
        {"no name", Design("", categories[0].id), DesignAddResult::NoName},
        {"spaces only",
         {" \t ", content.File("root/a.qmk"), categories[0].id},
         DesignAddResult::NoName},
        {"a name already given, in another tab too", Design("Spring sale", categories[1].id),
         DesignAddResult::NameTaken},
        {"a file outside the search roots",
         {"Lost", content.File("lost.qmk"), categories[0].id},
         DesignAddResult::OutsideSearchRoots},
        {"a file that climbs out of its root",
         {"Climber", climber, categories[0].id},
         DesignAddResult::OutsideSearchRoots},
        {"a file that is not there",
         {"Ghost", root + "/ghost.qmk", categories[0].id},
         DesignAddResult::OutsideSearchRoots},
        {"the attribute itself as the category", Design("Odd", attributeId),
         DesignAddResult::NoCategory},
        {"no such item", Design("Odd", 99999), DesignAddResult::NoCategory},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(AddDesign(&db, each.design), each.result);
        EXPECT_EQ(ItemRows(), before);
    }
    EXPECT_TRUE(app.boxes.empty());
}

// A name that could not be looked up is not taken as free: nothing is added under it.
TEST_P(DesignAuthoringTest, ANameLookupTheDatabaseRefusedAddsNothing) {
    const int64_t before = ItemRows();
    db.SetStatementFault(
        [](std::string_view sql) { return sql.find("Item.Name = ?") != sql.npos; });
    EXPECT_EQ(AddDesign(&db, Design("Spring sale", categories[0].id)), DesignAddResult::Failed);
    db.SetStatementFault({});
    EXPECT_EQ(ItemRows(), before);
    EXPECT_EQ(app.boxes.size(), 1u) << "the database's error is shown";
}

TEST_P(DesignAuthoringTest, AReaderNeverWrites) {
    const int64_t before = ItemRows();
    // The program's own refusal: a connection that only reads sends no statement.
    OdbcConnection readOnly;
    OpenAnother(readOnly, OdbcAccess::ReadOnly);
    EXPECT_EQ(AddDesign(&readOnly, Design("Spring sale", categories[0].id)),
              DesignAddResult::ReadOnly);
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(ItemRows(), before);
    if (GetParam() != OdbcBackEnd::PostgreSQL) {
        return;
    }
    // The server's refusal: the reader's role may only SELECT, whatever the connection claims.
    OdbcConnection role;
    ASSERT_TRUE(
        role.OpenConnectionString(database->ReaderConnectionString(), OdbcAccess::ReadWrite).Ok());
    ASSERT_TRUE(PrepareContentConnection(role).Ok());
    EXPECT_EQ(AddDesign(&role, Design("Spring sale", categories[0].id)), DesignAddResult::Failed);
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_NE(app.boxes[0].text.find("ODBC error : "), std::string::npos) << app.boxes[0].text;
    EXPECT_NE(app.boxes[0].text.find("permission denied"), std::string::npos) << app.boxes[0].text;
    EXPECT_EQ(ItemRows(), before);
}

QM_ODBC_BACK_ENDS(DesignAuthoringTest);

} // namespace
