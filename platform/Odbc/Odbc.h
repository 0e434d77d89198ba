#pragma once

// Odbc: our own small layer through which the content database is read and written: the
// embedded database through SQLite's own C API, a shared server (PostgreSQL) and any other data
// source through the ODBC C API (unixODBC). One connection class serves both:
// - OdbcConnection: open by data source or driver connection string, read-only refusal in the
//   layer, transactions, SQLGetInfo, the back end, statements with bound parameters, rows read
//   as a cursor moves (OdbcCursor) or fetched into memory (OdbcRows), keys made by the database,
//   procedure calls rewritten into SELECTs (OdbcProcedures), a statement log.
// - OdbcStatus: success or an error with the SQLSTATE and the driver's text, never the
//   connection string.
// - OdbcDrivers, ContentDatabaseLocation: the driver libraries of this system and where the
//   content database lives.

#include "Odbc/ContentDatabaseLocation.h"
#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcCursor.h"
#include "Odbc/OdbcDrivers.h"
#include "Odbc/OdbcProcedures.h"
#include "Odbc/OdbcRows.h"
#include "Odbc/OdbcStatus.h"
#include "Odbc/OdbcValue.h"
