#pragma once

#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcCursor.h"
#include "Odbc/OdbcRows.h"
#include "Odbc/OdbcValue.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A WHERE clause with `?` marks and the values bound to them, in mark order. Nothing from a
// row or a user is ever written into the text.
struct DB_Filter {
    std::string text;
    OdbcParams params;

    bool Empty() const { return text.empty(); }
};

// How a record set's last select or table operation ended (GetStatusCode). 0 is success; every
// other value is a failure of a table operation. A select that finds no row ends with NoRow,
// which its callers read as an empty answer rather than an error.
enum DB_Status : int {
    DB_StatusOk = 0,
    // A select found no row; an update or delete found no row by the record's key.
    DB_StatusNoRow = 1,
    // A write on a read-only connection, refused before any statement ran.
    DB_StatusReadOnly = 2,
    // No connection, or one that is not open.
    DB_StatusNotOpen = 3,
    // The record refused: its values gave no key or fields, or a rule of its kind forbids the
    // write (a link without a parent, a second Location row for one file, a folder's delete).
    DB_StatusRefused = 4,
    // The database refused a statement or a commit (shown with ShowDatabaseError).
    DB_StatusDatabaseError = 5,
};

// What every record set shares: selecting rows, stepping through them, counting them. A select
// leaves the record set open on the first row and copies that row into the record's own values
// (TakeCurrent); each step reads the next row from the database into the same place and takes
// it. The rows are those the database held when the select ran: a statement run on the
// connection meanwhile (a cascade's write) first has the rows not yet reached read into memory
// (OdbcCursor).
//
// Errors of the database are shown with ShowDatabaseError and make the operation false.
class DB_BaseRecordset {
public:
    // `defaultSql`: the table list selected from when no SQL is given ("Item"); `columns`: the
    // columns bound by position, named as in a select list. No connection: the shared one.
    DB_BaseRecordset(std::string_view defaultSql, std::span<const std::string_view> columns,
                     OdbcConnection* connection = nullptr);
    virtual ~DB_BaseRecordset();
    DB_BaseRecordset(const DB_BaseRecordset&) = delete;
    DB_BaseRecordset& operator=(const DB_BaseRecordset&) = delete;

    const std::string& GetDefaultSQL() const { return defaultSql_; }

    // Runs `sql` (a SELECT or a procedure call) with its parameters, or, without SQL, the
    // bound columns of the default SQL under the current filter. True when a row was found;
    // the first row is then taken.
    bool Select(std::string_view sql = {});
    bool SelectWithParams(std::string_view sql, const OdbcParams& params);
    // Select under the filter, which is dropped again afterwards.
    bool SelectWhere(DB_Filter filter);

    // Takes the next row (true also for the step onto the end); false at the end, when not
    // open, or when the database failed to give the row (shown, and the rows end there).
    bool StepNext();
    // The rows of the last select, whatever was stepped past; the current row stays.
    int32_t CountRows();

    bool IsOpen() const { return open_; }
    bool IsEOF() const { return !open_ || cursor_.IsEnd(); }
    // The statement the last select ran, as written (a procedure call stays a call), and its
    // parameters.
    const std::string& ExecutedSql() const { return executedSql_; }
    const OdbcParams& ExecutedParams() const { return executedParams_; }
    const DB_Filter& Filter() const { return filter_; }
    void SetFilter(DB_Filter filter) { filter_ = std::move(filter); }
    void Close();

    // The connection the record set works on (null when there is none).
    OdbcConnection* Connection() const;

    virtual bool AddRecord() = 0;
    virtual bool UpdateRecord() = 0;
    virtual bool DeleteRecord() = 0;
    // Copies the current row into the record's own values.
    virtual bool TakeCurrent() = 0;
    // How the last select or table operation ended (DB_Status); not 0 is a failure.
    virtual int GetStatusCode() const { return status_; }

protected:
    std::span<const std::string_view> Columns() const { return columns_; }
    // A column of the current row by position (null at the end).
    const OdbcValue& Field(size_t column) const { return cursor_.Field(column); }
    // The current row (empty at the end).
    std::span<const OdbcValue> CurrentRow() const { return cursor_.Current(); }
    // "SELECT <columns> FROM <default SQL>" and the filter's WHERE clause when there is one.
    std::string DefaultSelect(const DB_Filter& filter) const;
    // Resets the count of the current select (table operations do it too).
    void ResetCount();
    // The connection when it is open; otherwise shows why not and gives null.
    OdbcConnection* OpenConnection() const;
    // Ends an operation with the status; true when it is DB_StatusOk.
    bool EndWith(DB_Status status) {
        status_ = status;
        return status == DB_StatusOk;
    }
    // Ends a step of an operation that ran `part` (a table record set or a record of a cascade):
    // its failure, when `ok` is false, becomes this record set's status (DB_StatusRefused when
    // the part has none to give).
    bool EndStep(bool ok, const DB_BaseRecordset& part);
    // Why no write may run on the connection now: read-only, not open, or (when it is open and
    // writable) a database error such as a refused begin.
    DB_Status UnwritableStatus() const;

private:
    bool Run(std::string_view sql, const OdbcParams& params);

    std::string defaultSql_;
    std::span<const std::string_view> columns_;
    OdbcConnection* connection_ = nullptr;
    DB_Filter filter_;
    OdbcCursor cursor_;
    bool open_ = false;
    bool countComplete_ = false;
    int32_t rowCount_ = 0;
    std::string executedSql_;
    OdbcParams executedParams_;
    DB_Status status_ = DB_StatusOk;
};
