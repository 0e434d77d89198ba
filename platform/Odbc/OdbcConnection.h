#pragma once

#include "Odbc/OdbcCursor.h"
#include "Odbc/OdbcProcedures.h"
#include "Odbc/OdbcRows.h"
#include "Odbc/OdbcStatus.h"
#include "Odbc/OdbcValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OdbcEngine;
class OdbcRowSource;

enum class OdbcAccess { ReadWrite, ReadOnly };

// The database behind a connection, from its SQL_DBMS_NAME.
enum class OdbcBackEnd { None, SQLite, PostgreSQL, Other };

using OdbcParams = std::vector<OdbcValue>;

// The column type of a key the database makes, for CREATE TABLE on each back end. Keys are never
// used twice, even after the last row is deleted, so a key once given names one row for good.
std::string_view OdbcGeneratedKeyType(OdbcBackEnd backEnd);

// One connection to the content database (or any data source). Every statement binds its
// parameters to `?` marks; nothing is pasted into SQL text. Rows are read through an OdbcCursor
// as it moves, or fetched whole into OdbcRows.
//
// An embedded database file (a connection string made by OdbcSqliteConnectionString) is reached
// through SQLite's own C API, values read in the types SQLite holds; a connection string that
// names PostgreSQL's driver (the shared server, OdbcPostgresConnectionString) through libpq,
// values read in their columns' types; everything else (a data source by name, another driver)
// goes through the ODBC driver manager.
//
// A read-only connection refuses, before anything reaches the driver, every statement but a
// SELECT (and procedure calls, which become SELECTs): the SQLite driver ignores the read-only
// attribute. The database is also told where it can be (SQLite's query_only, PostgreSQL's
// read-only transactions), and a shared server gives readers a role that may only SELECT.
//
// Not thread-safe: one connection serves one thread at a time.
class OdbcConnection {
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // Opens the data source of that name (odbc.ini, user's or ODBCINI's). User and password, when
    // given, go to the driver and are kept nowhere.
    OdbcStatus OpenDataSource(std::string_view dataSource, OdbcAccess access,
                              std::string_view user = {}, std::string_view password = {});
    // Opens through a driver connection string ("DRIVER={/path/driver.so};Database=..."). The
    // driver "SQLite3" (kSqliteDriver) opens the file named by Database through SQLite itself;
    // Timeout is then its wait for another connection's lock, in ms. PostgreSQL's driver is
    // reached through libpq, its attributes taken as PqSettings says.
    OdbcStatus OpenConnectionString(std::string_view connectionString, OdbcAccess access);
    // Closes the connection; a transaction still open is rolled back.
    void Close();

    bool IsOpen() const;
    bool IsReadOnly() const { return access_ == OdbcAccess::ReadOnly; }
    OdbcBackEnd BackEnd() const { return backEnd_; }

    // SQLGetInfo for a string-valued information type (SQL_DATABASE_NAME, SQL_DBMS_NAME, ...).
    OdbcStatus GetInfoString(uint16_t infoType, std::string& value) const;

    // Runs a statement and fetches every row it gives.
    OdbcStatus Query(std::string_view sql, const OdbcParams& params, OdbcRows& rows);
    // Runs a statement and leaves its rows to `cursor`, on the first row. A failed run leaves
    // the cursor closed.
    OdbcStatus OpenCursor(std::string_view sql, const OdbcParams& params, OdbcCursor& cursor);
    // Runs a statement that gives no rows; `rowsAffected` gets the driver's count (-1 unknown).
    OdbcStatus Execute(std::string_view sql, const OdbcParams& params,
                       int64_t* rowsAffected = nullptr);
    // Runs an INSERT of one row and gives the key the database made for it in `keyColumn`
    // (PostgreSQL: RETURNING keyColumn; SQLite: last_insert_rowid() on this connection).
    // `keyColumn` is a plain identifier.
    OdbcStatus Insert(std::string_view sql, const OdbcParams& params, std::string_view keyColumn,
                      int64_t& newKey);

    // A transaction: statements between Begin and Commit or Rollback are one unit. Without
    // one, every statement commits on its own.
    OdbcStatus Begin();
    OdbcStatus Commit();
    OdbcStatus Rollback();
    bool InTransaction() const { return inTransaction_; }

    // Procedure calls (see OdbcProcedures); the table is the connection's own.
    bool DefineProcedure(std::string_view name, std::string_view selectText) {
        return procedures_.Define(name, selectText);
    }
    const OdbcProcedures& Procedures() const { return procedures_; }

    // Called with the text of every statement sent to the driver, after procedure calls are
    // rewritten, and of the settings an open sends; parameters are not part of it. Empty
    // function: no log.
    void SetStatementLog(std::function<void(std::string_view sql)> log) { log_ = std::move(log); }
    // For tests of what a failure leaves behind: called with each statement's text after the
    // log; true fails that statement before it reaches the driver, as a driver error would.
    void SetStatementFault(std::function<bool(std::string_view sql)> fault) {
        fault_ = std::move(fault);
    }

private:
    friend class OdbcCursor;

    OdbcStatus Open(std::string_view connectionString, OdbcAccess access, bool dataSource,
                    std::string_view dataSourceName, std::string_view user,
                    std::string_view password);
    // Settings of the session, before the caller's first statement.
    OdbcStatus SetUpSession();
    // Rewrites procedure calls, checks read-only access and the parameter count, logs and runs
    // the statement; `source`, when given, receives its rows.
    OdbcStatus Run(std::string_view sql, const OdbcParams& params,
                   std::unique_ptr<OdbcRowSource>* source, int64_t* rowsAffected);
    // Every open cursor reads the rows it has yet to give, before anything else runs.
    void DetachCursors();
    void Track(OdbcCursor* cursor) { cursors_.push_back(cursor); }
    void Untrack(OdbcCursor* cursor);

    std::unique_ptr<OdbcEngine> engine_;
    std::vector<OdbcCursor*> cursors_; // cursors whose statement still runs
    OdbcAccess access_ = OdbcAccess::ReadWrite;
    OdbcBackEnd backEnd_ = OdbcBackEnd::None;
    bool inTransaction_ = false;
    OdbcProcedures procedures_;
    std::function<void(std::string_view)> log_;
    std::function<bool(std::string_view)> fault_;
};
