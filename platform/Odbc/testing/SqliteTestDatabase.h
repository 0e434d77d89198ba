#pragma once

#include <string>

// A database file in a temporary folder of its own, removed with the folder at the end. The
// file is made by the driver on the first connection.
class SqliteTestDatabase {
public:
    SqliteTestDatabase();
    ~SqliteTestDatabase();
    SqliteTestDatabase(const SqliteTestDatabase&) = delete;
    SqliteTestDatabase& operator=(const SqliteTestDatabase&) = delete;

    const std::string& Folder() const { return folder_; }
    const std::string& File() const { return file_; }
    // The driver connection string; empty when the SQLite driver is not installed.
    std::string ConnectionString() const;

private:
    std::string folder_;
    std::string file_;
};
