#include "Odbc/testing/SqliteTestDatabase.h"

SqliteTestDatabase::SqliteTestDatabase() = default;
SqliteTestDatabase::~SqliteTestDatabase() = default;
std::string SqliteTestDatabase::ConnectionString() const {
    return {};
}
