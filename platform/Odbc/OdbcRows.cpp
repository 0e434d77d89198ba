/*
 * The cursor stops one past the last row, where reads give null or an empty span instead of
 * failing.
 */
#include "Odbc/OdbcRows.h"

OdbcRows::OdbcRows(std::vector<std::string> columns, std::vector<std::vector<OdbcValue>> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

void OdbcRows::MoveNext() {
    if (position_ < rows_.size()) {
        ++position_;
    }
}

const OdbcValue& OdbcRows::Field(std::size_t column) const {
    // Static, so the reference returned for a miss outlives the call.
    static const OdbcValue null;
    if (IsEnd() || column >= rows_[position_].size()) {
        return null;
    }
    return rows_[position_][column];
}

std::span<const OdbcValue> OdbcRows::Current() const {
    if (IsEnd()) {
        return {};
    }
    return rows_[position_];
}
