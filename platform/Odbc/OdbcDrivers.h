#pragma once

#include "Odbc/OdbcStatus.h"

#include <functional>
#include <string>
#include <string_view>

// The ODBC driver libraries of this system, found by file so that a connection string can name
// them and nothing has to be registered system-wide (odbcinst.ini).
namespace OdbcDrivers {
// The full path of a driver library in the driver folders of this system (the multiarch
// `/usr/lib/<triplet>/odbc`, `/usr/lib/odbc`, `/usr/local/lib/odbc`); empty when none holds it.
std::string Find(std::string_view fileName);
// PostgreSQL's Unicode driver (psqlodbcw.so). The embedded database needs no driver library.
std::string Postgres();
} // namespace OdbcDrivers

// Where a PostgreSQL server is and whom to connect as. No password: libpq finds one itself
// (PGPASSWORD, PGPASSFILE or ~/.pgpass) when the server asks for one.
struct OdbcServer {
    std::string host; // a host name, or a socket folder when it begins with '/'
    int port = 5432;
    std::string database;
    std::string user;
    // The role a connection that only reads takes (people who are not authoring): the server
    // gives it SELECT and nothing else. Empty: such connections take `user` too.
    std::string readerUser;
};

// The driver name of the embedded database's connection strings: no library, SQLite's C API.
inline constexpr std::string_view kSqliteDriver = "SQLite3";

// Driver connection strings: the embedded database's, and the server's naming PostgreSQL's
// driver library by its path (by its file name when it is not installed: the connection goes
// through libpq, which needs none). The drivers read a value up to the next ';' and know no
// quoting, so a value holding ';' (or a brace, a line end, a NUL) could add attributes of its
// own: it is refused (BadArgument).
OdbcStatus OdbcSqliteConnectionString(std::string_view databaseFile, std::string& out);
OdbcStatus OdbcPostgresConnectionString(const OdbcServer& server, std::string& out);

// Calls `attribute` with each key and value of a driver connection string, in order: keys with
// the blanks before them taken off, a value up to the next ';' or, when it opens with '{', up to
// the '}'.
void OdbcForEachAttribute(
    std::string_view connectionString,
    const std::function<void(std::string_view key, std::string_view value)>& attribute);
bool OdbcSameKey(std::string_view a, std::string_view b);
