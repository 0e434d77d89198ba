#pragma once

#include "db/DB_BaseRecordset.h"

#include <cstdint>

// Counts the rows of another record set's select with one COUNT(*) statement over it, without
// fetching them; a procedure call is counted over the SELECT it stands for.
class DB_CountRec {
public:
    explicit DB_CountRec(OdbcConnection* connection = nullptr) : connection_(connection) {}

    // The number of rows, or -1 when the other record set is not open or the count failed (no
    // message: the caller can count otherwise).
    int32_t Count(const DB_BaseRecordset& other);

private:
    OdbcConnection* connection_;
};
