#include "Odbc/testing/SqliteTestDatabase.h"

#include "Odbc/OdbcDrivers.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

SqliteTestDatabase::SqliteTestDatabase() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-odbc-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder for a test database");
    }
    folder_ = pattern;
    file_ = folder_ + "/content.db";
}

SqliteTestDatabase::~SqliteTestDatabase() {
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string SqliteTestDatabase::ConnectionString() const {
    std::string s;
    if (!OdbcSqliteConnectionString(file_, s)) {
        return {};
    }
    return s;
}
