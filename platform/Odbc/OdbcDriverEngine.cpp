/*
 * Runs SQL through the ODBC driver manager. Connect builds an engine that owns an environment and
 * a connection handle. Run gives each statement its own handle, binds the parameters and executes
 * it; when the caller wants rows, the handle moves into a row source that fetches from the same
 * connection as it is read. Failures are read from a handle's diagnostics before a later call can
 * clear them. A transaction is autocommit switched off by Begin and on again by Commit or
 * Rollback. Row sources have to be destroyed before their engine, because disconnecting ends their
 * statements.
 */
#include "Odbc/OdbcDriverEngine.h"

#include "Odbc/OdbcConnection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace {

// The size includes the terminator ODBC writes, so one piece carries at most 4095 bytes of text.
constexpr std::size_t kPieceBytes = 4096; // text longer than this is fetched in several pieces

// SQL_NO_DATA does not count as success here, so callers for which it is a normal outcome test for
// it themselves.
bool Succeeded(SQLRETURN r) {
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}

// Every diagnostic record of a handle: the SQLSTATE of the first and the texts of all joined.
OdbcStatus Diagnostics(SQLSMALLINT type, SQLHANDLE handle, std::string_view what) {
    std::string text;
    std::string state;
    // Records are numbered from 1 and read until the driver has no more; at most 31 are taken.
    // This has to run before any other call on the same handle, since ODBC discards a handle's
    // diagnostics when the next function is called on it.
    for (SQLSMALLINT record = 1; record < 32; ++record) {
        // A SQLSTATE is five characters, plus the terminator.
        SQLCHAR sqlState[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRec(type, handle, record, sqlState, &native, message,
                                          sizeof message, &length);
        if (!Succeeded(r)) {
            break;
        }
        if (state.empty()) {
            state = reinterpret_cast<const char*>(sqlState);
        }
        // Drivers end their messages with line ends and a ';' of their own.
        std::string_view m(reinterpret_cast<const char*>(message));
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ' || m.back() == ';')) {
            m.remove_suffix(1);
        }
        if (!text.empty()) {
            text += "; ";
        }
        text += m;
    }
    // Reached when the handle holds no record or when its messages were blank after trimming;
    // `what` then says which step failed.
    if (text.empty()) {
        text = std::string(what) + " failed without a message from the driver";
    }
    return OdbcStatus::Error(OdbcFailure::Driver, std::move(text), std::move(state));
}

// ODBC takes its input text through non-const pointers, so callers pass a local copy of the string
// instead of casting away const on one they were given.
SQLCHAR* Chars(std::string& s) {
    return reinterpret_cast<SQLCHAR*>(s.data());
}

// A statement handle that is freed whatever happens.
class Statement {
public:
    // A failed allocation leaves the null handle instead of throwing. The owner has to check get()
    // before use and ask the connection handle for the reason, as there is no statement to ask.
    explicit Statement(SQLHDBC dbc) {
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle_))) {
            handle_ = SQL_NULL_HSTMT;
        }
    }
    ~Statement() {
        if (handle_ != SQL_NULL_HSTMT) {
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
        }
    }
    // A copy would free the same handle twice; ownership moves by passing the unique_ptr around a
    // Statement instead.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT get() const { return handle_; }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// The parameters of one statement, kept where the driver can read them until it has run.
class BoundParameters {
public:
    // The vectors get their full size here and do not grow later, because Bind hands the driver
    // addresses of their elements. `params` is held by reference and has to outlive the execution
    // too, since text is bound in place.
    explicit BoundParameters(const OdbcParams& params)
        : params_(params), integers_(params.size()), doubles_(params.size()),
          indicators_(params.size()) {}

    OdbcStatus Bind(SQLHSTMT stmt) {
        for (std::size_t i = 0; i < params_.size(); ++i) {
            const OdbcValue& value = params_[i];
            // ODBC counts parameters from 1, so params_[0] goes to the first `?`.
            const auto number = static_cast<SQLUSMALLINT>(i + 1);
            // Stays an error if no case below matches, so a kind without a binding is reported
            // instead of being left unbound.
            SQLRETURN r = SQL_ERROR;
            switch (value.GetKind()) {
            case OdbcValue::Kind::Null:
                // The indicator alone marks the value as null, which is why no data pointer is
                // given. The column size of 1 is there because a VARCHAR needs a nonzero one.
                indicators_[i] = SQL_NULL_DATA;
                r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0,
                                     nullptr, 0, &indicators_[i]);
                break;
            case OdbcValue::Kind::Integer:
                integers_[i] = value.AsInteger();
                indicators_[i] = 0;
                r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                     &integers_[i], 0, &indicators_[i]);
                break;
            case OdbcValue::Kind::Double:
                doubles_[i] = value.AsDouble();
                indicators_[i] = 0;
                r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                     &doubles_[i], 0, &indicators_[i]);
                break;
            case OdbcValue::Kind::Text: {
                const std::string& text = value.Text();
                // The explicit length means the driver does not look for a terminator. Empty text
                // has length 0 here but still declares a column size of 1 below.
                indicators_[i] = static_cast<SQLLEN>(text.size());
                r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                     std::max<SQLULEN>(text.size(), 1), 0,
                                     const_cast<char*>(text.data()),
                                     static_cast<SQLLEN>(text.size()), &indicators_[i]);
                break;
            }
            }
            if (!Succeeded(r)) {
                return Diagnostics(SQL_HANDLE_STMT, stmt, "binding a parameter");
            }
        }
        return {};
    }

private:
    const OdbcParams& params_;
    std::vector<SQLBIGINT> integers_;
    std::vector<double> doubles_;
    std::vector<SQLLEN> indicators_;
};

// The C type a column is read as, chosen once per column by FetchAs and then used for every row.
enum class Fetch { Integer, Double, Text };

Fetch FetchAs(SQLSMALLINT type, SQLSMALLINT scale, SQLULEN size) {
    switch (type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return Fetch::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return Fetch::Double;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
        // Eighteen decimal digits fit in a signed 64-bit integer, while nineteen may not.
        // NUMERIC(18,0) is therefore read as an integer, NUMERIC(19,0) and NUMERIC(10,2) as
        // doubles. A size of 0, meaning the precision is not known, also gives a double.
        return scale == 0 && size > 0 && size <= 18 ? Fetch::Integer : Fetch::Double;
    default:
        // Dates, times, character types and whatever else the driver reports are left to its own
        // conversion to text.
        return Fetch::Text;
    }
}

// One column of the current row. Text comes in pieces, so no length limit of the driver's
// column description cuts it.
OdbcStatus GetColumn(SQLHSTMT stmt, SQLUSMALLINT column, Fetch fetch, OdbcValue& value) {
    SQLLEN indicator = 0;
    SQLRETURN r = SQL_ERROR;
    switch (fetch) {
    case Fetch::Integer: {
        SQLBIGINT v = 0;
        r = SQLGetData(stmt, column, SQL_C_SBIGINT, &v, 0, &indicator);
        // For a null column `v` is still 0 at this point; the indicator check at the end replaces
        // the value.
        value = OdbcValue(static_cast<int64_t>(v));
        break;
    }
    case Fetch::Double: {
        double v = 0;
        r = SQLGetData(stmt, column, SQL_C_DOUBLE, &v, 0, &indicator);
        value = OdbcValue(v);
        break;
    }
    case Fetch::Text: {
        std::string text;
        char piece[kPieceBytes];
        // Repeated SQLGetData calls on one column continue where the last one stopped. For 10000
        // bytes the indicator reads 10000, then 5905, then 1810, and the pieces appended are 4095,
        // 4095 and 1810 bytes long.
        while (true) {
            r = SQLGetData(stmt, column, SQL_C_CHAR, piece, sizeof piece, &indicator);
            if (r == SQL_NO_DATA) {
                // The previous piece already ended the text, so having nothing left is a normal
                // end and must not reach the error check below.
                r = SQL_SUCCESS;
                break;
            }
            if (!Succeeded(r) || indicator == SQL_NULL_DATA) {
                break;
            }
            // Each piece ends with a terminator; a piece is full when the driver says there is
            // more than fits. A driver that knows no total leaves only the terminator to go by.
            const bool full = indicator >= static_cast<SQLLEN>(sizeof piece);
            // A full buffer gives one byte less than its size because the last byte is the
            // terminator. With an indicator of 4095 the text just fits; at 4096 it is full and
            // another call is needed.
            const std::size_t bytes = indicator == SQL_NO_TOTAL ? strnlen(piece, sizeof piece - 1)
                                      : full                    ? sizeof piece - 1
                                             : static_cast<std::size_t>(indicator);
            text.append(piece, bytes);
            // Plain success means the rest of the value has arrived. SQL_SUCCESS_WITH_INFO may be
            // a truncation or an unrelated warning, so a known length that fits ends the loop as
            // well. Without a known total, the loop goes on until plain success or SQL_NO_DATA.
            if (r == SQL_SUCCESS || (!full && indicator != SQL_NO_TOTAL)) {
                break;
            }
        }
        value = OdbcValue(std::move(text));
        break;
    }
    }
    // Failure is checked before the null indicator, as the indicator means nothing after a failed
    // call.
    if (!Succeeded(r)) {
        return Diagnostics(SQL_HANDLE_STMT, stmt, "reading a column");
    }
    if (indicator == SQL_NULL_DATA) {
        value = OdbcValue();
    }
    return {};
}

// The rows of an executed statement, fetched one at a time as they are read.
class DriverRows : public OdbcRowSource {
public:
    // Takes over the statement, so the cursor stays open for as long as this object lives.
    explicit DriverRows(std::unique_ptr<Statement> stmt) : stmt_(std::move(stmt)) {}

    // Has to be called once, after execution and before the first Next: it fills the column names
    // and fetch kinds, and Next treats an empty list of kinds as the end of the rows.
    OdbcStatus Describe() {
        SQLSMALLINT count = 0;
        if (!Succeeded(SQLNumResultCols(stmt_->get(), &count))) {
            return Diagnostics(SQL_HANDLE_STMT, stmt_->get(), "counting the columns");
        }
        for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT type = 0;
            SQLULEN size = 0;
            SQLSMALLINT scale = 0;
            SQLSMALLINT nullable = 0;
            if (!Succeeded(SQLDescribeCol(stmt_->get(), c, name, sizeof name, &nameLength, &type,
                                          &size, &scale, &nullable))) {
                return Diagnostics(SQL_HANDLE_STMT, stmt_->get(), "describing a column");
            }
            columns_.emplace_back(reinterpret_cast<const char*>(name));
            fetches_.push_back(FetchAs(type, scale, size));
        }
        return {};
    }

    const std::vector<std::string>& Columns() const override { return columns_; }

    OdbcStatus Next(std::vector<OdbcValue>& row, bool& more) override {
        // Set first, so that the end of the rows and every failure leave it false; it turns true
        // after all columns have been read.
        more = false;
        // A statement without result columns has no cursor, and SQLFetch on it would be an error
        // instead of an empty result.
        if (fetches_.empty()) {
            return {};
        }
        const SQLRETURN r = SQLFetch(stmt_->get());
        if (r == SQL_NO_DATA) {
            return {};
        }
        if (!Succeeded(r)) {
            return Diagnostics(SQL_HANDLE_STMT, stmt_->get(), "fetching a row");
        }
        row.resize(fetches_.size());
        // Columns are read in ascending order, each once, because many drivers refuse SQLGetData
        // for a column before the last one read. If one fails, `row` is partly overwritten and has
        // to be ignored.
        for (std::size_t c = 0; c < fetches_.size(); ++c) {
            if (OdbcStatus s =
                    GetColumn(stmt_->get(), static_cast<SQLUSMALLINT>(c + 1), fetches_[c], row[c]);
                !s) {
                return s;
            }
        }
        more = true;
        return {};
    }

private:
    std::unique_ptr<Statement> stmt_;
    std::vector<std::string> columns_;
    std::vector<Fetch> fetches_;
};

// Compares prefixes without regard to case, so "PostgreSQL" matches "postgres". A name shorter
// than the prefix is turned down before std::equal could read past its end.
OdbcBackEnd BackEndOf(std::string_view dbmsName) {
    auto starts = [&](std::string_view prefix) {
        return dbmsName.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), dbmsName.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (starts("sqlite")) {
        return OdbcBackEnd::SQLite;
    }
    if (starts("postgres")) {
        return OdbcBackEnd::PostgreSQL;
    }
    return OdbcBackEnd::Other;
}

OdbcStatus EndTransaction(SQLHDBC dbc, SQLSMALLINT completion) {
    const SQLRETURN ended = SQLEndTran(SQL_HANDLE_DBC, dbc, completion);
    // The diagnostics have to be collected before autocommit is set below, since that call on the
    // same handle would clear them.
    OdbcStatus status;
    if (!Succeeded(ended)) {
        status = Diagnostics(SQL_HANDLE_DBC, dbc, "ending a transaction");
    }
    // Back to one transaction per statement, whatever the end gave.
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return status;
}

class DriverEngine : public OdbcEngine {
public:
    // Releases in the reverse order of Connect: a connection has to be disconnected before its
    // handle is freed, and freed before its environment. The checks let this run after a Connect
    // that stopped halfway.
    ~DriverEngine() override {
        if (connected_) {
            SQLDisconnect(dbc_);
        }
        if (dbc_ != SQL_NULL_HDBC) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        }
        if (env_ != SQL_NULL_HENV) {
            SQLFreeHandle(SQL_HANDLE_ENV, env_);
        }
    }

    // Meant for one call on a new object, as it overwrites the handles. On failure it returns at
    // once and leaves what was allocated to the destructor.
    OdbcStatus Connect(bool dataSource, std::string_view target, std::string_view user,
                       std::string_view password, OdbcAccess access) {
        // Without an environment there is no handle to ask for diagnostics, hence the fixed text.
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
            return OdbcStatus::Error(OdbcFailure::Driver, "the ODBC driver manager has no memory");
        }
        // ODBC requires the version to be chosen before a connection handle can be allocated from
        // the environment.
        if (!Succeeded(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION,
                                     reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
            return Diagnostics(SQL_HANDLE_ENV, env_, "choosing ODBC 3");
        }
        if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
            return Diagnostics(SQL_HANDLE_ENV, env_, "making a connection");
        }
        if (access == OdbcAccess::ReadOnly) {
            // Drivers that honour it refuse writes themselves; the layer refuses them anyway.
            SQLSetConnectAttr(dbc_, SQL_ATTR_ACCESS_MODE,
                              reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
        }
        SQLRETURN r = SQL_ERROR;
        if (dataSource) {
            std::string dsn(target);
            std::string u(user);
            std::string p(password);
            // An empty user or password goes as a null pointer, not as an empty string.
            r = SQLConnect(dbc_, Chars(dsn), static_cast<SQLSMALLINT>(dsn.size()),
                           u.empty() ? nullptr : Chars(u), static_cast<SQLSMALLINT>(u.size()),
                           p.empty() ? nullptr : Chars(p), static_cast<SQLSMALLINT>(p.size()));
            std::fill(p.begin(), p.end(), '\0');
        } else {
            // On this route `user` and `password` are not used; the string has to carry them
            // itself. SQL_DRIVER_NOPROMPT makes missing details a failure instead of opening a
            // dialog.
            std::string in(target);
            SQLCHAR out[1024];
            SQLSMALLINT outLength = 0;
            r = SQLDriverConnect(dbc_, nullptr, Chars(in), static_cast<SQLSMALLINT>(in.size()), out,
                                 sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
            std::memset(out, 0, sizeof out);
        }
        if (!Succeeded(r)) {
            return Diagnostics(SQL_HANDLE_DBC, dbc_, "connecting");
        }
        // Set only now, because the destructor may disconnect only a connection that was made.
        connected_ = true;
        std::string dbms;
        // A driver that will not name its database does not fail the connection; it is treated as
        // Other.
        backEnd_ = GetInfoString(SQL_DBMS_NAME, dbms).Ok() ? BackEndOf(dbms) : OdbcBackEnd::Other;
        return {};
    }

    OdbcBackEnd BackEnd() const override { return backEnd_; }

    OdbcStatus GetInfoString(uint16_t infoType, std::string& value) const override {
        std::vector<char> buffer(1024);
        SQLSMALLINT length = 0;
        SQLRETURN r = SQLGetInfo(dbc_, infoType, buffer.data(),
                                 static_cast<SQLSMALLINT>(buffer.size()), &length);
        // The reported length leaves out the terminator, so 1023 characters fit and 1024 do not. A
        // length of 1500 gives a buffer of 1501 bytes and a second call.
        if (Succeeded(r) && length >= static_cast<SQLSMALLINT>(buffer.size())) {
            buffer.resize(static_cast<std::size_t>(length) + 1);
            r = SQLGetInfo(dbc_, infoType, buffer.data(), static_cast<SQLSMALLINT>(buffer.size()),
                           &length);
        }
        if (!Succeeded(r)) {
            return Diagnostics(SQL_HANDLE_DBC, dbc_, "asking the driver");
        }
        value.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
        return {};
    }

    OdbcStatus Run(const std::string& sql, const std::vector<OdbcValue>& params,
                   std::unique_ptr<OdbcRowSource>* source, int64_t* rowsAffected) override {
        auto stmt = std::make_unique<Statement>(dbc_);
        // The reason for a failed allocation is recorded on the connection, the handle it was
        // asked of.
        if (stmt->get() == SQL_NULL_HSTMT) {
            return Diagnostics(SQL_HANDLE_DBC, dbc_, "making a statement");
        }
        BoundParameters binding(params);
        if (OdbcStatus s = binding.Bind(stmt->get()); !s) {
            return s;
        }
        std::string text(sql);
        const SQLRETURN r =
            SQLExecDirect(stmt->get(), Chars(text), static_cast<SQLINTEGER>(text.size()));
        // SQL_NO_DATA: a searched UPDATE or DELETE that met no row.
        if (!Succeeded(r) && r != SQL_NO_DATA) {
            return Diagnostics(SQL_HANDLE_STMT, stmt->get(), "running a statement");
        }
        // The count has to be read before the statement is moved into the row source below.
        if (rowsAffected != nullptr) {
            SQLLEN count = 0;
            if (r == SQL_NO_DATA) {
                *rowsAffected = 0;
            } else if (Succeeded(SQLRowCount(stmt->get(), &count))) {
                *rowsAffected = count;
            }
        }
        // Without `source`, any rows are dropped when the statement is freed on return. After
        // SQL_NO_DATA `*source` is left as the caller had it.
        if (source != nullptr && r != SQL_NO_DATA) {
            auto rows = std::make_unique<DriverRows>(std::move(stmt));
            // The statement already belongs to `rows`, so returning here frees it.
            if (OdbcStatus s = rows->Describe(); !s) {
                return s;
            }
            *source = std::move(rows);
        }
        return {};
    }

    // Sends no SQL: with autocommit off, the next statement opens the transaction, and it lasts
    // until EndTransaction.
    OdbcStatus Begin() override {
        if (!Succeeded(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
            return Diagnostics(SQL_HANDLE_DBC, dbc_, "beginning a transaction");
        }
        return {};
    }
    OdbcStatus Commit() override { return EndTransaction(dbc_, SQL_COMMIT); }
    OdbcStatus Rollback() override { return EndTransaction(dbc_, SQL_ROLLBACK); }

private:
    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
    OdbcBackEnd backEnd_ = OdbcBackEnd::Other;
};

} // namespace

OdbcStatus OdbcDriverEngine::Connect(bool dataSource, std::string_view target,
                                     std::string_view user, std::string_view password,
                                     OdbcAccess access, std::unique_ptr<OdbcEngine>& engine) {
    auto driver = std::make_unique<DriverEngine>();
    // On failure `engine` keeps its old value and the half-made driver is destroyed; the status
    // holds its own copy of the diagnostics.
    if (OdbcStatus s = driver->Connect(dataSource, target, user, password, access); !s) {
        return s;
    }
    engine = std::move(driver);
    return {};
}
