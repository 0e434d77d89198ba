#pragma once

#include "db/BrowserRecord.h"
#include "db/DB_BaseRecordset.h"

// The base of the record sets over joined rows that the browsers read. A concrete kind holds
// table record sets for the tables of its join and moves values between its row and them; the
// cursor operations that every kind answers alike are here.
class DB_SelectRecordset : public DB_BaseRecordset, public virtual BrowserRecord {
public:
    using DB_BaseRecordset::DB_BaseRecordset;

    bool Next() override { return StepNext(); }
    bool AtEnd() override { return IsOpen() && IsEOF(); }
    int32_t GetCount() override { return CountRows(); }
    bool IsActive() override { return IsOpen(); }
};
