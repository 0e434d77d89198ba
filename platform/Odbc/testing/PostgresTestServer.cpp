#include "Odbc/testing/PostgresTestServer.h"

std::string PostgresTestServer::ProgramFolder() {
    return {};
}
PostgresTestServer* PostgresTestServer::Shared(std::string& error) {
    error = "skip: not written yet";
    return nullptr;
}
PostgresTestServer::~PostgresTestServer() = default;
std::string PostgresTestServer::Start() {
    return "not written yet";
}
void PostgresTestServer::Stop() {}
std::string PostgresTestServer::CreateDatabase(std::string&) {
    return "not written yet";
}
std::string PostgresTestServer::DropDatabase(const std::string&) {
    return "not written yet";
}
std::string PostgresTestServer::AuthorConnectionString(const std::string&) const {
    return {};
}
std::string PostgresTestServer::ReaderConnectionString(const std::string&) const {
    return {};
}
