#pragma once

#include "Odbc/OdbcConnection.h"
#include "Odbc/testing/OdbcTestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Makes the fresh database `database` (an OdbcTestDatabase) in a test body or set-up: the test
// is skipped, saying why, when the back end's server programs are missing, and fails on any
// other error.
#define QM_CREATE_TEST_DATABASE(database)                                                          \
    do {                                                                                           \
        bool skip_ = false;                                                                        \
        const std::string error_ = (database).Create(skip_);                                       \
        if (skip_) {                                                                               \
            GTEST_SKIP() << error_;                                                                \
        }                                                                                          \
        ASSERT_EQ(error_, "");                                                                     \
    } while (false)

// Runs each test of a suite once per back end: INSTANTIATE the suite with
// QM_ODBC_BACK_ENDS(Suite). `db` is open read-write on a fresh database and logs its
// statements into `log`. Kept in this header so that the test support library itself needs no
// test framework.
class OdbcBackEndTest : public ::testing::TestWithParam<OdbcBackEnd> {
protected:
    void SetUp() override {
        database = std::make_unique<OdbcTestDatabase>(GetParam());
        QM_CREATE_TEST_DATABASE(*database);
        const OdbcStatus opened =
            db.OpenConnectionString(database->AuthorConnectionString(), OdbcAccess::ReadWrite);
        ASSERT_TRUE(opened.Ok()) << opened.Text();
        ASSERT_EQ(db.BackEnd(), GetParam());
        db.SetStatementLog([this](std::string_view sql) { log.emplace_back(sql); });
    }

    void TearDown() override {
        db.Close();
        database.reset();
    }

    // A second connection to the same database; read-only ones use the reader role.
    void OpenAnother(OdbcConnection& connection, OdbcAccess access) {
        const std::string s = access == OdbcAccess::ReadOnly ? database->ReaderConnectionString()
                                                             : database->AuthorConnectionString();
        const OdbcStatus opened = connection.OpenConnectionString(s, access);
        ASSERT_TRUE(opened.Ok()) << opened.Text();
    }

    std::unique_ptr<OdbcTestDatabase> database;
    OdbcConnection db;
    std::vector<std::string> log;
};

inline std::string OdbcBackEndName(const ::testing::TestParamInfo<OdbcBackEnd>& info) {
    return info.param == OdbcBackEnd::SQLite ? "SQLite" : "PostgreSQL";
}

// So that test listings and failures name the back end rather than its bytes.
inline void PrintTo(OdbcBackEnd backEnd, std::ostream* out) {
    *out << (backEnd == OdbcBackEnd::SQLite ? "SQLite" : "PostgreSQL");
}

#define QM_ODBC_BACK_ENDS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(BackEnds, Suite,                                                      \
                             ::testing::Values(OdbcBackEnd::SQLite, OdbcBackEnd::PostgreSQL),      \
                             OdbcBackEndName)
