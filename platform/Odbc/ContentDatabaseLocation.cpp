/*
 * Turns a choice of database, a local file or a server, into a connection string. One of the two
 * factories fills a location, and nothing here changes it afterwards; the embedded_ flag set there
 * decides what the other methods do. For a local file, Prepare has to run before the connection is
 * opened, because SQLite creates a missing file on opening and isNew would then come out false.
 */
#include "Odbc/ContentDatabaseLocation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

ContentDatabaseLocation ContentDatabaseLocation::Embedded(std::string file) {
    ContentDatabaseLocation location;
    // An empty DefaultFile() is stored as it is, so building a location never reports an error;
    // Prepare does that later.
    location.file_ = file.empty() ? DefaultFile() : std::move(file);
    return location;
}

ContentDatabaseLocation ContentDatabaseLocation::Server(OdbcServer server) {
    ContentDatabaseLocation location;
    location.embedded_ = false;
    location.server_ = std::move(server);
    return location;
}

std::string ContentDatabaseLocation::DefaultFile() {
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base-directory rules say.
    const char* data = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return {};
        }
        base = fs::path(home) / ".local" / "share";
    }
    return (base / "quillmark" / "content.db").string();
}

OdbcStatus ContentDatabaseLocation::Prepare(bool& isNew) const {
    isNew = false;
    if (!embedded_) {
        return {};
    }
    if (file_.empty()) {
        return OdbcStatus::Error(OdbcFailure::BadArgument,
                                 "no folder for the content database: neither XDG_DATA_HOME nor "
                                 "HOME is set");
    }
    const fs::path file(file_);
    const fs::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        // The folders above are made as the system makes a home's folders; the last one is
        // the user's alone.
        fs::create_directories(folder.parent_path(), ec);
        // EEXIST counts as success because another process may make the folder after the test
        // above. The result of create_directories needs no check: without its parent folder mkdir
        // fails too, and its errno makes the message.
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return OdbcStatus::Error(OdbcFailure::BadArgument, "cannot make the folder " +
                                                                   folder.string() + ": " +
                                                                   std::strerror(errno));
        }
    }
    isNew = !fs::exists(file, ec);
    return {};
}

OdbcStatus ContentDatabaseLocation::ConnectionString(OdbcAccess access, std::string& out) const {
    if (embedded_) {
        return OdbcSqliteConnectionString(file_, out);
    }
    // Works on a copy, so the reader role replaces the user for this one string and later
    // read-write connections still get the configured user.
    OdbcServer server = server_;
    if (access == OdbcAccess::ReadOnly && !server.readerUser.empty()) {
        server.user = server.readerUser;
    }
    return OdbcPostgresConnectionString(server, out);
}
