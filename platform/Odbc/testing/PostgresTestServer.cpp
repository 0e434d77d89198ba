/*
 * Runs a throwaway PostgreSQL server as a child process and hands out databases on it. Shared
 * starts the server once per process; Start makes a folder and a cluster in it, spawns the server,
 * polls until the superuser can connect and then makes the two roles. That admin connection stays
 * open and serves CreateDatabase and DropDatabase, which refuse to work unless running_ is set.
 * Stop undoes whatever part of Start was reached, so the destructor also cleans up after a failed
 * start.
 */
#include "Odbc/testing/PostgresTestServer.h"

#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcDrivers.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Given to initdb as the cluster's superuser, so later administrative connections must use the
// same name.
constexpr const char* kSuperuser = "postgres";

// The user and group the server runs as when the tests run as root.
bool NobodyIds(uid_t& uid, gid_t& gid) {
    // On failure uid and gid keep the caller's values, which are 0 (root) at the calls here, so
    // the result must be checked before they are used.
    const passwd* pw = getpwnam("nobody");
    if (pw == nullptr) {
        return false;
    }
    uid = pw->pw_uid;
    gid = pw->pw_gid;
    return true;
}

// Starts a program with its output in `logFile`, as `nobody` when asked. The child does only
// what is safe between fork and exec. When `tieToParent`, the child is killed when this process
// dies, so a crashed test leaves no server behind.
pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile, bool asNobody,
            bool tieToParent) {
    // Both pointer arrays are built before the fork, because allocating in the child could hang on
    // a heap lock that another thread held. They borrow from args and envStrings, which must stay
    // unchanged until the exec.
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    // A fixed, small environment: the C locale, so that initdb and the server never depend on
    // the machine's settings.
    std::vector<std::string> envStrings = {"LC_ALL=C", "LANG=C", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : envStrings) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    uid_t uid = 0;
    gid_t gid = 0;
    if (asNobody && !NobodyIds(uid, gid)) {
        return -1;
    }
    // Close-on-exec applies to this descriptor only; the copies that dup2 makes on stdout and
    // stderr survive the exec.
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        return -1;
    }
    if (asNobody && fchown(log, uid, gid) != 0) {
        close(log);
        return -1;
    }
    // Taken before the fork so the child can tell whether its parent died before the death signal
    // was set. In that case no signal would come, but getppid already differs.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
        }
        // Groups go first and the user last, since after setuid the process no longer has the
        // right to change its groups.
        if (asNobody && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
            _exit(126);
        }
        // Set after the change of user, which clears it.
        if (tieToParent && (prctl(PR_SET_PDEATHSIG, SIGQUIT) != 0 || getppid() != parent)) {
            _exit(125);
        }
        // Returns only on failure. _exit skips the exit handlers and stream buffers inherited from
        // the parent, and the codes 125, 126 and 127 tell which step failed.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The child has its own copy of the descriptor. A failed fork gives -1, which callers catch by
    // testing for values up to 0.
    close(log);
    return pid;
}

// A file that cannot be opened reads as an empty string, so error messages can append a log
// without checking for it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Remembers the outcome of the single start attempt, so later callers get the same server or the
// same error at once.
struct SharedServer {
    std::unique_ptr<PostgresTestServer> server;
    std::string error;
    bool tried = false;
};

// Built on first use and destroyed at normal process exit, which is what stops the server.
SharedServer& Shared() {
    static SharedServer shared;
    return shared;
}

} // namespace

std::string PostgresTestServer::ProgramFolder() {
    std::vector<fs::path> found;
    std::error_code ec;
    // A missing folder sets ec instead of throwing, so the loop does not run and the result is
    // empty.
    for (fs::directory_iterator it("/usr/lib/postgresql", ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path bin = it->path() / "bin";
        if (fs::exists(bin / "initdb", ec) && fs::exists(bin / "postgres", ec)) {
            found.push_back(bin);
        }
    }
    if (found.empty()) {
        return {};
    }
    // Versions are whole numbers: compare them as numbers, newest first.
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        // As text "9" would sort after "16"; as numbers 16 comes first. The version is the name of
        // the folder above bin.
        return std::atoi(a.parent_path().filename().c_str()) >
               std::atoi(b.parent_path().filename().c_str());
    });
    return found.front().string();
}

PostgresTestServer* PostgresTestServer::Shared(std::string& error) {
    // The leading :: picks the function in the unnamed namespace; without it the name would find
    // this member.
    SharedServer& shared = ::Shared();
    if (!shared.tried) {
        // Set before the start, so a failure is not tried again by each test. A server that failed
        // to start is destroyed at the end of this block, which removes its folder and any child.
        shared.tried = true;
        auto server = std::make_unique<PostgresTestServer>();
        shared.error = server->Start();
        if (shared.error.empty()) {
            shared.server = std::move(server);
        }
    }
    error = shared.error;
    return shared.server.get();
}

PostgresTestServer::~PostgresTestServer() {
    Stop();
}

// The steps depend on each other: the folder must belong to the server's user before the cluster
// is made, and the roles need a running server. Durability settings are switched off because the
// data is deleted at the end. An error return leaves the partial state for Stop.
std::string PostgresTestServer::Start() {
    programs_ = ProgramFolder();
    if (programs_.empty()) {
        return "skip: PostgreSQL's server programs (initdb, postgres under /usr/lib/postgresql) "
               "are not installed (Debian package postgresql)";
    }
    // A short path: a socket's path is limited to about 100 bytes.
    std::string pattern = "/tmp/qm-pg-XXXXXX";
    // mkdtemp writes the real name over the X's. The folder's 17 characters and "/.s.PGSQL.5432"
    // make a socket path of 31.
    if (mkdtemp(pattern.data()) == nullptr) {
        return "cannot make a temporary folder for the server";
    }
    folder_ = pattern;
    asNobody_ = geteuid() == 0;
    if (asNobody_) {
        uid_t uid = 0;
        gid_t gid = 0;
        // mkdtemp gives the folder mode 0700, so a server running as nobody could not enter it
        // while root owns it.
        if (!NobodyIds(uid, gid) || chown(folder_.c_str(), uid, gid) != 0) {
            return "the tests run as root and the user nobody, whom the server would run as, "
                   "is missing";
        }
    }
    const std::string data = folder_ + "/data";
    const std::string log = folder_ + "/server.log";
    if (std::string error = MakeCluster(data); !error.empty()) {
        return error;
    }
    // Only the socket in our own folder: no TCP port, nothing another program could meet.
    pid_ =
        Spawn({programs_ + "/postgres", "-D", data, "-k", folder_, "-p", std::to_string(port_),
               "-c", "listen_addresses=", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c",
               "full_page_writes=off", "-c", "max_connections=40", "-c", "shared_buffers=16MB"},
              log, asNobody_, true);
    // Also reached when the log could not be opened or handed over, as Spawn reports those cases
    // with -1.
    if (pid_ <= 0) {
        return "cannot start the server program";
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string error;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // A child that has ended is reaped here, and pid_ is cleared so that Stop does not signal
        // a process number that may be in use again.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return "the server stopped at once: " + ReadFile(log);
        }
        // The socket file can exist before the server accepts connections, so a refused connection
        // is kept as the latest error and tried again until the deadline.
        if (fs::exists(folder_ + "/.s.PGSQL." + std::to_string(port_))) {
            admin_ = std::make_unique<OdbcConnection>();
            OdbcStatus s = admin_->OpenConnectionString(ConnectionString("postgres", kSuperuser),
                                                        OdbcAccess::ReadWrite);
            if (s) {
                running_ = true;
                break;
            }
            error = s.Text();
            admin_.reset();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!running_) {
        return "the server did not start in time: " + error + "\n" + ReadFile(log);
    }
    // Roles belong to the whole cluster, so they are made once for all databases. They cannot
    // exist yet: a kept cluster is copied right after initdb, before any server has run on it.
    for (const char* role : {kAuthorRole, kReaderRole}) {
        if (OdbcStatus s = admin_->Execute(std::string("CREATE ROLE ") + role + " LOGIN", {}); !s) {
            return "cannot make the role " + std::string(role) + ": " + s.Text();
        }
    }
    return {};
}

// May be called repeatedly or after a partial start, since each step checks and then resets its
// own state.
void PostgresTestServer::Stop() {
    admin_.reset();
    if (pid_ > 0) {
        // A fast shutdown: clients are cut off, nothing is kept.
        kill(pid_, SIGINT);
        int status = 0;
        // Waiting reaps the child and makes sure that it has stopped using the folder before the
        // folder is removed.
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    running_ = false;
    // Any value of the variable, even an empty one, keeps the folder with its logs.
    if (!folder_.empty() && std::getenv("QM_KEEP_POSTGRES") == nullptr) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
        folder_.clear();
    }
}

std::string PostgresTestServer::MakeCluster(const std::string& data) const {
    // initdb takes most of a start, and every test program runs each test in a process of its
    // own: a fresh cluster is kept beside the test program and copied for the next start.
    std::error_code ec;
    // If the link cannot be read, kept stays empty and each start runs initdb. Otherwise programs
    // in /usr/lib/postgresql/16/bin give "postgres-cluster-16", so versions do not share a
    // cluster.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    const fs::path kept =
        ec ? fs::path()
           : program.parent_path() /
                 ("postgres-cluster-" + fs::path(programs_).parent_path().filename().string());
    if (!kept.empty() && fs::exists(kept / "PG_VERSION", ec)) {
        fs::copy(kept, data, fs::copy_options::recursive, ec);
        if (!ec && OwnTree(data)) {
            return {};
        }
        // A partial copy must go, because initdb refuses a folder that is not empty.
        fs::remove_all(data, ec);
    }
    std::string output;
    const int initdb = RunProgram(
        programs_ + "/initdb",
        {"-D", data, "-U", kSuperuser, "-A", "trust", "-E", "UTF8", "--locale=C", "--no-sync"},
        output);
    if (initdb != 0) {
        return "initdb failed (" + std::to_string(initdb) + "): " + output;
    }
    if (!kept.empty()) {
        // Copied under a name of our own and renamed, so a program that starts meanwhile sees
        // a whole cluster or none; when another program was first, its copy stays.
        const fs::path staging = kept.string() + "." + std::to_string(getpid());
        fs::copy(data, staging, fs::copy_options::recursive, ec);
        // The comma runs the rename and then tests its error. Renaming onto a folder that has
        // contents fails, which is how the first program's copy stays.
        if (ec || (fs::rename(staging, kept, ec), ec)) {
            fs::remove_all(staging, ec);
        }
    }
    // Failing to keep a copy is not an error; the cluster in data is complete either way.
    return {};
}

// Gives a copied cluster to the server's user, with the folder rights the server demands.
bool PostgresTestServer::OwnTree(const std::string& data) const {
    std::error_code ec;
    if (chmod(data.c_str(), 0700) != 0) {
        return false;
    }
    // Without root, this process made the copy and the server runs as the same user, so the owner
    // is already right.
    if (!asNobody_) {
        return true;
    }
    uid_t uid = 0;
    gid_t gid = 0;
    // lchown changes a link itself, not its target. The folder is handled here because the walk
    // below visits only what is inside it.
    if (!NobodyIds(uid, gid) || lchown(data.c_str(), uid, gid) != 0) {
        return false;
    }
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        if (lchown(it->path().c_str(), uid, gid) != 0) {
            return false;
        }
    }
    // An error also ends the walk, so ec separates a finished walk from one cut short.
    return !ec;
}

int PostgresTestServer::RunProgram(const std::string& program, const std::vector<std::string>& args,
                                   std::string& output) const {
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    const std::string log = folder_ + "/" + fs::path(program).filename().string() + ".log";
    // Not tied to this process, as the call waits for the program to end.
    const pid_t pid = Spawn(all, log, asNobody_, false);
    if (pid <= 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    output = ReadFile(log);
    // A program killed by a signal gives -1; Spawn's own codes, such as 127 for a failed exec,
    // come back like exit codes of the program.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PostgresTestServer::ConnectionString(const std::string& database,
                                                 const std::string& user) const {
    std::string s;
    // The folder stands in for the host: libpq takes a host that begins with a slash as a socket
    // folder. Settings that are refused give an empty string.
    if (!OdbcPostgresConnectionString({folder_, port_, database, user, ""}, s)) {
        return {};
    }
    return s;
}

std::string PostgresTestServer::CreateDatabase(std::string& name) {
    if (!running_) {
        return "the server is not running";
    }
    // Process 4321 gets qm_test_4321_1, then qm_test_4321_2. The name is handed out before the
    // database exists, so a caller can drop it even if a later step fails.
    name = "qm_test_" + std::to_string(getpid()) + "_" + std::to_string(++nextDatabase_);
    if (OdbcStatus s = admin_->Execute(
            "CREATE DATABASE " + name + " OWNER " + kAuthorRole + " TEMPLATE template0", {});
        !s) {
        return "cannot make the database " + name + ": " + s.Text();
    }
    // The reader may connect and SELECT from every table the author makes, and nothing else.
    OdbcConnection owner;
    // A PostgreSQL connection is bound to one database, and the schema and default rights below
    // apply to the current one, so admin_ cannot be used for them.
    if (OdbcStatus s =
            owner.OpenConnectionString(ConnectionString(name, kSuperuser), OdbcAccess::ReadWrite);
        !s) {
        return "cannot open the database " + name + ": " + s.Text();
    }
    // PUBLIC loses its rights first, then the reader gets back just what it needs. The default
    // privileges cover only tables that the author role creates afterwards, not those made by
    // another role.
    const std::string grants[] = {
        "REVOKE ALL ON DATABASE " + name + " FROM PUBLIC",
        "GRANT CONNECT ON DATABASE " + name + " TO " + kReaderRole,
        "REVOKE CREATE ON SCHEMA public FROM PUBLIC",
        "GRANT USAGE ON SCHEMA public TO " + std::string(kReaderRole),
        "ALTER DEFAULT PRIVILEGES FOR ROLE " + std::string(kAuthorRole) +
            " IN SCHEMA public GRANT SELECT ON TABLES TO " + kReaderRole,
    };
    for (const std::string& sql : grants) {
        if (OdbcStatus s = owner.Execute(sql, {}); !s) {
            return "cannot set the rights on " + name + ": " + s.Text();
        }
    }
    return {};
}

std::string PostgresTestServer::DropDatabase(const std::string& name) {
    if (!running_) {
        return "the server is not running";
    }
    // IF EXISTS accepts a name whose creation failed, and FORCE ends connections a test left open,
    // which would otherwise block the drop. The name goes into the SQL unquoted, so it should be
    // one from CreateDatabase.
    if (OdbcStatus s = admin_->Execute("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)", {});
        !s) {
        return s.Text();
    }
    return {};
}

std::string PostgresTestServer::AuthorConnectionString(const std::string& database) const {
    return ConnectionString(database, kAuthorRole);
}

std::string PostgresTestServer::ReaderConnectionString(const std::string& database) const {
    return ConnectionString(database, kReaderRole);
}
