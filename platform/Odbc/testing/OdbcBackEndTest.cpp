/*
 * Gives each parameterized test a fresh database on its back end and an open connection to it.
 * SetUp creates the database, connects as author and starts the statement log; TearDown undoes
 * this in reverse. The connection strings may be asked for only after Create has succeeded, as
 * they read from what it set up.
 */
#include "Odbc/testing/OdbcBackEndTest.h"

#include "Odbc/OdbcDrivers.h"

OdbcTestDatabase::~OdbcTestDatabase() {
    // On SQLite server_ stays null, so there is nothing to drop here.
    if (server_ != nullptr && !database_.empty()) {
        (void)server_->DropDatabase(database_);
    }
}

std::string OdbcTestDatabase::Create(bool& skip) {
    skip = false;
    if (backEnd_ == OdbcBackEnd::SQLite) {
        sqlite_ = std::make_unique<SqliteTestDatabase>();
        if (sqlite_->ConnectionString().empty()) {
            return "the SQLite ODBC driver (libsqlite3odbc.so, Debian package libsqliteodbc) is "
                   "not installed";
        }
        return {};
    }
    std::string error;
    server_ = PostgresTestServer::Shared(error);
    if (server_ == nullptr) {
        // The prefix tells a reason to skip from a real error: "skip: no server" sets skip and
        // returns "no server", without the six leading characters.
        skip = error.rfind("skip: ", 0) == 0;
        return skip ? error.substr(6) : error;
    }
    return server_->CreateDatabase(database_);
}

std::string OdbcTestDatabase::AuthorConnectionString() const {
    return sqlite_ ? sqlite_->ConnectionString() : server_->AuthorConnectionString(database_);
}

std::string OdbcTestDatabase::ReaderConnectionString() const {
    return sqlite_ ? sqlite_->ConnectionString() : server_->ReaderConnectionString(database_);
}

void OdbcBackEndTest::SetUp() {
    database = std::make_unique<OdbcTestDatabase>(GetParam());
    bool skip = false;
    const std::string error = database->Create(skip);
    if (skip) {
        GTEST_SKIP() << error;
    }
    ASSERT_EQ(error, "");
    const OdbcStatus opened =
        db.OpenConnectionString(database->AuthorConnectionString(), OdbcAccess::ReadWrite);
    ASSERT_TRUE(opened.Ok()) << opened.Text();
    ASSERT_EQ(db.BackEnd(), GetParam());
    // Set after opening, so that statements run while connecting stay out of the log.
    db.SetStatementLog([this](std::string_view sql) { log.emplace_back(sql); });
}

void OdbcBackEndTest::TearDown() {
    // Closed first, because PostgreSQL refuses a plain DROP DATABASE while sessions are connected.
    db.Close();
    database.reset();
}

void OdbcBackEndTest::OpenAnother(OdbcConnection& connection, OdbcAccess access) {
    // On SQLite both strings are the same, so only the access argument tells a reader from an
    // author.
    const std::string s = access == OdbcAccess::ReadOnly ? database->ReaderConnectionString()
                                                         : database->AuthorConnectionString();
    const OdbcStatus opened = connection.OpenConnectionString(s, access);
    ASSERT_TRUE(opened.Ok()) << opened.Text();
}

std::string OdbcBackEndName(const ::testing::TestParamInfo<OdbcBackEnd>& info) {
    return info.param == OdbcBackEnd::SQLite ? "SQLite" : "PostgreSQL";
}
