// What the content database file on this computer is, before the program opens it: a missing or
// empty file, a usable database, one cut short, a file that is no database, and another
// program's database. The file is never changed by looking.

#include "db/ContentFileCheck.h"
#include "BasicTesting/TempFolder.h"
#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcDrivers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so a change in line endings would show too. A file that
// can't be opened and an empty one both give an empty string.
std::string Bytes(const std::string& file) {
    std::stringstream bytes;
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

TEST(ContentFileCheck, EachKindOfFileIsToldApartAndLeftAsItWas) {
    test_support::TempFolder folder{"qm-content-file"};
    const std::string empty = folder.Path() + "/empty.db";
    // The flush() call makes this a statement that creates the file; without it the line would
    // parse as a declaration of a second variable named empty.
    std::ofstream(empty).flush();
    const std::string text = folder.Path() + "/text.db";
    std::ofstream(text) << "a letter the person saved under the database's name\n";
    const std::string truncated = folder.Path() + "/truncated.db";
    fs::copy_file(QM_DB_FIXTURES "/truncated.db", truncated);
    const std::string usable = folder.Path() + "/usable.db";
    fs::copy_file(QM_DB_FIXTURES "/crop-corner-overflows.db", usable);
    const std::string foreign = folder.Path() + "/foreign.db";
    {
        // A real SQLite database with a table of another program, so the check has to look past
        // the file format. The block ends the connection's life before the file is inspected.
        std::string connection;
        ASSERT_TRUE(OdbcSqliteConnectionString(foreign, connection).Ok());
        OdbcConnection db;
        ASSERT_TRUE(db.OpenConnectionString(connection, OdbcAccess::ReadWrite).Ok());
        ASSERT_TRUE(db.Execute("CREATE TABLE Recipe (name TEXT)", {}).Ok());
    }
    const struct {
        std::string file;
        ContentFileState state;
    } cases[] = {
        {folder.Path() + "/missing.db", ContentFileState::Missing},
        {empty, ContentFileState::Empty},
        {text, ContentFileState::Foreign},
        {folder.Path(), ContentFileState::Foreign},
        {truncated, ContentFileState::Damaged},
        {foreign, ContentFileState::Foreign},
        {usable, ContentFileState::Usable},
    };
    for (const auto& c : cases) {
        // The folder and the missing file have no bytes to read, so they are compared by state
        // alone.
        const std::string before = fs::is_regular_file(c.file) ? Bytes(c.file) : std::string();
        std::string detail;
        EXPECT_EQ(InspectContentFile(c.file, detail), c.state) << c.file << ": " << detail;
        if (fs::is_regular_file(c.file)) {
            EXPECT_EQ(Bytes(c.file), before) << c.file;
        }
    }
    // Opening a missing SQLite file for writing would create it, and the loop above compares bytes
    // just for regular files.
    EXPECT_FALSE(fs::exists(folder.Path() + "/missing.db"));
}

} // namespace
