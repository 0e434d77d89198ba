#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

class OdbcConnection;

// A private PostgreSQL server for tests: a cluster made by initdb in a temporary folder,
// listening only on a Unix socket in that folder (no TCP port), started as a child of this process
// and stopped and removed at the end (or killed with this process, should it crash). When the
// process runs as root, the server runs as `nobody` (initdb refuses root). Each test database has
// two roles: an author, who owns it, and a reader, who may only SELECT (also from tables the author
// makes later). Local connections are trusted, so no password exists anywhere.
class PostgresTestServer {
public:
    static constexpr const char* kAuthorRole = "qm_author";
    static constexpr const char* kReaderRole = "qm_reader";

    // The folder of the server programs (/usr/lib/postgresql/<version>/bin holding initdb,
    // pg_ctl and postgres), newest version first; empty when none is installed.
    static std::string ProgramFolder();

    // The process's one server, started on first use and stopped at exit. Null when it could
    // not be started; `error` then says why ("not installed" cases start with "skip:").
    static PostgresTestServer* Shared(std::string& error);

    PostgresTestServer() = default;
    ~PostgresTestServer();
    PostgresTestServer(const PostgresTestServer&) = delete;
    PostgresTestServer& operator=(const PostgresTestServer&) = delete;

    // Empty on success, else why not.
    std::string Start();
    void Stop();

    const std::string& SocketFolder() const { return folder_; }
    int Port() const { return port_; }

    // A fresh database with a unique name, owned by the author, readable by the reader. Empty
    // on success, else the error.
    std::string CreateDatabase(std::string& name);
    std::string DropDatabase(const std::string& name);
    // Driver connection strings for the two roles (naming PostgreSQL's driver, so reached through
    // libpq).
    std::string AuthorConnectionString(const std::string& database) const;
    std::string ReaderConnectionString(const std::string& database) const;

private:
    // Runs a server program as the server's user; its exit status (-1 when it could not run).
    int RunProgram(const std::string& program, const std::vector<std::string>& args,
                   std::string& output) const;
    std::string ConnectionString(const std::string& database, const std::string& user) const;
    // Makes the cluster's folder `data`: a copy of the one kept beside the test program, or a
    // fresh one from initdb, then kept. Empty on success, else why not.
    std::string MakeCluster(const std::string& data) const;
    bool OwnTree(const std::string& data) const;

    std::string folder_; // the temporary folder: data/, the socket and the logs
    std::string programs_;
    int port_ = 5432;
    pid_t pid_ = -1;
    bool running_ = false;
    bool asNobody_ = false;
    int nextDatabase_ = 0;
    std::unique_ptr<OdbcConnection> admin_; // the superuser's connection to "postgres"
};
