#pragma once

#include "db/DB_BaseRecordset.h"

#include <optional>
#include <vector>

// A record set over one table that adds, changes and deletes rows. It keeps two copies of a
// row: the current row of the last select (which TakeCurrent copies into the record's values)
// and the fields that PutValues sets from those values for the next write. A write sends only
// the fields put, so columns the record does not carry keep what they hold.
//
// Update and delete act on the row that the key filter of the record's values names, never on
// whatever row is current; a new row's generated key is the one the database gives. On a
// read-only connection add, update and delete are refused before any statement runs. Every
// table operation leaves the record set closed.
class DB_TableRecordset : public DB_BaseRecordset {
public:
    // `generatedKey`: the column whose value the database gives a new row (empty: none).
    DB_TableRecordset(std::string_view table, std::span<const std::string_view> columns,
                      std::string_view generatedKey, OdbcConnection* connection);

    bool AddRecord() override;
    bool UpdateRecord() override;
    bool DeleteRecord() override;

    bool TakeCurrent() override { return TakeFrom(CurrentRow()); }
    // Takes the record's values from a row of this table's columns in their order: the current
    // row, or the part of a joined row that a select record set holds for this table.
    virtual bool TakeFrom(std::span<const OdbcValue> row) = 0;

    // The filter that selects the row of the record's values by its key.
    virtual bool GetKeyFilter(DB_Filter& out) = 0;
    virtual bool PrepareUpdate() { return PutValues(); }
    // Copies the record's values into the fields a write sends.
    virtual bool PutValues() = 0;

protected:
    // Sets the field of a column (by position) for the next add or update.
    void Put(size_t column, OdbcValue value);
    // Gives the record the key the database made for the row just added.
    virtual void TakeNewKey(int64_t /*key*/) {}

private:
    // The connection when a write may run on it; false (and nothing run) otherwise.
    OdbcConnection* WritableConnection();
    bool PutAll();

    std::string generatedKey_;
    std::vector<std::optional<OdbcValue>> puts_;
};
