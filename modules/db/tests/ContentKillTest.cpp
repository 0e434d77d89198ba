#include "ContentTesting.h"
#include "FileStorageTesting/FileStorageTesting.h"
#include "db/ContentCheck.h"
#include "db/DB_BookRec.h"
#include "db/DB_ItemChildRec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// An author's process killed at any moment while it adds and deletes designs: the database
// stays consistent, and the next start's check mends the thumbnails the kill left behind.
class ContentKillTest : public ContentTest {
protected:
    int64_t Scalar(const std::string& sql) {
        OdbcRows rows;
        const OdbcStatus status = db.Query(sql, {}, rows);
        EXPECT_TRUE(status.Ok()) << sql << ": " << status.Text();
        return rows.Field(0).AsInteger();
    }

    test_support::TempFolder tree;
    const std::string thumbs = tree.Folder("thumbs");
};

// Writes the thumbnail of a row that has committed claiming one, as the program does.
void WriteThumbnail(int32_t id) {
    FileName file;
    ThumbnailPath(id, file);
    std::ofstream(file.FullPath()) << "BM";
}

// Adds an item of a child kind under `parent`, claiming a thumbnail when the kind has one.
template <typename Kind>
int32_t AddChild(OdbcConnection& connection, int32_t parent, int32_t position,
                 const std::string& name) {
    Kind child(&connection);
    child.Link().parentId = parent;
    child.Link().position = position;
    child.Item().name = name;
    child.Item().hasThumbnail = child.HasThumbnails() ? 1 : 0;
    if (!child.AddRecord()) {
        return -1;
    }
    if (child.HasThumbnails()) {
        WriteThumbnail(child.Item().itemId);
    }
    return child.Item().itemId;
}

// One design: a book with a colour scheme, a page set of a section whose child holds two page
// alternatives, and a page alternative of its own; every kind that has thumbnails has one.
bool AddDesign(OdbcConnection& connection, int number) {
    const std::string name = "design " + std::to_string(number);
    DB_BookRec book(&connection);
    book.FilePath() = FileName("/designs/" + std::to_string(number % 3) + ".qmk");
    book.Item().name = name;
    book.Item().hasThumbnail = 1;
    if (!book.AddRecord()) {
        return false;
    }
    const int32_t id = book.Item().itemId;
    WriteThumbnail(id);
    const int32_t group = AddChild<DB_SecGroupRec>(connection, id, 1, name + " pages");
    const int32_t section = AddChild<DB_SectionRec>(connection, group, 0, "Cover");
    const int32_t child = AddChild<DB_SectionChildRec>(connection, section, 0, "Front");
    return group > 0 && section > 0 && child > 0 &&
           AddChild<DB_PageAltRec>(connection, child, 1, "Wide") > 0 &&
           AddChild<DB_PageAltRec>(connection, child, 1, "Tall") > 0 &&
           AddChild<DB_PageAltRec>(connection, id, 2, "Plain") > 0 &&
           AddChild<DB_PaletteRec>(connection, id, 0, "Autumn") > 0;
}

// The oldest design, deleted with everything under it.
bool DeleteOldestDesign(OdbcConnection& connection) {
    DB_BookRec books(&connection);
    return books.SelectAll() && books.DeleteRecord();
}

// The author's process: designs added and the oldest deleted, up to 100 operations, on a
// connection of its own. It never returns.
[[noreturn]] void Author(const std::string& connectionString, const std::string& thumbs,
                         int first) {
    OdbcConnection connection;
    if (!connection.OpenConnectionString(connectionString, OdbcAccess::ReadWrite) ||
        !PrepareContentConnection(connection)) {
        ::_exit(2);
    }
    SetThumbnailBaseDir(thumbs);
    for (int operation = 0; operation < 100; operation += 2) {
        if (!AddDesign(connection, first + operation) || !DeleteOldestDesign(connection)) {
            ::_exit(3);
        }
    }
    ::_exit(0);
}

TEST_P(ContentKillTest, AKilledAuthorLeavesAConsistentDatabase) {
    const char* given = std::getenv("QM_KILL_SEED");
    const uint32_t seed = given != nullptr ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10))
                                           : std::random_device()();
    std::printf("kill seed %u (QM_KILL_SEED repeats it)\n", seed);
    std::mt19937 random(seed);

    // Some designs to delete, and how long an add and a delete take here: kills fall anywhere
    // in the first few operations, however fast this machine is (each operation is a handful of
    // transactions, each a moment for a kill to fall between a commit and its files).
    SetThumbnailBaseDir(thumbs);
    const auto start = std::chrono::steady_clock::now();
    for (int design = 0; design < 3; ++design) {
        ASSERT_TRUE(AddDesign(db, design));
    }
    ASSERT_TRUE(DeleteOldestDesign(db));
    const int64_t cycle = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count() /
                          3;
    const int64_t window = std::clamp<int64_t>(cycle * 3, 20000, 300000);
    db.SetStatementLog({});

    const std::string connectionString = database->AuthorConnectionString();
    constexpr int kRounds = 10;
    int mended = 0;
    int finished = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Author(connectionString, thumbs, 1000 * (round + 1));
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, window)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the author failed before it was killed";
            ++finished;
        }

        const ContentCheckReport report =
            CheckContentDatabase(db, thumbs, ContentCheckMode::Repair);
        ASSERT_TRUE(report.completed) << report.error;
        EXPECT_EQ(report.DanglingRows(), 0) << report.Summary();
        mended += report.Clean() ? 0 : 1;

        // Every link row's ends exist (asked otherwise than the check asks).
        for (const char* links : {"ParentChildLink", "FolderMemberLink"}) {
            EXPECT_EQ(Scalar(std::string("SELECT COUNT(*) FROM ") + links +
                             " L LEFT JOIN Item P ON "
                             "P.ItemId = L.ParentId LEFT JOIN Item C ON C.ItemId = L.ChildId "
                             "WHERE P.ItemId IS NULL OR C.ItemId IS NULL"),
                      0)
                << links;
        }
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ItemLocationLink L LEFT JOIN Item I ON I.ItemId = "
                         "L.ItemId LEFT JOIN Location W ON W.LocationId = L.LocationId WHERE "
                         "I.ItemId IS NULL OR W.LocationId IS NULL"),
                  0);
        // A cascade is whole or not at all: no item of the tree is left without its parent, and
        // no book without its location.
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item WHERE ItemType IN (4, 5, 8, 9, 12) AND NOT "
                         "EXISTS (SELECT 1 FROM ParentChildLink L WHERE L.ChildId = Item.ItemId)"),
                  0);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item WHERE ItemType = 3 AND NOT EXISTS (SELECT 1 "
                         "FROM ItemLocationLink L WHERE L.ItemId = Item.ItemId)"),
                  0);
        // No thumbnail without its row, no claim without its file.
        OdbcRows ids;
        ASSERT_TRUE(db.Query("SELECT ItemId, DBHasThumbnail FROM Item", {}, ids).Ok());
        std::set<int64_t> items;
        for (; !ids.IsEnd(); ids.MoveNext()) {
            items.insert(ids.Field(0).AsInteger());
            if (ids.Field(1).AsInteger() != 0) {
                EXPECT_TRUE(
                    std::filesystem::exists(ThumbnailFile(thumbs, ids.Field(0).AsInteger())))
                    << ids.Field(0).AsInteger();
            }
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(thumbs)) {
            if (entry.is_regular_file()) {
                EXPECT_TRUE(items.contains(std::stoll(entry.path().stem().string())))
                    << entry.path();
            }
        }
        if (HasFailure()) {
            break;
        }
    }
    std::printf("%d of %d kills left thumbnails to mend; %d authors finished first\n", mended,
                kRounds, finished);
    EXPECT_TRUE(app.boxes.empty());
}

QM_ODBC_BACK_ENDS(ContentKillTest);

} // namespace
