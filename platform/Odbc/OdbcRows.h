#pragma once

#include "Odbc/OdbcValue.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// The rows of one query, fetched into memory, with a cursor over them. Columns are taken by
// position: PostgreSQL folds unquoted names to lower case, so names are for messages only.
// Moving works the same on every driver, whether or not it has scrollable cursors; to see the
// database again, run the query again.
class OdbcRows {
public:
    OdbcRows() = default;
    OdbcRows(std::vector<std::string> columns, std::vector<std::vector<OdbcValue>> rows);

    std::size_t ColumnCount() const { return columns_.size(); }
    const std::string& ColumnName(std::size_t column) const { return columns_.at(column); }
    std::size_t RowCount() const { return rows_.size(); }
    bool Empty() const { return rows_.empty(); }
    std::span<const OdbcValue> RowAt(std::size_t row) const { return rows_.at(row); }

    // The cursor starts on the first row (at the end when there are none).
    void MoveFirst() { position_ = 0; }
    void MoveNext();
    void MoveLast() { position_ = rows_.empty() ? 0 : rows_.size() - 1; }
    // Past the last row (always so when there are no rows).
    bool IsEnd() const { return position_ >= rows_.size(); }
    std::size_t Position() const { return position_; }
    // A column of the current row; a null value at the end.
    const OdbcValue& Field(std::size_t column) const;
    std::span<const OdbcValue> Current() const;

private:
    std::vector<std::string> columns_;
    std::vector<std::vector<OdbcValue>> rows_;
    std::size_t position_ = 0;
};
