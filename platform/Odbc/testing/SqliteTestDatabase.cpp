/*
 * Puts the database file inside the temporary folder, which is declared first and so exists first.
 */
#include "Odbc/testing/SqliteTestDatabase.h"

#include "Odbc/OdbcDrivers.h"

SqliteTestDatabase::SqliteTestDatabase() : file_(folder_.Path() + "/content.db") {}

std::string SqliteTestDatabase::ConnectionString() const {
    std::string s;
    if (!OdbcSqliteConnectionString(file_, s)) {
        return {};
    }
    return s;
}
