#include "Odbc/OdbcDrivers.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders Debian and other systems keep ODBC drivers in: the multiarch ones first.
std::vector<fs::path> DriverFolders() {
    std::vector<fs::path> folders;
    for (const char* base : {"/usr/lib", "/usr/local/lib"}) {
        std::error_code ec;
        for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path odbc = it->path() / "odbc";
            if (it->path().filename().string().find("-linux-") != std::string::npos &&
                fs::is_directory(odbc, ec)) {
                folders.push_back(odbc);
            }
        }
        folders.push_back(fs::path(base) / "odbc");
    }
    folders.emplace_back("/usr/lib64");
    return folders;
}

// A value of a connection string. The drivers read their attributes up to the next ';' and
// take no braces, so a ';' would end the value early and what follows would be read as
// attributes of its own: such a value is refused, as are braces, line ends and NUL. The driver
// manager alone reads the DRIVER value in braces.
bool AppendValue(std::string& out, std::string_view key, std::string_view value) {
    if (value.find_first_of(std::string_view(";{}\r\n\0", 6)) != std::string_view::npos) {
        return false;
    }
    if (key == "DRIVER") {
        out.append(key).append("={").append(value).append("};");
    } else {
        out.append(key).append("=").append(value).append(";");
    }
    return true;
}

} // namespace

std::string OdbcDrivers::Find(std::string_view fileName) {
    std::error_code ec;
    for (const fs::path& folder : DriverFolders()) {
        const fs::path file = folder / fileName;
        if (fs::is_regular_file(file, ec)) {
            return file.string();
        }
    }
    return {};
}

std::string OdbcDrivers::Postgres() {
    return Find("psqlodbcw.so");
}

OdbcStatus OdbcSqliteConnectionString(std::string_view databaseFile, std::string& out) {
    out.clear();
    if (databaseFile.empty()) {
        return OdbcStatus::Error(OdbcFailure::BadArgument, "no database file is named");
    }
    std::string s;
    // "SQLite3" is no driver library: OdbcConnection opens the file through SQLite itself.
    // Timeout: how long a statement waits for another connection's write lock, in ms.
    if (!AppendValue(s, "DRIVER", kSqliteDriver) || !AppendValue(s, "Database", databaseFile)) {
        return OdbcStatus::Error(OdbcFailure::BadArgument,
                                 "the database file's name holds a ';', a brace or a line "
                                 "end, which a connection string cannot carry");
    }
    s += "Timeout=5000;";
    out = std::move(s);
    return {};
}

OdbcStatus OdbcPostgresConnectionString(const OdbcServer& server, std::string& out) {
    out.clear();
    // The connection goes through libpq, which needs no driver library; the name tells the
    // connection which server it is for.
    std::string driver = OdbcDrivers::Postgres();
    if (driver.empty()) {
        driver = "psqlodbcw.so";
    }
    if (server.database.empty() || server.port <= 0 || server.port > 65535) {
        return OdbcStatus::Error(OdbcFailure::BadArgument,
                                 "a server needs a database name and a port from 1 to 65535");
    }
    std::string s;
    if (!AppendValue(s, "DRIVER", driver) || !AppendValue(s, "Servername", server.host) ||
        !AppendValue(s, "Database", server.database) || !AppendValue(s, "Username", server.user)) {
        return OdbcStatus::Error(OdbcFailure::BadArgument,
                                 "a server setting holds a ';', a brace or a line end, which a "
                                 "connection string cannot carry");
    }
    s += "Port=" + std::to_string(server.port) + ";";
    // Booleans as numbers, not as the text "1" and "0".
    s += "BoolsAsChar=0;";
    out = std::move(s);
    return {};
}

void OdbcForEachAttribute(
    std::string_view connectionString,
    const std::function<void(std::string_view key, std::string_view value)>& attribute) {
    std::string_view rest = connectionString;
    while (!rest.empty()) {
        const std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos) {
            break;
        }
        std::string_view key = rest.substr(0, equals);
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.front())) != 0) {
            key.remove_prefix(1);
        }
        rest.remove_prefix(equals + 1);
        std::string_view value;
        bool braced = false;
        if (!rest.empty() && rest.front() == '{') {
            const std::size_t close = rest.find('}');
            value = rest.substr(1, close == std::string_view::npos ? close : close - 1);
            rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
            braced = true;
        }
        const std::size_t end = rest.find(';');
        if (!braced) {
            value = rest.substr(0, end);
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        attribute(key, value);
    }
}

bool OdbcSameKey(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}
