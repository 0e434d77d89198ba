#pragma once

#include "Odbc/OdbcStatus.h"
#include "Odbc/OdbcValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class OdbcBackEnd;

// What a connection runs its statements on: the ODBC driver manager (the shared server, any data
// source) or SQLite's own C API (the embedded file). OdbcConnection does everything the back ends
// share (procedure calls, the read-only refusal, the mark count, the log) before a statement
// reaches one of these.

// The rows of a running statement, read one at a time.
class OdbcRowSource {
public:
    virtual ~OdbcRowSource() = default;
    virtual const std::vector<std::string>& Columns() const = 0;
    // Reads the next row into `row`, sized to the columns and reusing the values it holds;
    // `more` false at the end.
    virtual OdbcStatus Next(std::vector<OdbcValue>& row, bool& more) = 0;
};

class OdbcEngine {
public:
    virtual ~OdbcEngine() = default;

    virtual OdbcBackEnd BackEnd() const = 0;
    virtual OdbcStatus GetInfoString(uint16_t infoType, std::string& value) const = 0;
    // Runs a statement with its parameters bound to the `?` marks. With `source`, the rows it
    // gives are left there to be read; `rowsAffected` (when given) gets the count of rows an
    // INSERT, UPDATE or DELETE changed, -1 when unknown.
    virtual OdbcStatus Run(const std::string& sql, const std::vector<OdbcValue>& params,
                           std::unique_ptr<OdbcRowSource>* source, int64_t* rowsAffected) = 0;
    virtual OdbcStatus Begin() = 0;
    virtual OdbcStatus Commit() = 0;
    virtual OdbcStatus Rollback() = 0;
};
