#pragma once

#include "Odbc/OdbcEngine.h"

#include <memory>

class PqSettings;

// Statements on a PostgreSQL server through its own client library, libpq: the driver
// connection strings that name PostgreSQL's ODBC driver come here. Parameters are bound (the
// `?` marks numbered `$1` ...; integers sent as bigint, doubles as double precision, text as
// varchar, nulls untyped); outside a transaction rows come one by one as the server sends them,
// inside one the whole result at once; values are read in the types of their columns: integers (and
// booleans as 0 or 1), doubles, text, nulls. Rows come as text, the form the server prints them in:
// a REAL's 86.7 reads as the double 86.7, not as the float widened to 86.69999694824219.
//
// Inside a transaction each statement runs under a savepoint of its own, so a statement the
// server refuses undoes only itself, as on SQLite, and the transaction goes on. A COMMIT the
// server turns into a rollback is a failure (SQLSTATE 40000). The server's notices are not
// printed; the password is wiped from libpq's copy once connected.
namespace PqEngine {
OdbcStatus Connect(const PqSettings& settings, std::unique_ptr<OdbcEngine>& engine);
} // namespace PqEngine
