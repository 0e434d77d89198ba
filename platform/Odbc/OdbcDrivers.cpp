#include "Odbc/OdbcDrivers.h"

std::string OdbcDrivers::Find(std::string_view) {
    return {};
}
std::string OdbcDrivers::Sqlite() {
    return Find("libsqlite3odbc.so");
}
std::string OdbcDrivers::Postgres() {
    return Find("psqlodbcw.so");
}
OdbcStatus OdbcSqliteConnectionString(std::string_view, std::string&) {
    return OdbcStatus::Error(OdbcFailure::BadArgument, "not written yet");
}
OdbcStatus OdbcPostgresConnectionString(const OdbcServer&, std::string&) {
    return OdbcStatus::Error(OdbcFailure::BadArgument, "not written yet");
}
