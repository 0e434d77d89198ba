#pragma once

#include "BasicTesting/TempFolder.h"

#include <string>

// A database file in a temporary folder of its own, removed with the folder at the end. The
// file is made on the first connection.
class SqliteTestDatabase {
public:
    SqliteTestDatabase();
    SqliteTestDatabase(const SqliteTestDatabase&) = delete;
    SqliteTestDatabase& operator=(const SqliteTestDatabase&) = delete;

    const std::string& Folder() const { return folder_.Path(); }
    const std::string& File() const { return file_; }
    // The connection string; empty when the folder's name cannot stand in one.
    std::string ConnectionString() const;

private:
    test_support::TempFolder folder_{"qm-odbc"};
    std::string file_;
};
