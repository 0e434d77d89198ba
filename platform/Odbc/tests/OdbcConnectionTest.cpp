#include "Odbc/testing/OdbcBackEndTest.h"

#include <sqlext.h>

namespace {

// A table of the shape the content tables have: a key the database makes, text, a flag kept as
// a small integer on both back ends, a real number.
class OdbcConnectionTest : public OdbcBackEndTest {
protected:
    void SetUp() override {
        OdbcBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        const OdbcStatus made = db.Execute("CREATE TABLE Thing (ThingId " +
                                               std::string(OdbcGeneratedKeyType(db.BackEnd())) +
                                               ", Name VARCHAR(8000), Flag SMALLINT, Size REAL)",
                                           {});
        ASSERT_TRUE(made.Ok()) << made.Text();
        log.clear();
    }

    int64_t Add(const std::string& name, int flag = 0) {
        int64_t key = -1;
        const OdbcStatus s = db.Insert("INSERT INTO Thing (Name, Flag, Size) VALUES (?, ?, ?)",
                                       {name, flag, 2.5}, "ThingId", key);
        EXPECT_TRUE(s.Ok()) << s.Text();
        return key;
    }

    int64_t CountThings(OdbcConnection& connection) {
        OdbcRows rows;
        const OdbcStatus s = connection.Query("SELECT COUNT(*) FROM Thing", {}, rows);
        EXPECT_TRUE(s.Ok()) << s.Text();
        return rows.Field(0).AsInteger();
    }
};

} // namespace

TEST_P(OdbcConnectionTest, TextRoundTripsWithQuotesAndPastTwoHundredFiftyFiveBytes) {
    const std::string names[] = {
        "O'Brien's \"book\"",
        std::string(300, 'x') +
            "/Gr\xc3\xbc\xc3\x9f"
            "e \xe2\x9c\x93/" +
            std::string(700, 'y'),
        std::string(4094, 'a') +
            "\xc3\xa9\xc3\xa9", // a two-byte character across two fetched pieces
        "",
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const int64_t key = Add(name);
        OdbcRows rows;
        ASSERT_TRUE(db.Query("SELECT ThingId, Name FROM Thing WHERE Name = ?", {name}, rows).Ok());
        ASSERT_EQ(rows.RowCount(), 1u) << "the bound text finds its own row";
        EXPECT_EQ(rows.Field(0).AsInteger(), key);
        EXPECT_EQ(rows.Field(1).Text(), name);
    }
}

TEST_P(OdbcConnectionTest, TheLogHoldsTheExactTextSent) {
    (void)Add("a");
    OdbcRows rows;
    ASSERT_TRUE(db.Query("SELECT Name FROM Thing WHERE ThingId = ?", {1}, rows).Ok());
    const std::vector<std::string> expected =
        db.BackEnd() == OdbcBackEnd::SQLite
            ? std::vector<std::string>{"INSERT INTO Thing (Name, Flag, Size) VALUES (?, ?, ?)",
                                       "SELECT last_insert_rowid()",
                                       "SELECT Name FROM Thing WHERE ThingId = ?"}
            : std::vector<std::string>{
                  "INSERT INTO Thing (Name, Flag, Size) VALUES (?, ?, ?) RETURNING ThingId",
                  "SELECT Name FROM Thing WHERE ThingId = ?"};
    EXPECT_EQ(log, expected);
}

TEST_P(OdbcConnectionTest, KeysComeFromTheDatabaseAndAreNotUsedTwice) {
    const int64_t first = Add("first");
    const int64_t second = Add("second");
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    // The key of the last row, once deleted, is not given again: a thumbnail or a link kept
    // under it would otherwise belong to a new row.
    int64_t deleted = 0;
    ASSERT_TRUE(db.Execute("DELETE FROM Thing WHERE ThingId = ?", {second}, &deleted).Ok());
    EXPECT_EQ(deleted, 1);
    EXPECT_GT(Add("third"), second);
    // A second connection's insert does not change the key this one was given.
    OdbcConnection other;
    OpenAnother(other, OdbcAccess::ReadWrite);
    int64_t otherKey = 0;
    ASSERT_TRUE(
        other.Insert("INSERT INTO Thing (Name) VALUES (?)", {"other"}, "ThingId", otherKey).Ok());
    const int64_t mine = Add("mine");
    EXPECT_GT(mine, otherKey);
    OdbcRows rows;
    ASSERT_TRUE(db.Query("SELECT Name FROM Thing WHERE ThingId = ?", {mine}, rows).Ok());
    EXPECT_EQ(rows.Field(0).Text(), "mine");
}

TEST_P(OdbcConnectionTest, ValuesComeBackAsNumbersAndNulls) {
    ASSERT_TRUE(
        db.Execute("INSERT INTO Thing (Name, Flag, Size) VALUES (?, ?, ?)", {nullptr, true, 90.0})
            .Ok());
    OdbcRows rows;
    ASSERT_TRUE(
        db.Query("SELECT Name, Flag, Size, COUNT(*) FROM Thing GROUP BY Name, Flag, Size", {}, rows)
            .Ok());
    ASSERT_EQ(rows.ColumnCount(), 4u);
    EXPECT_TRUE(rows.Field(0).IsNull());
    EXPECT_EQ(rows.Field(1), OdbcValue(1));
    EXPECT_EQ(rows.Field(2).AsDouble(), 90.0);
    EXPECT_EQ(rows.Field(3).AsInteger(), 1);
}

TEST_P(OdbcConnectionTest, MovesOverTheFetchedRowsAndQueriesAgain) {
    for (const char* name : {"a", "b", "c"}) {
        (void)Add(name);
    }
    OdbcRows rows;
    ASSERT_TRUE(db.Query("SELECT Name FROM Thing ORDER BY Name", {}, rows).Ok());
    ASSERT_EQ(rows.RowCount(), 3u);
    rows.MoveLast();
    EXPECT_EQ(rows.Field(0).Text(), "c");
    rows.MoveFirst();
    EXPECT_EQ(rows.Field(0).Text(), "a");
    rows.MoveNext();
    rows.MoveNext();
    rows.MoveNext();
    EXPECT_TRUE(rows.IsEnd());
    // The rows are a copy: a change shows only when the query runs again.
    (void)Add("d");
    EXPECT_EQ(rows.RowCount(), 3u);
    ASSERT_TRUE(db.Query("SELECT Name FROM Thing ORDER BY Name", {}, rows).Ok());
    EXPECT_EQ(rows.RowCount(), 4u);
    ASSERT_TRUE(db.Query("SELECT Name FROM Thing WHERE Name = ?", {"none"}, rows).Ok());
    EXPECT_TRUE(rows.IsEnd());
}

// A cursor reads its rows as it moves; a statement run on the connection meanwhile first has the
// rows not yet reached read into memory, so a delete does not take rows out from under it.
TEST_P(OdbcConnectionTest, ACursorGivesTheRowsItsSelectFoundWhateverRunsMeanwhile) {
    for (const char* name : {"a", "b", "c", "d"}) {
        (void)Add(name);
    }
    // In key order SQLite steps the table itself rather than a sorted copy of it.
    OdbcCursor cursor;
    ASSERT_TRUE(db.OpenCursor("SELECT Name, ThingId FROM Thing ORDER BY ThingId", {}, cursor).Ok());
    ASSERT_EQ(cursor.ColumnCount(), 2u);
    EXPECT_EQ(cursor.Field(0).Text(), "a");
    ASSERT_TRUE(cursor.MoveNext().Ok());
    EXPECT_EQ(cursor.Current()[0].Text(), "b");

    int64_t deleted = 0;
    ASSERT_TRUE(db.Execute("DELETE FROM Thing WHERE Name <> ?", {"b"}, &deleted).Ok());
    EXPECT_EQ(deleted, 3);
    std::vector<std::string> rest;
    while (cursor.MoveNext().Ok() && !cursor.IsEnd()) {
        rest.push_back(cursor.Field(0).Text());
    }
    EXPECT_EQ(rest, (std::vector<std::string>{"c", "d"}));
    EXPECT_TRUE(cursor.Field(0).IsNull()) << "nothing past the end";

    // Reading ahead keeps the current row; a transaction's begin lets go of the statement too.
    (void)Add("e");
    ASSERT_TRUE(db.OpenCursor("SELECT Name FROM Thing ORDER BY Name", {}, cursor).Ok());
    std::size_t after = 0;
    ASSERT_TRUE(cursor.ReadAhead(after).Ok());
    EXPECT_EQ(after, 1u);
    EXPECT_EQ(cursor.Field(0).Text(), "b");
    ASSERT_TRUE(db.OpenCursor("SELECT Name FROM Thing ORDER BY ThingId", {}, cursor).Ok());
    ASSERT_TRUE(db.Begin().Ok());
    ASSERT_TRUE(db.Execute("DELETE FROM Thing", {}).Ok());
    ASSERT_TRUE(db.Commit().Ok());
    ASSERT_TRUE(cursor.MoveNext().Ok());
    EXPECT_EQ(cursor.Field(0).Text(), "e");

    // A select that fails leaves the cursor closed; one that finds nothing is open at its end.
    EXPECT_FALSE(db.OpenCursor("SELECT Nothing FROM Thing", {}, cursor).Ok());
    EXPECT_FALSE(cursor.IsOpen());
    ASSERT_TRUE(db.OpenCursor("SELECT Name FROM Thing", {}, cursor).Ok());
    EXPECT_TRUE(cursor.IsOpen());
    EXPECT_TRUE(cursor.IsEnd());
}

TEST_P(OdbcConnectionTest, ProceduresRunAsTheirSelectOnEveryBackEnd) {
    (void)Add("a", 1);
    (void)Add("b", 0);
    (void)Add("c", 1);
    ASSERT_TRUE(
        db.DefineProcedure("ThingsByFlag", "SELECT Name FROM Thing WHERE Flag = ? ORDER BY Name"));
    OdbcRows rows;
    const OdbcStatus s = db.Query("{Call ThingsByFlag(?)}", {1}, rows);
    ASSERT_TRUE(s.Ok()) << s.Text();
    ASSERT_EQ(rows.RowCount(), 2u);
    EXPECT_EQ(rows.RowAt(1)[0].Text(), "c");
    EXPECT_EQ(log.back(), "SELECT Name FROM Thing WHERE Flag = ? ORDER BY Name");

    // An unknown procedure, or a call with the wrong parameters, runs nothing.
    log.clear();
    EXPECT_EQ(db.Query("{Call NoSuchThing(?)}", {1}, rows).Failure(),
              OdbcFailure::UnknownProcedure);
    EXPECT_EQ(db.Query("{Call ThingsByFlag}", {}, rows).Failure(), OdbcFailure::ParameterCount);
    EXPECT_EQ(db.Query("SELECT Name FROM Thing WHERE Flag = ?", {}, rows).Failure(),
              OdbcFailure::ParameterCount);
    EXPECT_TRUE(log.empty());
}

TEST_P(OdbcConnectionTest, AReadOnlyConnectionRunsNoWrite) {
    (void)Add("kept");
    OdbcConnection reader;
    std::vector<std::string> sent;
    reader.SetStatementLog([&](std::string_view sql) { sent.emplace_back(sql); });
    OpenAnother(reader, OdbcAccess::ReadOnly);
    ASSERT_TRUE(reader.IsReadOnly());
    // The database is told to refuse writes as well.
    EXPECT_EQ(sent.back(), db.BackEnd() == OdbcBackEnd::SQLite
                               ? "PRAGMA query_only = 1"
                               : "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    sent.clear();
    ASSERT_TRUE(reader.DefineProcedure("AllThings", "SELECT Name FROM Thing"));
    int64_t key = 0;
    const std::string writes[] = {"INSERT INTO Thing (Name) VALUES ('x')",
                                  "UPDATE Thing SET Name = 'x'",
                                  "DELETE FROM Thing",
                                  "DROP TABLE Thing",
                                  "SELECT 1; DELETE FROM Thing",
                                  "CREATE TABLE Other (A INTEGER)"};
    for (const std::string& sql : writes) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(reader.Execute(sql, {}).Failure(), OdbcFailure::ReadOnly);
    }
    EXPECT_EQ(reader.Insert("INSERT INTO Thing (Name) VALUES (?)", {"x"}, "ThingId", key).Failure(),
              OdbcFailure::ReadOnly);
    EXPECT_TRUE(sent.empty()) << "no statement was run";

    OdbcRows rows;
    ASSERT_TRUE(reader.Query("{Call AllThings}", {}, rows).Ok());
    EXPECT_EQ(rows.RowCount(), 1u);
    EXPECT_EQ(CountThings(reader), 1);
    // The database refuses a write the layer would let through, too.
    const OdbcStatus select = reader.Query("SELECT * FROM Thing FOR UPDATE", {}, rows);
    if (db.BackEnd() == OdbcBackEnd::PostgreSQL) {
        EXPECT_FALSE(select.Ok());
    }
}

TEST_P(OdbcConnectionTest, TransactionsRollBackAndCommit) {
    (void)Add("before");
    ASSERT_TRUE(db.Begin().Ok());
    EXPECT_TRUE(db.InTransaction());
    (void)Add("rolled back");
    ASSERT_TRUE(db.Execute("DELETE FROM Thing WHERE Name = ?", {"before"}).Ok());
    ASSERT_TRUE(db.Rollback().Ok());
    EXPECT_FALSE(db.InTransaction());
    OdbcRows rows;
    ASSERT_TRUE(db.Query("SELECT Name FROM Thing", {}, rows).Ok());
    ASSERT_EQ(rows.RowCount(), 1u);
    EXPECT_EQ(rows.Field(0).Text(), "before");

    ASSERT_TRUE(db.Begin().Ok());
    EXPECT_FALSE(db.Begin().Ok()) << "no nested transaction";
    (void)Add("committed");
    ASSERT_TRUE(db.Commit().Ok());
    OdbcConnection other;
    OpenAnother(other, OdbcAccess::ReadOnly);
    EXPECT_EQ(CountThings(other), 2);
    EXPECT_FALSE(db.Commit().Ok()) << "no transaction is open";

    // Closing with a transaction open rolls it back.
    ASSERT_TRUE(db.Begin().Ok());
    (void)Add("lost");
    db.Close();
    EXPECT_EQ(CountThings(other), 2);
}

// SQLite undoes a refused statement and keeps its transaction; PostgreSQL would fail the whole
// transaction and turn its COMMIT into a rollback, losing the rows before and after.
TEST_P(OdbcConnectionTest, ARefusedStatementInATransactionUndoesOnlyItself) {
    ASSERT_TRUE(db.Execute("CREATE TABLE Once (Name VARCHAR(20) NOT NULL UNIQUE)", {}).Ok());
    ASSERT_TRUE(db.Begin().Ok());
    ASSERT_TRUE(db.Execute("INSERT INTO Once (Name) VALUES (?)", {"a"}).Ok());
    const OdbcStatus twice = db.Execute("INSERT INTO Once (Name) VALUES (?)", {"a"});
    EXPECT_EQ(twice.SqlState().substr(0, 2), "23") << twice.Text();
    EXPECT_FALSE(db.Execute("INSERT INTO Once (Name) VALUES (?)", {nullptr}).Ok());
    ASSERT_TRUE(db.Execute("INSERT INTO Once (Name) VALUES (?)", {"b"}).Ok());
    const OdbcStatus committed = db.Commit();
    ASSERT_TRUE(committed.Ok()) << committed.Text();
    OdbcRows rows;
    ASSERT_TRUE(db.Query("SELECT Name FROM Once ORDER BY Name", {}, rows).Ok());
    ASSERT_EQ(rows.RowCount(), 2u);
    EXPECT_EQ(rows.RowAt(0)[0].Text(), "a");
    EXPECT_EQ(rows.RowAt(1)[0].Text(), "b");
}

TEST_P(OdbcConnectionTest, DriverErrorsCarryTheDriversTextAndNotTheConnectionString) {
    OdbcRows rows;
    const OdbcStatus missing = db.Query("SELECT * FROM NoSuchTable", {}, rows);
    EXPECT_EQ(missing.Failure(), OdbcFailure::Driver);
    EXPECT_EQ(missing.SqlState().size(), 5u);
    EXPECT_NE(
        missing.Text().find(db.BackEnd() == OdbcBackEnd::SQLite ? "NoSuchTable" : "nosuchtable"),
        std::string::npos)
        << missing.Text();

    // A connection that fails says why, and never repeats what it was given.
    std::string bad = database->AuthorConnectionString();
    const std::size_t from = bad.find("Database=") + 9;
    bad.replace(from, bad.find(';', from) - from,
                db.BackEnd() == OdbcBackEnd::SQLite ? "/nonexistent-folder/sub/content.db"
                                                    : "no_such_database");
    OdbcConnection failing;
    const OdbcStatus opened = failing.OpenConnectionString(bad, OdbcAccess::ReadOnly);
    EXPECT_EQ(opened.Failure(), OdbcFailure::Driver);
    EXPECT_FALSE(opened.Text().empty());
    EXPECT_EQ(opened.Text().find(bad), std::string::npos) << opened.Text();
    EXPECT_EQ(opened.Text().find("DRIVER="), std::string::npos) << opened.Text();
    EXPECT_FALSE(failing.IsOpen());
    EXPECT_EQ(failing.Query("SELECT 1", {}, rows).Failure(), OdbcFailure::NotOpen);
}

TEST_P(OdbcConnectionTest, TellsItsBackEndAndDatabaseName) {
    std::string name;
    ASSERT_TRUE(db.GetInfoString(SQL_DATABASE_NAME, name).Ok());
    EXPECT_FALSE(name.empty());
    std::string dbms;
    ASSERT_TRUE(db.GetInfoString(SQL_DBMS_NAME, dbms).Ok());
    EXPECT_EQ(dbms, db.BackEnd() == OdbcBackEnd::SQLite ? "SQLite" : "PostgreSQL");
}

QM_ODBC_BACK_ENDS(OdbcConnectionTest);

// SQLite has no roles (a database file is written by whoever may write the file), so this is
// PostgreSQL's alone: the reader's role, opened as if for writing, is refused by the server.
TEST(OdbcPostgresRoles, TheReaderRoleCannotWriteEvenWithoutTheLayersCheck) {
    OdbcTestDatabase database(OdbcBackEnd::PostgreSQL);
    QM_CREATE_TEST_DATABASE(database);
    OdbcConnection author;
    ASSERT_TRUE(
        author.OpenConnectionString(database.AuthorConnectionString(), OdbcAccess::ReadWrite).Ok());
    ASSERT_TRUE(author.Execute("CREATE TABLE Thing (Name VARCHAR(20))", {}).Ok());
    ASSERT_TRUE(author.Execute("INSERT INTO Thing (Name) VALUES (?)", {"kept"}).Ok());

    OdbcConnection raw;
    const OdbcStatus opened =
        raw.OpenConnectionString(database.ReaderConnectionString(), OdbcAccess::ReadWrite);
    ASSERT_TRUE(opened.Ok()) << opened.Text();
    const OdbcStatus insert = raw.Execute("INSERT INTO Thing (Name) VALUES (?)", {"x"});
    EXPECT_EQ(insert.SqlState(), "42501") << insert.Text(); // insufficient privilege
    EXPECT_EQ(raw.Execute("UPDATE Thing SET Name = ?", {"x"}).SqlState(), "42501");
    EXPECT_EQ(raw.Execute("DELETE FROM Thing", {}).SqlState(), "42501");
    EXPECT_FALSE(raw.Execute("CREATE TABLE Other (A INTEGER)", {}).Ok());
    OdbcRows rows;
    ASSERT_TRUE(raw.Query("SELECT Name FROM Thing", {}, rows).Ok());
    ASSERT_EQ(rows.RowCount(), 1u);
    EXPECT_EQ(rows.Field(0).Text(), "kept");
}

TEST(OdbcConnection, AFailedDataSourceNamesNeitherItsUserNorItsPassword) {
    OdbcConnection connection;
    const OdbcStatus s = connection.OpenDataSource("QuillmarkNoSuchSource", OdbcAccess::ReadOnly,
                                                   "someone", "s3cret-pass");
    EXPECT_EQ(s.Failure(), OdbcFailure::Driver);
    EXPECT_EQ(s.SqlState(), "IM002") << s.Text(); // data source not found
    EXPECT_EQ(s.Text().find("s3cret-pass"), std::string::npos) << s.Text();
}

// SQLite leaves a transaction open when it refuses its commit (another connection still reads):
// the layer rolls it back, so what follows commits on its own instead of joining a transaction
// nobody ends, and the refused rows are not half kept.
TEST(OdbcSqliteCommit, ARefusedCommitLeavesNoTransactionOpen) {
    OdbcTestDatabase database(OdbcBackEnd::SQLite);
    QM_CREATE_TEST_DATABASE(database);
    std::string noWait = database.AuthorConnectionString();
    noWait.replace(noWait.find("Timeout=5000"), 12, "Timeout=0");
    OdbcConnection writer;
    OdbcConnection reader;
    ASSERT_TRUE(writer.OpenConnectionString(noWait, OdbcAccess::ReadWrite).Ok());
    ASSERT_TRUE(reader.OpenConnectionString(noWait, OdbcAccess::ReadOnly).Ok());
    ASSERT_TRUE(writer.Execute("CREATE TABLE Thing (Name TEXT)", {}).Ok());
    ASSERT_TRUE(writer.Execute("INSERT INTO Thing (Name) VALUES (?), (?)", {"a", "b"}).Ok());

    OdbcCursor reading; // part-way, so it holds its read lock
    ASSERT_TRUE(reader.OpenCursor("SELECT Name FROM Thing", {}, reading).Ok());
    ASSERT_TRUE(writer.Begin().Ok());
    ASSERT_TRUE(writer.Execute("INSERT INTO Thing (Name) VALUES (?)", {"refused"}).Ok());
    const OdbcStatus commit = writer.Commit();
    EXPECT_FALSE(commit.Ok());
    EXPECT_EQ(commit.SqlState(), "40001") << commit.Text();
    EXPECT_FALSE(writer.InTransaction());

    reading.Close();
    ASSERT_TRUE(writer.Execute("INSERT INTO Thing (Name) VALUES (?)", {"own"}).Ok());
    OdbcRows rows;
    ASSERT_TRUE(reader.Query("SELECT Name FROM Thing ORDER BY Name", {}, rows).Ok());
    ASSERT_EQ(rows.RowCount(), 3u) << "the refused row is gone, the next one committed";
    EXPECT_EQ(rows.RowAt(2)[0].Text(), "own");
}
