#pragma once

#include "Odbc/OdbcStatus.h"
#include "Odbc/OdbcValue.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

class OdbcConnection;
class OdbcRowSource;

// The rows of one query, read from the database as the cursor moves: only the current row is in
// memory, its values reused from row to row. Columns are taken by position (PostgreSQL folds
// unquoted names to lower case, so names are for messages only).
//
// A cursor reads what the database held when its query ran. Before its connection runs any other
// statement (or begins or ends a transaction, or closes), the rows the cursor has not reached are
// read into memory and the statement is let go, so a write on the same connection never changes
// what a cursor still has to give, and no statement stays open beside another. Reaching the end
// lets go of the statement too.
//
// Opened by OdbcConnection::OpenCursor; neither copied nor moved (the connection knows it by its
// address).
class OdbcCursor {
public:
    OdbcCursor();
    ~OdbcCursor();
    OdbcCursor(const OdbcCursor&) = delete;
    OdbcCursor& operator=(const OdbcCursor&) = delete;

    // A query ran and the cursor was not closed since.
    bool IsOpen() const { return open_; }
    // Past the last row (always so when closed or without rows).
    bool IsEnd() const { return !onRow_; }
    std::size_t ColumnCount() const { return columns_.size(); }
    const std::string& ColumnName(std::size_t column) const { return columns_.at(column); }
    // A column of the current row; a null value at the end.
    const OdbcValue& Field(std::size_t column) const;
    // The current row (empty at the end).
    std::span<const OdbcValue> Current() const;

    // Moves to the next row. At the end it stays there; an error of the database ends the rows.
    OdbcStatus MoveNext();
    // Reads every row after the current one into memory now and lets the statement go; gives
    // how many there are. The current row stays.
    OdbcStatus ReadAhead(std::size_t& rowsAfter);
    void Close();

private:
    friend class OdbcConnection;
    // Takes the running statement's rows and reads the first.
    OdbcStatus Start(OdbcConnection* connection, std::unique_ptr<OdbcRowSource> source);
    // Reads the rest into memory and forgets the connection (called by it).
    void Detach();
    void Release();

    OdbcConnection* connection_ = nullptr; // while the statement runs
    std::unique_ptr<OdbcRowSource> source_;
    std::vector<std::string> columns_;
    std::vector<OdbcValue> row_;
    std::deque<std::vector<OdbcValue>> ahead_; // read by Detach or ReadAhead, not reached yet
    OdbcStatus aheadFailure_;                  // met while reading ahead: given after those rows
    bool open_ = false;
    bool onRow_ = false;
};
