/*
 * Runs selects through a cursor, steps over the rows and counts them for the record sets built on
 * it. Select, SelectWithParams and SelectWhere all end in Run, which drops the previous result,
 * records the statement, opens the cursor and has the derived class copy the first row through
 * TakeCurrent. StepNext repeats that copy for each later row. Outcomes pass through EndWith, so
 * the stored status and the returned bool agree; EndStep and UnwritableStatus let derived writes
 * report in the same terms.
 */
#include "db/DB_BaseRecordset.h"

#include "db/ContentDatabase.h"

DB_BaseRecordset::DB_BaseRecordset(std::string_view defaultSql,
                                   std::span<const std::string_view> columns,
                                   OdbcConnection* connection)
    : defaultSql_(defaultSql), columns_(columns), connection_(connection) {}

DB_BaseRecordset::~DB_BaseRecordset() = default;

// The shared connection is looked up at each call and not kept, so a record set made without one
// uses whatever GetContentDatabase gives at that moment.
OdbcConnection* DB_BaseRecordset::Connection() const {
    return connection_ != nullptr ? connection_ : GetContentDatabase();
}

OdbcConnection* DB_BaseRecordset::OpenConnection() const {
    OdbcConnection* connection = Connection();
    if (connection == nullptr || !connection->IsOpen()) {
        ShowDatabaseError("the content database is not open");
        return nullptr;
    }
    return connection;
}

std::string DB_BaseRecordset::DefaultSelect(const DB_Filter& filter) const {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) {
            sql += ", ";
        }
        sql += columns_[i];
    }
    sql += " FROM ";
    sql += defaultSql_;
    if (!filter.Empty()) {
        sql += " WHERE ";
        sql += filter.text;
    }
    return sql;
}

bool DB_BaseRecordset::Select(std::string_view sql) {
    // Only the default select uses the filter and its parameters; SQL passed in runs as it stands,
    // with nothing bound.
    return sql.empty() ? Run(DefaultSelect(filter_), filter_.params) : Run(sql, {});
}

bool DB_BaseRecordset::SelectWithParams(std::string_view sql, const OdbcParams& params) {
    return Run(sql, params);
}

bool DB_BaseRecordset::SelectWhere(DB_Filter filter) {
    filter_ = std::move(filter);
    const bool found = Select();
    // A filter set earlier with SetFilter is not restored: a plain Select after this one runs
    // without a WHERE clause.
    filter_ = DB_Filter();
    return found;
}

bool DB_BaseRecordset::Run(std::string_view sql, const OdbcParams& params) {
    ResetCount();
    open_ = false;
    cursor_.Close();
    // Recorded before the connection is checked, so after a failure ExecutedSql gives the
    // statement that was attempted. IsOpen tells whether it has a result.
    executedSql_ = sql;
    executedParams_ = params;
    OdbcConnection* connection = OpenConnection();
    if (connection == nullptr) {
        return EndWith(DB_StatusNotOpen);
    }
    if (OdbcStatus status = connection->OpenCursor(sql, params, cursor_); !status) {
        ShowDatabaseError(status.Text());
        return EndWith(DB_StatusDatabaseError);
    }
    open_ = true;
    if (cursor_.IsEnd()) {
        return EndWith(DB_StatusNoRow);
    }
    (void)TakeCurrent();
    return EndWith(DB_StatusOk);
}

bool DB_BaseRecordset::EndStep(bool ok, const DB_BaseRecordset& part) {
    if (ok) {
        return EndWith(DB_StatusOk);
    }
    // A part can fail while its status still reads Ok. Passing that on would turn the failure into
    // a success, so it becomes DB_StatusRefused.
    const int partStatus = part.GetStatusCode();
    return EndWith(partStatus != DB_StatusOk ? static_cast<DB_Status>(partStatus)
                                             : DB_StatusRefused);
}

DB_Status DB_BaseRecordset::UnwritableStatus() const {
    const OdbcConnection* connection = Connection();
    if (connection == nullptr || !connection->IsOpen()) {
        return DB_StatusNotOpen;
    }
    return connection->IsReadOnly() ? DB_StatusReadOnly : DB_StatusDatabaseError;
}

bool DB_BaseRecordset::StepNext() {
    if (IsEOF()) {
        return false;
    }
    // Counts the row being left, until CountRows has fixed the total. After two steps in a
    // five-row select rowCount_ is 2; CountRows then adds 1 for the current row and 2 still ahead,
    // and later steps must not add to the 5.
    if (!countComplete_) {
        ++rowCount_;
    }
    if (OdbcStatus status = cursor_.MoveNext(); !status) {
        // The cursor ends its rows there: the step failed, not one onto the end.
        ShowDatabaseError(status.Text());
        return EndWith(DB_StatusDatabaseError);
    }
    if (!cursor_.IsEnd()) {
        (void)TakeCurrent();
    }
    return true;
}

int32_t DB_BaseRecordset::CountRows() {
    // The rows stepped past, the current one and those after it, which are read into memory
    // for it: a procedure call is counted too, and the current row does not move.
    if (!countComplete_ && open_) {
        std::size_t after = 0;
        if (OdbcStatus status = cursor_.ReadAhead(after); !status) {
            ShowDatabaseError(status.Text());
        }
        rowCount_ += static_cast<int32_t>((cursor_.IsEnd() ? 0 : 1) + after);
        countComplete_ = true;
    }
    return countComplete_ ? rowCount_ : 0;
}

void DB_BaseRecordset::ResetCount() {
    countComplete_ = false;
    rowCount_ = 0;
}

void DB_BaseRecordset::Close() {
    open_ = false;
    cursor_.Close();
    ResetCount();
}
