#pragma once

#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcDrivers.h"
#include "Odbc/testing/PostgresTestServer.h"
#include "Odbc/testing/SqliteTestDatabase.h"

#include <memory>
#include <optional>
#include <string>

// A fresh, empty database on one back end: a file of its own for SQLite, a database of its own
// on the process's private server for PostgreSQL.
class OdbcTestDatabase {
public:
    explicit OdbcTestDatabase(OdbcBackEnd backEnd) : backEnd_(backEnd) {}
    ~OdbcTestDatabase();
    OdbcTestDatabase(const OdbcTestDatabase&) = delete;
    OdbcTestDatabase& operator=(const OdbcTestDatabase&) = delete;

    // Empty on success. `skip` is set when PostgreSQL's server programs are missing: the test is
    // then skipped with the returned reason.
    std::string Create(bool& skip);

    OdbcBackEnd BackEnd() const { return backEnd_; }
    // The connection string of the role that may write, and of the role that may only read
    // (the same file for SQLite, where the read-only flag of the connection is all there is).
    std::string AuthorConnectionString() const;
    std::string ReaderConnectionString() const;
    // PostgreSQL: the server settings that reach this database, the author as the user and the
    // reader as the reading role. SQLite: nothing.
    std::optional<OdbcServer> ServerSettings() const;

private:
    OdbcBackEnd backEnd_;
    std::unique_ptr<SqliteTestDatabase> sqlite_;
    PostgresTestServer* server_ = nullptr;
    std::string database_;
};
