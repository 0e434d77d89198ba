// The shared server's route: connection strings naming PostgreSQL's driver go to the server
// through libpq, with the values of their rows in their columns' types; named data sources stay
// on the driver manager.

#include "Odbc/OdbcDrivers.h"
#include "Odbc/testing/OdbcBackEndTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace {

class PostgresRoute : public ::testing::Test {
protected:
    void SetUp() override {
        QM_CREATE_TEST_DATABASE(database);
        server = *database.ServerSettings();
    }

    // A driver connection string of the given attributes, the driver first.
    std::string WithDriver(std::string_view driver, const std::string& attributes) const {
        return "DRIVER={" + std::string(driver) + "};" + attributes;
    }
    std::string Place() const { return "Port=" + std::to_string(server.port) + ";"; }

    OdbcTestDatabase database{OdbcBackEnd::PostgreSQL};
    OdbcServer server;
};

class OdbcPostgresValues : public PostgresRoute {};
class OdbcPostgresSettings : public PostgresRoute {};

std::vector<std::string> OneRow(OdbcConnection& db, std::string_view sql) {
    OdbcRows rows;
    const OdbcStatus s = db.Query(sql, {}, rows);
    EXPECT_TRUE(s.Ok()) << s.Text();
    std::vector<std::string> texts;
    for (std::size_t c = 0; s.Ok() && c < rows.ColumnCount(); ++c) {
        texts.push_back(rows.Field(c).AsText());
    }
    return texts;
}

} // namespace

TEST_F(OdbcPostgresValues, ValuesComeInTheTypesOfTheirColumns) {
    OdbcConnection db;
    ASSERT_TRUE(
        db.OpenConnectionString(database.AuthorConnectionString(), OdbcAccess::ReadWrite).Ok());
    struct Case {
        const char* expression;
        OdbcValue value;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"CAST(7 AS SMALLINT)", OdbcValue(7)},
        {"CAST(-70000 AS INTEGER)", OdbcValue(-70000)},
        {"CAST(9000000000 AS BIGINT)", OdbcValue(int64_t{9000000000})},
        {"COUNT(*)", OdbcValue(1)},
        {"TRUE", OdbcValue(1)},
        {"FALSE", OdbcValue(0)},
        // A REAL is read as the server prints it, not as the float widened to a double.
        {"CAST(86.7 AS REAL)", OdbcValue(86.7)},
        {"CAST(0.1 AS DOUBLE PRECISION)", OdbcValue(0.1)},
        {"CAST('-Infinity' AS DOUBLE PRECISION)", OdbcValue(-infinity)},
        {"CAST(12 AS NUMERIC(10, 0))", OdbcValue(12)},
        {"CAST(12.25 AS NUMERIC(10, 2))", OdbcValue(12.25)},
        {"CAST(99999999999999999999 AS NUMERIC)", OdbcValue(1e20)},
        {"CAST('x?' AS VARCHAR(4))", OdbcValue("x?")},
        {"CAST('12' AS TEXT)", OdbcValue("12")},
        {"CAST(NULL AS INTEGER)", OdbcValue()},
        {"CAST('2026-12-17 07:33:59' AS TIMESTAMP)", OdbcValue("2026-12-17 07:33:59")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        OdbcRows rows;
        const OdbcStatus s = db.Query(std::string("SELECT ") + c.expression, {}, rows);
        ASSERT_TRUE(s.Ok()) << s.Text();
        EXPECT_EQ(rows.Field(0), c.value) << rows.Field(0).AsText();
    }
    // Bound values keep their kind on the way in and come back in their columns' types.
    ASSERT_TRUE(
        db.Execute("CREATE TABLE Kinds (I INTEGER, R REAL, T VARCHAR(20), F SMALLINT)", {}).Ok());
    ASSERT_TRUE(
        db.Execute("INSERT INTO Kinds VALUES (?, ?, ?, ?)", {int64_t{42}, 86.7, "it's", nullptr})
            .Ok());
    OdbcRows rows;
    ASSERT_TRUE(
        db.Query("SELECT I, R, T, F FROM Kinds WHERE T = ? AND I = ?", {"it's", 42}, rows).Ok());
    ASSERT_EQ(rows.RowCount(), 1u);
    const std::span<const OdbcValue> row = rows.RowAt(0);
    EXPECT_EQ(std::vector<OdbcValue>(row.begin(), row.end()),
              (std::vector<OdbcValue>{42, 86.7, "it's", nullptr}));
    EXPECT_EQ(db.Execute("INSERT INTO Kinds (T) VALUES (?)", {std::string("a\0b", 3)}).Failure(),
              OdbcFailure::BadArgument)
        << "text is never cut at a NUL";
}

// The keys the PostgreSQL driver knows reach the server through libpq under libpq's names; the
// server's notices print nothing; a password shows in no message.
TEST_F(OdbcPostgresSettings, ADriverNameReachesTheServerAndThePasswordNoMessage) {
    const std::string user = server.user;
    const std::string name = server.database;
    const std::string strings[] = {
        WithDriver(OdbcDrivers::Find("psqlodbcw.so").empty() ? "psqlodbcw.so"
                                                             : OdbcDrivers::Find("psqlodbcw.so"),
                   "Servername=" + server.host + ";" + Place() + "Database=" + name +
                       ";Username=" + user + ";BoolsAsChar=0;"),
        WithDriver("PostgreSQL Unicode", "Server=" + server.host + ";" + Place() + "DB=" + name +
                                             ";UID=" + user + ";PWD=s3cret-word;"),
        WithDriver("/usr/lib/odbc/psqlodbca.so", "host=" + server.host + ";" + Place() +
                                                     "dbname=" + name + ";User=" + user + ";"),
    };
    for (const std::string& s : strings) {
        SCOPED_TRACE(s);
        OdbcConnection db;
        const OdbcStatus opened = db.OpenConnectionString(s, OdbcAccess::ReadWrite);
        ASSERT_TRUE(opened.Ok()) << opened.Text();
        EXPECT_EQ(db.BackEnd(), OdbcBackEnd::PostgreSQL);
        EXPECT_EQ(OneRow(db, "SELECT current_user, current_database(), current_setting("
                             "'application_name')"),
                  (std::vector<std::string>{user, name, "Quillmark"}));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(db.Execute("DO $$ BEGIN RAISE NOTICE 'a notice'; END $$", {}).Ok());
        EXPECT_TRUE(db.Execute("ROLLBACK", {}).Ok()); // a warning: no transaction is open
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    OdbcConnection failing;
    const OdbcStatus refused = failing.OpenConnectionString(
        WithDriver("PostgreSQL Unicode", "Server=" + server.host + ";" + Place() +
                                             "Database=no_such_one;UID=" + user +
                                             ";Password=s3cret-word;"),
        OdbcAccess::ReadOnly);
    EXPECT_EQ(refused.Failure(), OdbcFailure::Driver);
    EXPECT_NE(refused.Text().find("no_such_one"), std::string::npos) << refused.Text();
    EXPECT_EQ(refused.Text().find("s3cret-word"), std::string::npos) << refused.Text();
}

// libpq would read a database name that looks like settings or an address as such, were it
// handed one string to parse: here it is only ever a name, and no such database exists.
TEST_F(OdbcPostgresSettings, ADatabaseNameCarriesNoSettingsOfItsOwn) {
    const std::string names[] = {"postgres user=postgres", "dbname=postgres",
                                 "postgresql:///postgres?user=postgres", "x' dbname='postgres"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        OdbcConnection db;
        const OdbcStatus s = db.OpenConnectionString(
            WithDriver("PostgreSQL Unicode", "Server=" + server.host + ";" + Place() +
                                                 "Database=" + name + ";UID=" + server.user + ";"),
            OdbcAccess::ReadWrite);
        EXPECT_EQ(s.Failure(), OdbcFailure::Driver);
        EXPECT_NE(s.Text().find("does not exist"), std::string::npos) << s.Text();
    }
}

// A data source named in odbc.ini still goes through the driver manager and PostgreSQL's ODBC
// driver, whose rows read the same.
TEST_F(OdbcPostgresSettings, ANamedDataSourceStaysOnTheDriverManager) {
    const std::string driver = OdbcDrivers::Postgres();
    if (driver.empty()) {
        GTEST_SKIP() << "PostgreSQL's ODBC driver (package odbc-postgresql) is not installed";
    }
    const std::filesystem::path ini =
        std::filesystem::temp_directory_path() / ("qm-odbc-" + std::to_string(getpid()) + ".ini");
    std::ofstream(ini) << "[QuillmarkTestServer]\nDriver = " << driver
                       << "\nServername = " << server.host << "\nPort = " << server.port
                       << "\nDatabase = " << server.database << "\nUsername = " << server.user
                       << "\nBoolsAsChar = 0\n";
    const char* before = std::getenv("ODBCINI");
    const std::string kept = before != nullptr ? before : "";
    setenv("ODBCINI", ini.c_str(), 1);
    OdbcConnection db;
    const OdbcStatus opened = db.OpenDataSource("QuillmarkTestServer", OdbcAccess::ReadWrite);
    if (before != nullptr) {
        setenv("ODBCINI", kept.c_str(), 1);
    } else {
        unsetenv("ODBCINI");
    }
    std::filesystem::remove(ini);
    ASSERT_TRUE(opened.Ok()) << opened.Text();
    EXPECT_EQ(db.BackEnd(), OdbcBackEnd::PostgreSQL);
    const std::vector<std::string> row =
        OneRow(db, "SELECT current_setting('application_name'), CAST(7 AS SMALLINT), 'x'");
    ASSERT_EQ(row.size(), 3u);
    EXPECT_NE(row[0], "Quillmark") << "not through libpq";
    EXPECT_EQ(row[1], "7");
    EXPECT_EQ(row[2], "x");
}

// The server answers COMMIT with ROLLBACK, and no error, when the transaction failed on the way:
// here a statement took away the savepoint the next one is undone to, so that one failed the
// whole transaction. The commit must not be reported as done.
TEST_F(OdbcPostgresSettings, ACommitTheServerTurnsIntoARollbackFails) {
    OdbcConnection db;
    ASSERT_TRUE(
        db.OpenConnectionString(database.AuthorConnectionString(), OdbcAccess::ReadWrite).Ok());
    ASSERT_TRUE(db.Execute("CREATE TABLE Kept (Name VARCHAR(20))", {}).Ok());
    ASSERT_TRUE(db.Begin().Ok());
    ASSERT_TRUE(db.Execute("INSERT INTO Kept (Name) VALUES (?)", {"a"}).Ok());
    ASSERT_TRUE(db.Execute("RELEASE SAVEPOINT qm_statement", {}).Ok());
    EXPECT_FALSE(db.Execute("INSERT INTO Kept (Name) VALUES (?)", {"b"}).Ok());
    const OdbcStatus committed = db.Commit();
    EXPECT_FALSE(committed.Ok());
    EXPECT_EQ(committed.SqlState(), "40000") << committed.Text();
    EXPECT_FALSE(db.InTransaction());
    OdbcRows rows;
    ASSERT_TRUE(db.Query("SELECT COUNT(*) FROM Kept", {}, rows).Ok());
    EXPECT_EQ(rows.Field(0).AsInteger(), 0) << "nothing of the transaction was kept";
}

// Outside a transaction the rows come one by one as the server makes them: a statement that
// fails part-way fails the read that meets the failure, and a cursor left part-way or failed
// leaves the connection ready for the next statement.
TEST_F(OdbcPostgresValues, RowsThatComeOneByOneLeaveTheConnectionReady) {
    OdbcConnection db;
    ASSERT_TRUE(
        db.OpenConnectionString(database.AuthorConnectionString(), OdbcAccess::ReadWrite).Ok());
    OdbcCursor cursor;
    OdbcStatus failed = db.OpenCursor(
        "SELECT 10 / (5 - n) FROM generate_series(1, 100000) AS n ORDER BY n", {}, cursor);
    std::size_t read = 0;
    while (failed.Ok() && !cursor.IsEnd()) {
        ++read;
        failed = cursor.MoveNext();
    }
    EXPECT_EQ(failed.SqlState(), "22012") << failed.Text(); // division by zero
    EXPECT_LE(read, 4u);
    ASSERT_TRUE(db.OpenCursor("SELECT n FROM generate_series(1, 1000) AS n", {}, cursor).Ok());
    ASSERT_TRUE(cursor.MoveNext().Ok());
    EXPECT_EQ(cursor.Field(0), OdbcValue(2));
    cursor.Close(); // part-way
    EXPECT_EQ(OneRow(db, "SELECT 7"), (std::vector<std::string>{"7"}));
    ASSERT_TRUE(db.OpenCursor("SELECT n FROM generate_series(1, 1000) AS n", {}, cursor).Ok());
    EXPECT_EQ(OneRow(db, "SELECT 8"), (std::vector<std::string>{"8"})) << "read ahead first";
    std::size_t rest = 0;
    while (!cursor.IsEnd()) {
        ++rest;
        ASSERT_TRUE(cursor.MoveNext().Ok());
    }
    EXPECT_EQ(rest, 1000u);
}
