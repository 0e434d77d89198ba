#pragma once

#include "Odbc/OdbcConnection.h"
#include "Odbc/testing/PostgresTestServer.h"
#include "Odbc/testing/SqliteTestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A fresh, empty database on one back end: a file of its own for SQLite, a database of its own
// on the process's private server for PostgreSQL.
class OdbcTestDatabase {
public:
    explicit OdbcTestDatabase(OdbcBackEnd backEnd) : backEnd_(backEnd) {}
    ~OdbcTestDatabase();
    OdbcTestDatabase(const OdbcTestDatabase&) = delete;
    OdbcTestDatabase& operator=(const OdbcTestDatabase&) = delete;

    // Empty on success. `skip` is set when the back end's server program or driver is missing:
    // the test is then skipped with the returned reason.
    std::string Create(bool& skip);

    OdbcBackEnd BackEnd() const { return backEnd_; }
    // The connection string of the role that may write, and of the role that may only read
    // (the same file for SQLite, where the read-only flag of the connection is all there is).
    std::string AuthorConnectionString() const;
    std::string ReaderConnectionString() const;

private:
    OdbcBackEnd backEnd_;
    std::unique_ptr<SqliteTestDatabase> sqlite_;
    PostgresTestServer* server_ = nullptr;
    std::string database_;
};

// Runs each test of a suite once per back end: INSTANTIATE the suite with
// QM_ODBC_BACK_ENDS(Suite). `db` is open read-write on a fresh database and logs its
// statements into `log`.
class OdbcBackEndTest : public ::testing::TestWithParam<OdbcBackEnd> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A second connection to the same database; read-only ones use the reader role.
    void OpenAnother(OdbcConnection& connection, OdbcAccess access);

    std::unique_ptr<OdbcTestDatabase> database;
    OdbcConnection db;
    std::vector<std::string> log;
};

std::string OdbcBackEndName(const ::testing::TestParamInfo<OdbcBackEnd>& info);

#define QM_ODBC_BACK_ENDS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(BackEnds, Suite,                                                      \
                             ::testing::Values(OdbcBackEnd::SQLite, OdbcBackEnd::PostgreSQL),      \
                             OdbcBackEndName)
