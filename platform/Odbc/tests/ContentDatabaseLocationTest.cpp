/*
 * Checks how the content database is located and how its connection strings are built, for the
 * embedded SQLite file and for a PostgreSQL server. The server cases only inspect the built text
 * and connect to nothing; the embedded case really creates a folder and a database. Tests that
 * depend on the environment change it through ScopedEnv, which puts the earlier values back even
 * when an assertion leaves the test early.
 */
#include "Odbc/ContentDatabaseLocation.h"
#include "Odbc/OdbcConnection.h"
#include "Odbc/testing/SqliteTestDatabase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace {

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // returned. A null value means unset, which differs from an empty string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        // An empty old_ means the variable was not set before, so it is removed rather than set to
        // "".
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace

TEST(ContentDatabaseLocation, TheDefaultFileLiesInTheUsersDataFolder) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* file;
    };
    // An unset, empty or relative XDG_DATA_HOME falls back to .local/share under HOME; with
    // neither variable set there is no file at all.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/quillmark/content.db"},
        {nullptr, "/home/ann", "/home/ann/.local/share/quillmark/content.db"},
        {"", "/home/ann", "/home/ann/.local/share/quillmark/content.db"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/quillmark/content.db"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScopedEnv data("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ContentDatabaseLocation::DefaultFile(), c.file);
        EXPECT_EQ(ContentDatabaseLocation::Embedded().File(), c.file);
    }
}

TEST(ContentDatabaseLocation, TheEmbeddedDatabaseIsMadeInAPrivateFolder) {
    SqliteTestDatabase scratch;
    // setenv copies the text, so the temporary string may end with this statement.
    ScopedEnv data("XDG_DATA_HOME", (scratch.Folder() + "/share").c_str());
    const ContentDatabaseLocation location = ContentDatabaseLocation::Embedded();
    bool isNew = false;
    ASSERT_TRUE(location.Prepare(isNew).Ok());
    EXPECT_TRUE(isNew);
    struct stat folder {};
    ASSERT_EQ(stat((scratch.Folder() + "/share/quillmark").c_str(), &folder), 0);
    // The mask drops the file type bits and leaves the permissions: the owner has full access,
    // others none.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    std::string connectionString;
    ASSERT_TRUE(location.ConnectionString(OdbcAccess::ReadWrite, connectionString).Ok());
    OdbcConnection db;
    const OdbcStatus opened = db.OpenConnectionString(connectionString, OdbcAccess::ReadWrite);
    ASSERT_TRUE(opened.Ok()) << opened.Text();
    EXPECT_EQ(db.BackEnd(), OdbcBackEnd::SQLite);
    // Writing a table makes sure that the file exists on disk, which the second Prepare depends
    // on.
    ASSERT_TRUE(db.Execute("CREATE TABLE Item (ItemId INTEGER)", {}).Ok());
    db.Close();
    ASSERT_TRUE(location.Prepare(isNew).Ok());
    EXPECT_FALSE(isNew) << "the file is there now";
}

TEST(ContentDatabaseLocation, NoSettingCanAddAttributesToTheConnectionString) {
    std::string s;
    ASSERT_TRUE(ContentDatabaseLocation::Server({"/run/postgresql", 5433, "content", "ann", ""})
                    .ConnectionString(OdbcAccess::ReadWrite, s)
                    .Ok());
    EXPECT_NE(s.find(";Servername=/run/postgresql;Database=content;Username=ann;Port=5433;"),
              std::string::npos)
        << s;
    // Leaving out the first letter matches both "Password" and "password".
    EXPECT_EQ(s.find("assword"), std::string::npos) << "a password is never written";
    EXPECT_EQ(s.find("Pwd"), std::string::npos);

    // Each row spoils one field of a valid server: a separator, a closing brace or a line break in
    // a text, port 0, an empty database, or a separator in the reader role.
    const OdbcServer servers[] = {
        {"host", 5432, "content;Pwd=x", "ann", ""},  {"host;Port=1", 5432, "content", "ann", ""},
        {"host", 5432, "content", "ann}", ""},       {"host", 5432, "con\ntent", "ann", ""},
        {"host", 0, "content", "ann", ""},           {"host", 5432, "", "ann", ""},
        {"host", 5432, "content", "ann", "bob;x=1"},
    };
    for (const OdbcServer& server : servers) {
        SCOPED_TRACE(server.host + " " + server.database + " " + server.user);
        EXPECT_EQ(ContentDatabaseLocation::Server(server)
                      .ConnectionString(OdbcAccess::ReadOnly, s)
                      .Failure(),
                  OdbcFailure::BadArgument);
        // The string still held the valid result from above, so this shows that a refused call
        // clears it.
        EXPECT_EQ(s, "");
    }
    EXPECT_EQ(OdbcSqliteConnectionString("/home/ann/a;NoCreat=0/content.db", s).Failure(),
              OdbcFailure::BadArgument);
    EXPECT_EQ(OdbcSqliteConnectionString("", s).Failure(), OdbcFailure::BadArgument);
    // A space is allowed in a path, unlike the semicolon above, which would begin a new attribute.
    ASSERT_TRUE(OdbcSqliteConnectionString("/home/ann/my books/content.db", s).Ok());
    EXPECT_NE(s.find(";Database=/home/ann/my books/content.db;"), std::string::npos) << s;
}

TEST(ContentDatabaseLocation, AConnectionThatOnlyReadsTakesTheReaderRole) {
    // The last two fields are the author and the reader role; the access asked for decides which
    // becomes the user name.
    const OdbcServer server{"/run/postgresql", 5432, "content", "author", "reader"};
    std::string s;
    ASSERT_TRUE(
        ContentDatabaseLocation::Server(server).ConnectionString(OdbcAccess::ReadOnly, s).Ok());
    EXPECT_NE(s.find(";Username=reader;"), std::string::npos) << s;
    ASSERT_TRUE(
        ContentDatabaseLocation::Server(server).ConnectionString(OdbcAccess::ReadWrite, s).Ok());
    EXPECT_NE(s.find(";Username=author;"), std::string::npos) << s;
}
