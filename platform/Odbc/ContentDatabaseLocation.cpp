#include "Odbc/ContentDatabaseLocation.h"

ContentDatabaseLocation ContentDatabaseLocation::Embedded(std::string file) {
    ContentDatabaseLocation location;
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
    return {};
}
OdbcStatus ContentDatabaseLocation::Prepare(bool& isNew) const {
    isNew = false;
    return {};
}
OdbcStatus ContentDatabaseLocation::ConnectionString(std::string& out) const {
    return embedded_ ? OdbcSqliteConnectionString(file_, out)
                     : OdbcPostgresConnectionString(server_, out);
}
