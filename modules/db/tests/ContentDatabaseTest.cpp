/*
 * Drives the process-wide content connection through its opens and closes and checks what each
 * leaves behind: the reference count, the access, the thumbnail folder and the message boxes. The
 * location or connection string is set before an open, and each open is balanced by a close, by
 * the end of a ContentDatabaseRef's scope or by a reset. An open left over would turn the next one
 * into a mere second reference.
 */
#include "ContentTesting.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "Odbc/OdbcDrivers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class SharedConnectionTest : public ContentTest {};

TEST_P(SharedConnectionTest, OpenCountKeepsOneConnection) {
    SetQuillmarkConnectionString(database->ReaderConnectionString());
    OpenContentDatabase(true, "", "");
    OdbcConnection* shared = GetContentDatabase();
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(shared->IsOpen());
    EXPECT_TRUE(shared->IsReadOnly());
    EXPECT_TRUE(app.boxes.empty());

    // A second reference ignores its arguments.
    OpenContentDatabase(false, "Elsewhere", "/thumbs");
    // The count goes from 1 to 2, yet access and thumbnail folder stay those of the first open:
    // read-only and "".
    EXPECT_EQ(ContentDatabaseOpenCount(), 2);
    EXPECT_EQ(GetContentDatabase(), shared);
    EXPECT_TRUE(shared->IsReadOnly());
    EXPECT_EQ(ThumbnailBaseDir(), "");

    // The shared connection knows the content procedures and reads the tables.
    AddItem(ContentItemType::Image, "seen");
    DB_ItemTbl item; // on the shared connection
    // The select loads the row's key and values, so the update below has a real row to name and
    // fails only because the connection is read-only.
    ASSERT_TRUE(item.SelectWhere({"Name = ?", {"seen"}}));
    item.name = "written";
    EXPECT_FALSE(item.UpdateRecord());

    // Takes the count from 2 to 1, which must keep the same connection; the next close reaches 0
    // and drops it.
    CloseContentDatabase();
    EXPECT_EQ(GetContentDatabase(), shared);
    CloseContentDatabase();
    EXPECT_EQ(GetContentDatabase(), nullptr);
    EXPECT_EQ(ContentDatabaseOpenCount(), 0);
    {
        // With the count back at 0 this is a first open again, so write access and "/thumbs",
        // ignored above, now take effect.
        ContentDatabaseRef reference(false, "", "/thumbs");
        ASSERT_NE(GetContentDatabase(), nullptr);
        EXPECT_FALSE(GetContentDatabase()->IsReadOnly());
        EXPECT_EQ(ThumbnailBaseDir(), "/thumbs");
    }
    EXPECT_EQ(GetContentDatabase(), nullptr);
}

TEST_P(SharedConnectionTest, DatabaseNameOfTheConnection) {
    ContentDatabaseInfo info;
    std::string name;
    // No connection has been set yet, so there is nothing to ask and the answer is false.
    EXPECT_FALSE(info.GetDatabaseName(name));
    info.SetDatabase(&db);
    ASSERT_TRUE(info.GetDatabaseName(name));
    EXPECT_FALSE(name.empty());
}

QM_ODBC_BACK_ENDS(SharedConnectionTest);

TEST(ContentDatabase, FailedOpenCountsAndShowsTheDriversTextOnce) {
    FakeApplication app;
    OpenContentDatabase(true, "NoSuchDataSource", "");
    // A failed open still holds a reference and leaves a connection object that is not open, so
    // callers must test IsOpen as well as null, and must still close.
    EXPECT_EQ(ContentDatabaseOpenCount(), 1);
    ASSERT_NE(GetContentDatabase(), nullptr);
    EXPECT_FALSE(GetContentDatabase()->IsOpen());
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_TRUE(app.boxes[0].text.starts_with("ODBC error : ")) << app.boxes[0].text;
    // The prefix alone would pass the check above; this one demands that some text follows it.
    EXPECT_GT(app.boxes[0].text.size(), std::string("ODBC error : ").size());

    // Record sets on it fail with a message of their own and yield no rows.
    DB_ItemTbl item;
    EXPECT_FALSE(item.SelectById(1));
    EXPECT_EQ(app.boxes.size(), 2u);

    CloseContentDatabase();
    EXPECT_EQ(GetContentDatabase(), nullptr);
    ResetContentDatabase();
}

TEST(ContentDatabase, ConnectionStringStaysOutOfTheMessage) {
    FakeApplication app;
    // The driver path does not exist, so the open fails and a message appears to search for parts
    // of this string.
    SetQuillmarkConnectionString(
        "DRIVER={/nowhere/libnodriver.so};Database=/private/place.db;PWD=hunter2");
    OpenContentDatabase(false, "quillmark", "");
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text.find("hunter2"), std::string::npos) << app.boxes[0].text;
    EXPECT_EQ(app.boxes[0].text.find("/private/place.db"), std::string::npos);
    ResetContentDatabase();
}

TEST(ContentDatabase, NewEmbeddedFileIsMadeWithTheSchema) {
    FakeApplication app;
    test_support::TempFolder tree;
    const std::string file = tree.Path() + "/data/content.db";
    SetQuillmarkLocation(ContentDatabaseLocation::Embedded(file));
    {
        ContentDatabaseRef reference(true);
        ASSERT_NE(GetContentDatabase(), nullptr);
        ASSERT_TRUE(GetContentDatabase()->IsOpen()) << (app.boxes.empty() ? "" : app.boxes[0].text);
        EXPECT_TRUE(GetContentDatabase()->IsReadOnly());
        DB_ItemTbl item;
        // False here means no row; IsOpen then shows that the select itself ran, so the Item table
        // exists even though the open was read-only.
        EXPECT_FALSE(item.Select());
        EXPECT_TRUE(item.IsOpen());
        ContentDatabaseInfo info;
        info.SetDatabase(GetContentDatabase());
        std::string name;
        ASSERT_TRUE(info.GetDatabaseName(name));
        EXPECT_NE(name.find("content"), std::string::npos) << name;
    }
    EXPECT_TRUE(app.boxes.empty());
    // Opened again, the file is kept as it is.
    {
        ContentDatabaseRef reference(false);
        DB_ItemTbl item;
        item.itemType = 3;
        EXPECT_TRUE(item.AddRecord());
    }
    {
        // Finds the row added by the previous open; a file made anew would be empty and Select
        // would answer false.
        ContentDatabaseRef reference(true);
        DB_ItemTbl item;
        EXPECT_TRUE(item.Select());
    }
    EXPECT_TRUE(app.boxes.empty());
    ResetContentDatabase();
}

// On a shared server, people who are not authoring read through a role that may only SELECT.
TEST(ContentDatabase, AReadOnlyOpenOfAServerTakesTheReaderRole) {
    OdbcTestDatabase database(OdbcBackEnd::PostgreSQL);
    QM_CREATE_TEST_DATABASE(database);
    FakeApplication app;
    // Asks the server which role the session runs as, which the connection's own read-only flag
    // could not prove.
    auto currentUser = [] {
        OdbcRows rows;
        EXPECT_TRUE(GetContentDatabase()->Query("SELECT current_user", {}, rows).Ok());
        return rows.IsEnd() ? std::string() : rows.Field(0).AsText();
    };
    SetQuillmarkLocation(ContentDatabaseLocation::Server(*database.ServerSettings()));
    {
        ContentDatabaseRef reference(true);
        ASSERT_TRUE(GetContentDatabase()->IsOpen()) << (app.boxes.empty() ? "" : app.boxes[0].text);
        EXPECT_EQ(currentUser(), PostgresTestServer::kReaderRole);
    }
    {
        // Same settings, only the flag differs. The reading reference has to be gone first, or
        // this open would share its connection and role.
        ContentDatabaseRef reference(false);
        ASSERT_TRUE(GetContentDatabase()->IsOpen());
        EXPECT_EQ(currentUser(), PostgresTestServer::kAuthorRole);
    }
    ResetContentDatabase();
}

} // namespace
