#pragma once

#include "Odbc/OdbcEngine.h"

#include <memory>
#include <string_view>

enum class OdbcAccess;

// Statements through the ODBC driver manager (unixODBC): PostgreSQL's driver for a shared server
// and whatever driver a data source names. Integer and bit columns are fetched as 64-bit
// integers, real and float ones as doubles, everything else as UTF-8 text in pieces.
namespace OdbcDriverEngine {
// Connects to the data source of that name, or (`dataSource` false) through a driver connection
// string. The status carries the driver's diagnostics as they are: the caller scrubs them.
OdbcStatus Connect(bool dataSource, std::string_view target, std::string_view user,
                   std::string_view password, OdbcAccess access,
                   std::unique_ptr<OdbcEngine>& engine);
} // namespace OdbcDriverEngine
