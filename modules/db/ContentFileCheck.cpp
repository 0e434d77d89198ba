/*
 * Classifies a file by tests that run from cheap to costly: existence, type and header bytes
 * first, then an integrity check through a read-only connection, and last a look for the expected
 * tables. The first test that fails decides the state, and the detail text is filled only for a
 * damaged file.
 */
#include "db/ContentFileCheck.h"

#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcDrivers.h"
#include "Odbc/OdbcRows.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string_view>
#include <sys/stat.h>

namespace {

// Every database file of the embedded driver starts with these 16 bytes.
constexpr std::string_view kDatabaseHeader{"SQLite format 3\0", 16};
// The tables every content database has, whoever made it.
constexpr std::array<std::string_view, 3> kContentTables = {"Item", "ParentChildLink", "Location"};

// A file that cannot be opened or is shorter than 16 bytes fails on gcount, so the zero-filled
// rest of the buffer is never taken for content.
bool HasDatabaseHeader(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<char, kDatabaseHeader.size()> bytes{};
    in.read(bytes.data(), bytes.size());
    return in.gcount() == static_cast<std::streamsize>(bytes.size()) &&
           std::string_view(bytes.data(), bytes.size()) == kDatabaseHeader;
}

} // namespace

ContentFileState InspectContentFile(const std::string& file, std::string& detail) {
    detail.clear();
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        return ContentFileState::Missing;
    }
    if (!S_ISREG(st.st_mode) || !HasDatabaseHeader(file)) {
        // An empty regular file has no header either, so it is told apart here from a file of some
        // other kind.
        return st.st_size == 0 && S_ISREG(st.st_mode) ? ContentFileState::Empty
                                                      : ContentFileState::Foreign;
    }
    std::string connectionString;
    OdbcConnection connection;
    OdbcStatus status = OdbcSqliteConnectionString(file, connectionString);
    if (status) {
        status = connection.OpenConnectionString(connectionString, OdbcAccess::ReadOnly);
    }
    OdbcRows rows;
    if (status) {
        status = connection.Query("SELECT quick_check FROM pragma_quick_check()", {}, rows);
    }
    // A sound database answers with the single row "ok"; otherwise the rows describe problems, and
    // the first becomes the detail.
    if (!status || rows.RowCount() != 1 || rows.RowAt(0).empty() ||
        rows.RowAt(0)[0].AsText() != "ok") {
        detail = !status
                     ? status.Text()
                     : (rows.RowCount() > 0 && !rows.RowAt(0).empty() ? rows.RowAt(0)[0].AsText()
                                                                      : std::string("no rows"));
        return ContentFileState::Damaged;
    }
    for (const std::string_view table : kContentTables) {
        OdbcRows found;
        status =
            connection.Query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?",
                             {OdbcValue(table)}, found);
        if (!status) {
            detail = status.Text();
            return ContentFileState::Damaged;
        }
        // The file is a sound database but lacks a required table, so it is foreign rather than
        // damaged, and detail stays empty.
        if (found.RowCount() == 0) {
            return ContentFileState::Foreign;
        }
    }
    return ContentFileState::Usable;
}
