#include "Odbc/OdbcConnection.h"

struct OdbcConnection::Handles {};

OdbcConnection::OdbcConnection() = default;
OdbcConnection::~OdbcConnection() = default;

OdbcStatus OdbcConnection::OpenDataSource(std::string_view, OdbcAccess, std::string_view,
                                          std::string_view) {
    return OdbcStatus::Error(OdbcFailure::NotOpen, "not written yet");
}
OdbcStatus OdbcConnection::OpenConnectionString(std::string_view, OdbcAccess) {
    return OdbcStatus::Error(OdbcFailure::NotOpen, "not written yet");
}
void OdbcConnection::Close() {}
bool OdbcConnection::IsOpen() const {
    return false;
}
OdbcStatus OdbcConnection::GetInfoString(uint16_t, std::string&) const {
    return OdbcStatus::Error(OdbcFailure::NotOpen, "not open");
}
OdbcStatus OdbcConnection::Query(std::string_view, const OdbcParams&, OdbcRows&) {
    return OdbcStatus::Error(OdbcFailure::NotOpen, "not open");
}
OdbcStatus OdbcConnection::Execute(std::string_view, const OdbcParams&, int64_t*) {
    return OdbcStatus::Error(OdbcFailure::NotOpen, "not open");
}
OdbcStatus OdbcConnection::Insert(std::string_view, const OdbcParams&, std::string_view, int64_t&) {
    return OdbcStatus::Error(OdbcFailure::NotOpen, "not open");
}
OdbcStatus OdbcConnection::Begin() {
    return OdbcStatus::Error(OdbcFailure::NotOpen, "not open");
}
OdbcStatus OdbcConnection::Commit() {
    return OdbcStatus::Error(OdbcFailure::NotOpen, "not open");
}
OdbcStatus OdbcConnection::Rollback() {
    return OdbcStatus::Error(OdbcFailure::NotOpen, "not open");
}
