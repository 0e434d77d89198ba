#include "Odbc/PqEngine.h"

#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcProcedures.h"
#include "Odbc/PqSettings.h"

#include <libpq-fe.h>
#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <charconv>
#include <cstring>

namespace {

// libpq, with the TLS, Kerberos and LDAP libraries it needs, is loaded by the first connection to
// a server rather than with the program: linked in, every start mapped and linked them before its
// first window, and most runs never reach a server.
constexpr const char* kPqLibrary = "libpq.so.5";

struct PqLibrary {
    decltype(&::PQclear) PQclear = nullptr;
    decltype(&::PQcmdStatus) PQcmdStatus = nullptr;
    decltype(&::PQcmdTuples) PQcmdTuples = nullptr;
    decltype(&::PQconnectdbParams) PQconnectdbParams = nullptr;
    decltype(&::PQdb) PQdb = nullptr;
    decltype(&::PQerrorMessage) PQerrorMessage = nullptr;
    decltype(&::PQexec) PQexec = nullptr;
    decltype(&::PQexecParams) PQexecParams = nullptr;
    decltype(&::PQfinish) PQfinish = nullptr;
    decltype(&::PQfmod) PQfmod = nullptr;
    decltype(&::PQfname) PQfname = nullptr;
    decltype(&::PQftype) PQftype = nullptr;
    decltype(&::PQgetResult) PQgetResult = nullptr;
    decltype(&::PQgetisnull) PQgetisnull = nullptr;
    decltype(&::PQgetlength) PQgetlength = nullptr;
    decltype(&::PQgetvalue) PQgetvalue = nullptr;
    decltype(&::PQnfields) PQnfields = nullptr;
    decltype(&::PQntuples) PQntuples = nullptr;
    decltype(&::PQparameterStatus) PQparameterStatus = nullptr;
    decltype(&::PQpass) PQpass = nullptr;
    decltype(&::PQresultErrorField) PQresultErrorField = nullptr;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage = nullptr;
    decltype(&::PQresultStatus) PQresultStatus = nullptr;
    decltype(&::PQsendQueryParams) PQsendQueryParams = nullptr;
    decltype(&::PQsetNoticeProcessor) PQsetNoticeProcessor = nullptr;
    decltype(&::PQsetSingleRowMode) PQsetSingleRowMode = nullptr;
    decltype(&::PQstatus) PQstatus = nullptr;
    decltype(&::PQuser) PQuser = nullptr;
};

template <typename Function>
bool FindPqFunction(void* handle, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(::dlsym(handle, name));
    return slot != nullptr;
}

// The library, loaded once and kept for the run; nullptr when it is missing or lacks a function.
const PqLibrary* LoadedPq() {
    static const PqLibrary* const library = []() -> const PqLibrary* {
        void* handle = ::dlopen(kPqLibrary, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return nullptr;
        }
        static PqLibrary loaded;
        const bool complete =
            FindPqFunction(handle, "PQclear", loaded.PQclear) &&
            FindPqFunction(handle, "PQcmdStatus", loaded.PQcmdStatus) &&
            FindPqFunction(handle, "PQcmdTuples", loaded.PQcmdTuples) &&
            FindPqFunction(handle, "PQconnectdbParams", loaded.PQconnectdbParams) &&
            FindPqFunction(handle, "PQdb", loaded.PQdb) &&
            FindPqFunction(handle, "PQerrorMessage", loaded.PQerrorMessage) &&
            FindPqFunction(handle, "PQexec", loaded.PQexec) &&
            FindPqFunction(handle, "PQexecParams", loaded.PQexecParams) &&
            FindPqFunction(handle, "PQfinish", loaded.PQfinish) &&
            FindPqFunction(handle, "PQfmod", loaded.PQfmod) &&
            FindPqFunction(handle, "PQfname", loaded.PQfname) &&
            FindPqFunction(handle, "PQftype", loaded.PQftype) &&
            FindPqFunction(handle, "PQgetResult", loaded.PQgetResult) &&
            FindPqFunction(handle, "PQgetisnull", loaded.PQgetisnull) &&
            FindPqFunction(handle, "PQgetlength", loaded.PQgetlength) &&
            FindPqFunction(handle, "PQgetvalue", loaded.PQgetvalue) &&
            FindPqFunction(handle, "PQnfields", loaded.PQnfields) &&
            FindPqFunction(handle, "PQntuples", loaded.PQntuples) &&
            FindPqFunction(handle, "PQparameterStatus", loaded.PQparameterStatus) &&
            FindPqFunction(handle, "PQpass", loaded.PQpass) &&
            FindPqFunction(handle, "PQresultErrorField", loaded.PQresultErrorField) &&
            FindPqFunction(handle, "PQresultErrorMessage", loaded.PQresultErrorMessage) &&
            FindPqFunction(handle, "PQresultStatus", loaded.PQresultStatus) &&
            FindPqFunction(handle, "PQsendQueryParams", loaded.PQsendQueryParams) &&
            FindPqFunction(handle, "PQsetNoticeProcessor", loaded.PQsetNoticeProcessor) &&
            FindPqFunction(handle, "PQsetSingleRowMode", loaded.PQsetSingleRowMode) &&
            FindPqFunction(handle, "PQstatus", loaded.PQstatus) &&
            FindPqFunction(handle, "PQuser", loaded.PQuser);
        return complete ? &loaded : nullptr;
    }();
    return library;
}

// Only reached through a connection, which loaded the library first.
const PqLibrary& Pq() {
    return *LoadedPq();
}

// Ids of the server's built-in types, fixed for good in its catalogue.
constexpr Oid kPgUntyped = 0;
constexpr Oid kPgBool = 16;
constexpr Oid kPgInt8 = 20;
constexpr Oid kPgInt2 = 21;
constexpr Oid kPgInt4 = 23;
constexpr Oid kPgOid = 26;
constexpr Oid kPgFloat4 = 700;
constexpr Oid kPgFloat8 = 701;
constexpr Oid kPgVarchar = 1043;
constexpr Oid kPgNumeric = 1700;

// Each statement in a transaction runs under this savepoint (released by the next statement's,
// which takes its name).
constexpr const char* kSavepoint = "SAVEPOINT qm_statement";
constexpr const char* kNextSavepoint = "RELEASE SAVEPOINT qm_statement; SAVEPOINT qm_statement";
constexpr const char* kUndoStatement = "ROLLBACK TO SAVEPOINT qm_statement";

struct PqResultFree {
    void operator()(PGresult* result) const { Pq().PQclear(result); }
};
using PqResult = std::unique_ptr<PGresult, PqResultFree>;

std::string PqTrimmed(const char* message) {
    std::string text = message != nullptr ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

bool PqSucceeded(const PGresult* result) {
    const ExecStatusType status = Pq().PQresultStatus(result);
    return result != nullptr &&
           (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY);
}

// The server's message (and its detail) with its SQLSTATE; without a result, libpq's own.
OdbcStatus PqFailure(const PGresult* result, PGconn* conn) {
    if (result == nullptr) {
        std::string text = PqTrimmed(Pq().PQerrorMessage(conn));
        return OdbcStatus::Error(OdbcFailure::Driver,
                                 text.empty() ? "the server could not be reached" : text, "08S01");
    }
    const char* primary = Pq().PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    const char* detail = Pq().PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL);
    const char* state = Pq().PQresultErrorField(result, PG_DIAG_SQLSTATE);
    std::string text = primary != nullptr ? primary : PqTrimmed(Pq().PQresultErrorMessage(result));
    if (detail != nullptr) {
        text.append("; ").append(detail);
    }
    if (text.empty()) {
        text = "the server refused the statement";
    }
    return OdbcStatus::Error(OdbcFailure::Driver, std::move(text),
                             state != nullptr ? state : "HY000");
}

// The parameters of one statement in the arrays PQexecParams takes. Numbers go as text in the C
// locale, typed, so that the server takes them as numbers; text points into the caller's values,
// which outlive the call.
class PqParameters {
public:
    OdbcStatus Take(const OdbcParams& params) {
        numbers_.reserve(params.size()); // c_str() pointers must not move
        for (const OdbcValue& value : params) {
            switch (value.GetKind()) {
            case OdbcValue::Kind::Null:
                // Untyped, so that a null goes into a column of any type.
                Add(kPgUntyped, nullptr);
                break;
            case OdbcValue::Kind::Integer:
                Add(kPgInt8, Number(value.AsInteger()));
                break;
            case OdbcValue::Kind::Double:
                Add(kPgFloat8, Number(value.AsDouble()));
                break;
            case OdbcValue::Kind::Text:
                if (value.Text().find('\0') != std::string::npos) {
                    // libpq takes text up to a NUL, and the server keeps none in text.
                    return OdbcStatus::Error(OdbcFailure::BadArgument,
                                             "PostgreSQL keeps no NUL character in text");
                }
                Add(kPgVarchar, value.Text().c_str());
                break;
            }
        }
        return {};
    }

    int Count() const { return static_cast<int>(types_.size()); }
    const Oid* Types() const { return types_.data(); }
    const char* const* Values() const { return values_.data(); }

private:
    void Add(Oid type, const char* value) {
        types_.push_back(type);
        values_.push_back(value);
    }
    template <typename T>
    const char* Number(T value) {
        char buffer[32];
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        numbers_.emplace_back(buffer, ec == std::errc() ? end : buffer);
        return numbers_.back().c_str();
    }

    std::vector<Oid> types_;
    std::vector<const char*> values_;
    std::vector<std::string> numbers_;
};

enum class PqReadAs { Integer, Boolean, Double, Text };

PqReadAs PqReadAsOf(Oid type, int modifier) {
    switch (type) {
    case kPgInt2:
    case kPgInt4:
    case kPgInt8:
    case kPgOid:
        return PqReadAs::Integer;
    case kPgBool:
        return PqReadAs::Boolean;
    case kPgFloat4:
    case kPgFloat8:
        return PqReadAs::Double;
    case kPgNumeric: {
        // The modifier holds precision and scale (plus 4); -1 for a numeric of any size.
        const int precision = modifier >= 4 ? ((modifier - 4) >> 16) & 0xffff : 0;
        const int scale = modifier >= 4 ? (modifier - 4) & 0xffff : -1;
        return scale == 0 && precision > 0 && precision <= 18 ? PqReadAs::Integer
                                                              : PqReadAs::Double;
    }
    default:
        return PqReadAs::Text;
    }
}

// The whole text as a number of that type into `value`; false, leaving it alone, otherwise.
template <typename T>
bool PqNumber(const char* text, const char* end, OdbcValue& value) {
    T number = 0;
    const auto [stop, ec] = std::from_chars(text, end, number);
    if (ec != std::errc() || stop != end) {
        return false;
    }
    value = OdbcValue(number);
    return true;
}

// Reads what is left of a statement's results, so that the connection can run the next one.
void PqDrain(PGconn* conn) {
    while (PGresult* rest = Pq().PQgetResult(conn)) {
        Pq().PQclear(rest);
    }
}

// The rows of a result, given one at a time: all come from the server at once, or (`stream`
// set) one by one as the server sends them, so that reading the first rows overlaps the server's
// making the last. A stream holds the connection until its last row is read or it goes (the
// connection reads every open cursor's rows before it runs anything else).
class PqRows : public OdbcRowSource {
public:
    PqRows(PqResult result, PGconn* stream)
        : result_(std::move(result)), rows_(Pq().PQntuples(result_.get())), stream_(stream) {
        const int count = Pq().PQnfields(result_.get());
        for (int c = 0; c < count; ++c) {
            const char* name = Pq().PQfname(result_.get(), c);
            columns_.emplace_back(name != nullptr ? name : "");
            reads_.push_back(
                PqReadAsOf(Pq().PQftype(result_.get(), c), Pq().PQfmod(result_.get(), c)));
        }
    }

    ~PqRows() override {
        if (stream_ != nullptr) {
            PqDrain(stream_);
        }
    }
    PqRows(const PqRows&) = delete;
    PqRows& operator=(const PqRows&) = delete;

    const std::vector<std::string>& Columns() const override { return columns_; }

    OdbcStatus Next(std::vector<OdbcValue>& row, bool& more) override {
        more = false;
        if (next_ >= rows_ && stream_ != nullptr) {
            if (OdbcStatus s = Receive(); !s) {
                return s;
            }
        }
        if (next_ >= rows_ || reads_.empty()) {
            result_.reset(); // the rows' memory goes as soon as the last is read
            return {};
        }
        row.resize(reads_.size());
        for (std::size_t c = 0; c < reads_.size(); ++c) {
            Take(static_cast<int>(c), row[c]);
        }
        ++next_;
        more = true;
        return {};
    }

private:
    // The stream's next row, or its end.
    OdbcStatus Receive() {
        result_.reset(Pq().PQgetResult(stream_));
        next_ = 0;
        rows_ = 0;
        if (result_ != nullptr && Pq().PQresultStatus(result_.get()) == PGRES_SINGLE_TUPLE) {
            rows_ = 1;
            return {};
        }
        OdbcStatus status = result_ == nullptr || PqSucceeded(result_.get())
                                ? OdbcStatus()
                                : PqFailure(result_.get(), stream_);
        PqDrain(stream_);
        stream_ = nullptr;
        return status;
    }

    void Take(int column, OdbcValue& value) const {
        PGresult* result = result_.get();
        if (Pq().PQgetisnull(result, next_, column) != 0) {
            value = OdbcValue();
            return;
        }
        const char* text = Pq().PQgetvalue(result, next_, column);
        const char* end = text + Pq().PQgetlength(result, next_, column);
        switch (reads_[static_cast<std::size_t>(column)]) {
        case PqReadAs::Boolean:
            value = OdbcValue(int64_t{*text == 't' ? 1 : 0});
            return;
        case PqReadAs::Integer:
            if (PqNumber<int64_t>(text, end, value)) {
                return;
            }
            break; // past 64 bits: the digits as text
        case PqReadAs::Double:
            if (PqNumber<double>(text, end, value)) {
                return;
            }
            break;
        case PqReadAs::Text:
            break;
        }
        value.SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
    }

    PqResult result_;
    int rows_;
    int next_ = 0;
    PGconn* stream_;
    std::vector<std::string> columns_;
    std::vector<PqReadAs> reads_;
};

class PqServer : public OdbcEngine {
public:
    ~PqServer() override {
        if (conn_ != nullptr) {
            Pq().PQfinish(conn_);
        }
    }

    OdbcStatus Connect(const PqSettings& settings) {
        std::vector<const char*> keywords;
        std::vector<const char*> values;
        for (const PqSettings::Pair& pair : settings.Pairs()) {
            keywords.push_back(pair.first.c_str());
            values.push_back(pair.second.c_str());
        }
        // Text in UTF-8, dates as ISO, floats in their shortest exact form: what the values of
        // the rows are read as, whatever the server's own defaults.
        keywords.insert(keywords.end(),
                        {"client_encoding", "options", "fallback_application_name", nullptr});
        values.insert(values.end(),
                      {"UTF8", "-c DateStyle=ISO -c extra_float_digits=1", "Quillmark", nullptr});
        // 0: a database name is only ever a name, never a string of settings to expand.
        if (LoadedPq() == nullptr) {
            return OdbcStatus::Error(OdbcFailure::Driver,
                                     std::string("the PostgreSQL client library (") + kPqLibrary +
                                         ") could not be loaded",
                                     "IM003");
        }
        conn_ = Pq().PQconnectdbParams(keywords.data(), values.data(), 0);
        if (conn_ == nullptr) {
            return OdbcStatus::Error(OdbcFailure::Driver, "libpq has no memory", "HY001");
        }
        ForgetPassword();
        // Notices (a transaction that was not open, an identifier cut) go nowhere: the
        // statuses say what matters, and stderr is no place for the server's chatter.
        Pq().PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        if (Pq().PQstatus(conn_) != CONNECTION_OK) {
            std::string text = PqTrimmed(Pq().PQerrorMessage(conn_));
            return OdbcStatus::Error(OdbcFailure::Driver,
                                     text.empty() ? "the server could not be reached" : text,
                                     "08001");
        }
        return {};
    }

    OdbcBackEnd BackEnd() const override { return OdbcBackEnd::PostgreSQL; }

    OdbcStatus GetInfoString(uint16_t infoType, std::string& value) const override {
        const char* text = nullptr;
        switch (infoType) {
        case SQL_DBMS_NAME:
            text = "PostgreSQL";
            break;
        case SQL_DBMS_VER:
            text = Pq().PQparameterStatus(conn_, "server_version");
            break;
        case SQL_DATABASE_NAME:
            text = Pq().PQdb(conn_);
            break;
        case SQL_USER_NAME:
            text = Pq().PQuser(conn_);
            break;
        default:
            break;
        }
        if (text == nullptr) {
            return OdbcStatus::Error(OdbcFailure::BadArgument,
                                     "the server tells no such information");
        }
        value = text;
        return {};
    }

    OdbcStatus Run(const std::string& sql, const std::vector<OdbcValue>& params,
                   std::unique_ptr<OdbcRowSource>* source, int64_t* rowsAffected) override {
        PqParameters bound;
        if (OdbcStatus s = bound.Take(params); !s) {
            return s;
        }
        if (inTransaction_) {
            if (OdbcStatus s = Exec(savepoint_ ? kNextSavepoint : kSavepoint); !s) {
                return s;
            }
            savepoint_ = true;
        }
        const std::string text = OdbcNumberMarks(sql);
        if (source != nullptr && !inTransaction_) {
            return Stream(text, bound, *source, rowsAffected);
        }
        PqResult result(Pq().PQexecParams(conn_, text.c_str(), bound.Count(), bound.Types(),
                                          bound.Values(), nullptr, nullptr, 0));
        if (!PqSucceeded(result.get())) {
            OdbcStatus failure = PqFailure(result.get(), conn_);
            if (inTransaction_) {
                // What the statement did is undone; the transaction goes on.
                (void)Exec(kUndoStatement);
            }
            return failure;
        }
        if (rowsAffected != nullptr) {
            const char* count = Pq().PQcmdTuples(result.get());
            int64_t n = -1;
            if (Pq().PQresultStatus(result.get()) == PGRES_COMMAND_OK && *count != '\0') {
                (void)std::from_chars(count, count + std::strlen(count), n);
            }
            *rowsAffected = n;
        }
        if (source != nullptr) {
            *source = std::make_unique<PqRows>(std::move(result), nullptr);
        }
        return {};
    }

    OdbcStatus Begin() override {
        if (OdbcStatus s = Exec("BEGIN"); !s) {
            return s;
        }
        inTransaction_ = true;
        savepoint_ = false;
        return {};
    }

    OdbcStatus Commit() override {
        EndTransaction();
        PqResult result(Pq().PQexec(conn_, "COMMIT"));
        if (!PqSucceeded(result.get())) {
            return PqFailure(result.get(), conn_);
        }
        // A transaction the server had failed takes COMMIT as ROLLBACK, and says so only in
        // the command's tag.
        if (std::strcmp(Pq().PQcmdStatus(result.get()), "ROLLBACK") == 0) {
            return OdbcStatus::Error(OdbcFailure::Driver,
                                     "the server rolled the transaction back instead of "
                                     "committing it",
                                     "40000");
        }
        return {};
    }

    OdbcStatus Rollback() override {
        EndTransaction();
        return Exec("ROLLBACK");
    }

private:
    // Runs a statement whose rows are wanted outside a transaction: they come one by one. (In a
    // transaction a statement that fails part-way would have to be undone to its savepoint after
    // rows were given, so there they come whole.)
    OdbcStatus Stream(const std::string& text, const PqParameters& bound,
                      std::unique_ptr<OdbcRowSource>& source, int64_t* rowsAffected) {
        if (Pq().PQsendQueryParams(conn_, text.c_str(), bound.Count(), bound.Types(),
                                   bound.Values(), nullptr, nullptr, 0) == 0) {
            return PqFailure(nullptr, conn_);
        }
        (void)Pq().PQsetSingleRowMode(conn_); // when refused, the rows come whole
        PqResult first(Pq().PQgetResult(conn_));
        const bool streaming =
            first != nullptr && Pq().PQresultStatus(first.get()) == PGRES_SINGLE_TUPLE;
        if (!streaming && !PqSucceeded(first.get())) {
            OdbcStatus failure = PqFailure(first.get(), conn_);
            PqDrain(conn_);
            return failure;
        }
        if (!streaming) {
            PqDrain(conn_);
        }
        if (rowsAffected != nullptr) {
            *rowsAffected = -1;
        }
        source = std::make_unique<PqRows>(std::move(first), streaming ? conn_ : nullptr);
        return {};
    }

    OdbcStatus Exec(const char* sql) {
        PqResult result(Pq().PQexec(conn_, sql));
        return PqSucceeded(result.get()) ? OdbcStatus() : PqFailure(result.get(), conn_);
    }

    void EndTransaction() {
        inTransaction_ = false;
        savepoint_ = false;
    }

    // libpq keeps the password it was given for a reconnection, which this layer never asks
    // for: its copy is wiped once the connection stands (or has failed).
    void ForgetPassword() {
        char* kept = Pq().PQpass(conn_);
        if (kept != nullptr) {
            volatile char* p = kept;
            for (std::size_t i = 0, n = std::strlen(kept); i < n; ++i) {
                p[i] = '\0';
            }
        }
    }

    PGconn* conn_ = nullptr;
    bool inTransaction_ = false;
    bool savepoint_ = false; // the statement savepoint exists in the open transaction
};

} // namespace

OdbcStatus PqEngine::Connect(const PqSettings& settings, std::unique_ptr<OdbcEngine>& engine) {
    auto pq = std::make_unique<PqServer>();
    if (OdbcStatus s = pq->Connect(settings); !s) {
        return s;
    }
    engine = std::move(pq);
    return {};
}
