/*
 * Gives a test one database, either a SQLite file or a database on the shared PostgreSQL server.
 * Create must succeed before a connection string is asked for: sqlite_ being set selects the
 * SQLite path, and otherwise server_ is dereferenced. The destructor drops only the PostgreSQL
 * database, while the server lives on for the next test.
 */
#include "Odbc/testing/OdbcTestDatabase.h"

OdbcTestDatabase::~OdbcTestDatabase() {
    if (server_ != nullptr && !database_.empty()) {
        (void)server_->DropDatabase(database_);
    }
}

std::string OdbcTestDatabase::Create(bool& skip) {
    skip = false;
    if (backEnd_ == OdbcBackEnd::SQLite) {
        sqlite_ = std::make_unique<SqliteTestDatabase>();
        if (sqlite_->ConnectionString().empty()) {
            return "the test database's folder cannot be named in a connection string";
        }
        return {};
    }
    std::string error;
    server_ = PostgresTestServer::Shared(error);
    if (server_ == nullptr) {
        // Searching backwards from position 0 matches only at the start; the prefix's six
        // characters are then cut off.
        skip = error.rfind("skip: ", 0) == 0;
        return skip ? error.substr(6) : error;
    }
    return server_->CreateDatabase(database_);
}

std::string OdbcTestDatabase::AuthorConnectionString() const {
    return sqlite_ ? sqlite_->ConnectionString() : server_->AuthorConnectionString(database_);
}

std::string OdbcTestDatabase::ReaderConnectionString() const {
    return sqlite_ ? sqlite_->ConnectionString() : server_->ReaderConnectionString(database_);
}

std::optional<OdbcServer> OdbcTestDatabase::ServerSettings() const {
    if (sqlite_) {
        return std::nullopt;
    }
    return OdbcServer{server_->SocketFolder(), server_->Port(), database_,
                      PostgresTestServer::kAuthorRole, PostgresTestServer::kReaderRole};
}
