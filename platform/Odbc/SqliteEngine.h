#pragma once

#include "Odbc/OdbcEngine.h"

#include <memory>
#include <string_view>

// Statements on an embedded database file through SQLite's own C API: prepared statements with
// bound parameters, values read in the type SQLite holds them in (integer, double, text; a blob
// as its bytes), rows stepped one at a time with nothing copied in between.
namespace SqliteEngine {
// Opens (and makes, when missing) the database file. `timeoutMs`: how long a statement waits for
// another connection's lock.
OdbcStatus Open(std::string_view file, int timeoutMs, std::unique_ptr<OdbcEngine>& engine);
} // namespace SqliteEngine
