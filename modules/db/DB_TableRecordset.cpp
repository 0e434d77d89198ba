/*
 * Writes single table rows by building INSERT, UPDATE and DELETE statements with bound values.
 * Each write first gets a connection from WritableConnection, which closes the open row set. Adds
 * and updates then call PutAll, which empties the slots and runs PrepareUpdate; the slots that
 * hold a value afterwards become the statement's columns. Updates and deletes find their row
 * through GetKeyFilter and do nothing without a key.
 */
#include "db/DB_TableRecordset.h"

#include "db/ContentDatabase.h"

DB_TableRecordset::DB_TableRecordset(std::string_view table,
                                     std::span<const std::string_view> columns,
                                     std::string_view generatedKey, OdbcConnection* connection)
    : DB_BaseRecordset(table, columns, connection), generatedKey_(generatedKey) {}

void DB_TableRecordset::Put(size_t column, OdbcValue value) {
    // The slots are sized on first use, one for each column. An empty slot keeps its column out of
    // the statement, and at() throws for an index beyond the columns.
    if (puts_.size() != Columns().size()) {
        puts_.assign(Columns().size(), std::nullopt);
    }
    puts_.at(column) = std::move(value);
}

OdbcConnection* DB_TableRecordset::WritableConnection() {
    Close();
    OdbcConnection* connection = Connection();
    if (connection != nullptr && connection->IsOpen() && connection->IsReadOnly()) {
        // The driver of the embedded database would not refuse; a reader never writes.
        return nullptr;
    }
    return OpenConnection();
}

bool DB_TableRecordset::PutAll() {
    // Clearing first keeps values of an earlier write, already moved from, out of this one.
    puts_.assign(Columns().size(), std::nullopt);
    return PrepareUpdate();
}

bool DB_TableRecordset::AddRecord() {
    OdbcConnection* connection = WritableConnection();
    if (connection == nullptr) {
        return EndWith(UnwritableStatus());
    }
    if (!PutAll()) {
        return EndWith(DB_StatusRefused);
    }
    std::string names;
    std::string marks;
    OdbcParams params;
    // Names, marks and values grow together, so they stay in step: with columns A, B, C and only A
    // and C set, the text is (A, C) VALUES (?, ?) with two values.
    for (size_t i = 0; i < puts_.size(); ++i) {
        if (puts_[i]) {
            names += names.empty() ? "" : ", ";
            names += Columns()[i];
            marks += marks.empty() ? "?" : ", ?";
            params.push_back(std::move(*puts_[i]));
        }
    }
    std::string sql = "INSERT INTO " + GetDefaultSQL();
    // A column list may not be empty, so a row with no values set is added with DEFAULT VALUES.
    sql += names.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")";
    OdbcStatus status;
    if (generatedKey_.empty()) {
        status = connection->Execute(sql, params);
    } else {
        int64_t key = 0;
        status = connection->Insert(sql, params, generatedKey_, key);
        // The new key is taken over only when the insert succeeded.
        if (status) {
            TakeNewKey(key);
        }
    }
    if (!status) {
        ShowDatabaseError(status.Text());
        return EndWith(DB_StatusDatabaseError);
    }
    return EndWith(DB_StatusOk);
}

bool DB_TableRecordset::UpdateRecord() {
    OdbcConnection* connection = WritableConnection();
    DB_Filter key;
    if (connection == nullptr) {
        return EndWith(UnwritableStatus());
    }
    // The key is checked first, so without one PrepareUpdate is not run.
    if (!GetKeyFilter(key) || !PutAll()) {
        return EndWith(DB_StatusRefused);
    }
    std::string sql = "UPDATE " + GetDefaultSQL() + " SET ";
    OdbcParams params;
    for (size_t i = 0; i < puts_.size(); ++i) {
        if (puts_[i]) {
            sql += params.empty() ? "" : ", ";
            sql += Columns()[i];
            sql += " = ?";
            params.push_back(std::move(*puts_[i]));
        }
    }
    if (params.empty()) {
        return EndWith(DB_StatusOk); // nothing to write
    }
    sql += " WHERE " + key.text;
    // Marks are filled from left to right, so the key's values must follow those of SET: with two
    // columns set and one key value, the key is the third.
    params.insert(params.end(), key.params.begin(), key.params.end());
    int64_t changed = 0;
    if (OdbcStatus status = connection->Execute(sql, params, &changed); !status) {
        ShowDatabaseError(status.Text());
        return EndWith(DB_StatusDatabaseError);
    }
    // A statement that ran but matched no row ends as NoRow, so a caller can tell a vanished row
    // from a written one.
    return EndWith(changed != 0 ? DB_StatusOk : DB_StatusNoRow);
}

bool DB_TableRecordset::DeleteRecord() {
    OdbcConnection* connection = WritableConnection();
    DB_Filter key;
    if (connection == nullptr) {
        return EndWith(UnwritableStatus());
    }
    // Without a key the delete is refused, so no statement goes out that lacks a row condition.
    if (!GetKeyFilter(key)) {
        return EndWith(DB_StatusRefused);
    }
    int64_t deleted = 0;
    if (OdbcStatus status = connection->Execute(
            "DELETE FROM " + GetDefaultSQL() + " WHERE " + key.text, key.params, &deleted);
        !status) {
        ShowDatabaseError(status.Text());
        return EndWith(DB_StatusDatabaseError);
    }
    return EndWith(deleted != 0 ? DB_StatusOk : DB_StatusNoRow);
}
