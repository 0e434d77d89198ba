/*
 * Runs SQL through the ODBC C API and reports failures as OdbcStatus values. Opening allocates the
 * handles, connects, finds out the back end and runs the session's setup statements. Query,
 * Execute and Insert all end in Run, which rewrites procedure calls, applies the read-only and
 * parameter checks, binds, executes and collects rows. A set handles_ is what makes a connection
 * open, and inTransaction_ follows the switch of the driver's autocommit mode, so Begin has to
 * precede Commit or Rollback.
 */
#include "Odbc/OdbcConnection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kPieceBytes = 4096; // text longer than this is fetched in several pieces

// SQL_SUCCESS_WITH_INFO has to count as success: drivers return it when text was cut to the
// buffer, which GetColumn and GetInfoString expect and handle by asking again.
bool Succeeded(SQLRETURN r) {
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}

// Every diagnostic record of a handle: the SQLSTATE of the first and the texts of all joined.
OdbcStatus Diagnostics(SQLSMALLINT type, SQLHANDLE handle, std::string_view what) {
    // Must run straight after the failed call, since the next ODBC call on the same handle
    // discards its records. `what` names the step and is used only when the driver left no
    // message.
    std::string text;
    std::string state;
    // Records are numbered from 1, and the first one that cannot be read ends the list. The bound
    // of 31 records stops a driver that would never end it. A message longer than the buffer
    // arrives cut and is still used.
    for (SQLSMALLINT record = 1; record < 32; ++record) {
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
    if (text.empty()) {
        text = std::string(what) + " failed without a message from the driver";
    }
    return OdbcStatus::Error(OdbcFailure::Driver, std::move(text), std::move(state));
}

// Removes every copy of `secret` from a text that is about to leave the layer.
void Scrub(std::string& text, std::string_view secret) {
    // An empty secret would be found at every position, and the loop below would insert dots
    // without end.
    if (secret.empty()) {
        return;
    }
    for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
        text.replace(at, secret.size(), "...");
    }
}

// A driver may quote what it was given when connecting. Open has either a connection string or a
// password to hide; the other is empty and Scrub ignores it.
OdbcStatus Scrubbed(const OdbcStatus& status, std::string_view a, std::string_view b) {
    if (status.Ok()) {
        return status;
    }
    std::string text = status.Text();
    Scrub(text, a);
    Scrub(text, b);
    return OdbcStatus::Error(status.Failure(), std::move(text), status.SqlState());
}

// ODBC takes non-const character pointers, so callers pass a string of their own. The pointer
// holds only until that string changes or goes.
SQLCHAR* Chars(std::string& s) {
    return reinterpret_cast<SQLCHAR*>(s.data());
}

// The first word of a statement, for messages that must not repeat the statement itself.
std::string FirstWord(std::string_view sql) {
    std::size_t i = 0;
    // Skips whatever is not a letter, so " (select 1)" gives "SELECT". The casts to unsigned char
    // matter: the character functions are undefined for negative values, which bytes of UTF-8 text
    // can be.
    while (i < sql.size() && !std::isalpha(static_cast<unsigned char>(sql[i]))) {
        ++i;
    }
    std::size_t end = i;
    while (end < sql.size() && std::isalpha(static_cast<unsigned char>(sql[end])) && end - i < 16) {
        ++end;
    }
    std::string word(sql.substr(i, end - i));
    for (char& c : word) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return word.empty() ? "this statement" : word;
}

// Insert joins the key column to the SQL text, since a name cannot be a bound parameter. Only
// ASCII-style names get through in the usual locale: "row_id" passes, "2nd" and "id, x" do not.
bool IsIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 128 ||
        !(std::isalpha(static_cast<unsigned char>(s.front())) || s.front() == '_')) {
        return false;
    }
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

// A statement handle that is freed whatever happens.
class Statement {
public:
    // A constructor cannot return a status, so a failed allocation leaves the null handle; callers
    // test get() before using it and read the reason from the connection handle.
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
    // A copy would free the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT get() const { return handle_; }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// The parameters of one statement, kept where the driver can read them until it has run.
class BoundParameters {
public:
    // The vectors get their full size here and never grow, because the driver is given the
    // addresses of their elements. The parameters are held by reference, so the caller's list must
    // also outlive the execution.
    explicit BoundParameters(const OdbcParams& params)
        : params_(params), integers_(params.size()), doubles_(params.size()),
          indicators_(params.size()) {}

    OdbcStatus Bind(SQLHSTMT stmt) {
        for (std::size_t i = 0; i < params_.size(); ++i) {
            const OdbcValue& value = params_[i];
            // ODBC counts parameters from 1, the vectors from 0.
            const auto number = static_cast<SQLUSMALLINT>(i + 1);
            SQLRETURN r = SQL_ERROR;
            switch (value.GetKind()) {
            case OdbcValue::Kind::Null:
                // The indicator alone says null, so no value pointer is needed. The type of the
                // target column is not known here; VARCHAR of size 1 stands in for it.
                indicators_[i] = SQL_NULL_DATA;
                r = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0,
                                     nullptr, 0, &indicators_[i]);
                break;
            case OdbcValue::Kind::Integer:
                integers_[i] = value.AsInteger();
                // For fixed-size types the driver takes the length from the C type; the indicator
                // only has to differ from SQL_NULL_DATA.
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
                // Text is bound where it lies, without a copy, and the driver only reads it. The
                // byte length goes with it, so no terminator is searched for. An empty text has
                // indicator 0 and is therefore not null, while its column size is raised to 1
                // because a VARCHAR of size 0 is not valid.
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
        // Eighteen digits always fit a 64-bit integer, nineteen may not. NUMERIC(18,0) is thus
        // read as an integer, while NUMERIC(10,2), NUMERIC(19,0) and a column of unknown size 0
        // become doubles.
        return scale == 0 && size > 0 && size <= 18 ? Fetch::Integer : Fetch::Double;
    default:
        // Other types, dates among them, are taken in the text form the driver gives them.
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
        // For a null column the driver leaves v alone and sets the indicator; the check at the end
        // then replaces this 0 with a null value.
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
        while (true) {
            r = SQLGetData(stmt, column, SQL_C_CHAR, piece, sizeof piece, &indicator);
            // The previous piece was the last one, so the text gathered so far is complete and
            // this is no error.
            if (r == SQL_NO_DATA) {
                r = SQL_SUCCESS;
                break;
            }
            if (!Succeeded(r) || indicator == SQL_NULL_DATA) {
                break;
            }
            // Each piece ends with a terminator; a piece is full when the driver says there is
            // more than fits. A driver that knows no total leaves only the terminator to go by.
            const bool full = indicator >= static_cast<SQLLEN>(sizeof piece);
            // One byte of the buffer goes to the terminator. A text of 5000 bytes first reports
            // 5000, which is full, and gives 4095 bytes; the second call reports the remaining 905
            // and ends the loop. A text of exactly 4096 bytes still needs a second call for its
            // last byte.
            const std::size_t bytes = indicator == SQL_NO_TOTAL ? strnlen(piece, sizeof piece - 1)
                                      : full                    ? sizeof piece - 1
                                             : static_cast<std::size_t>(indicator);
            text.append(piece, bytes);
            // Plain success marks the last piece. The second test ends the loop when the driver
            // added a warning to a piece that did fit, where asking again would bring nothing.
            if (r == SQL_SUCCESS || (!full && indicator != SQL_NO_TOTAL)) {
                break;
            }
        }
        value = OdbcValue(std::move(text));
        break;
    }
    }
    if (!Succeeded(r)) {
        return Diagnostics(SQL_HANDLE_STMT, stmt, "reading a column");
    }
    // Comes after the error check, because the indicator means something only when the call
    // succeeded.
    if (indicator == SQL_NULL_DATA) {
        value = OdbcValue();
    }
    return {};
}

// Describes all columns before the first fetch, so that each column's way of reading is chosen
// once and used for every row.
OdbcStatus FetchRows(SQLHSTMT stmt, OdbcRows& rows) {
    SQLSMALLINT count = 0;
    if (!Succeeded(SQLNumResultCols(stmt, &count))) {
        return Diagnostics(SQL_HANDLE_STMT, stmt, "counting the columns");
    }
    std::vector<std::string> names;
    std::vector<Fetch> fetches;
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(count); ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT scale = 0;
        SQLSMALLINT nullable = 0;
        if (!Succeeded(SQLDescribeCol(stmt, c, name, sizeof name, &nameLength, &type, &size, &scale,
                                      &nullable))) {
            return Diagnostics(SQL_HANDLE_STMT, stmt, "describing a column");
        }
        names.emplace_back(reinterpret_cast<const char*>(name));
        fetches.push_back(FetchAs(type, scale, size));
    }
    std::vector<std::vector<OdbcValue>> data;
    // A statement without a result set has no columns, and fetching from it would be an error; the
    // loop is skipped and the result is empty.
    while (count > 0) {
        const SQLRETURN r = SQLFetch(stmt);
        if (r == SQL_NO_DATA) {
            break;
        }
        if (!Succeeded(r)) {
            return Diagnostics(SQL_HANDLE_STMT, stmt, "fetching a row");
        }
        // The row starts with one null value per column, which GetColumn overwrites.
        std::vector<OdbcValue>& row = data.emplace_back(fetches.size());
        // Columns are read from left to right, each once, because many drivers allow SQLGetData
        // only in rising column order.
        for (std::size_t c = 0; c < fetches.size(); ++c) {
            if (OdbcStatus s =
                    GetColumn(stmt, static_cast<SQLUSMALLINT>(c + 1), fetches[c], row[c]);
                !s) {
                return s;
            }
        }
    }
    // Assigned only when everything has been read, so an error halfway does not hand out part of
    // the rows.
    rows = OdbcRows(std::move(names), std::move(data));
    return {};
}

// Compares only the start of the name and ignores case, so "PostgreSQL" and "postgres" followed by
// more text both match. An unknown name gives Other.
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

} // namespace

// In SQLite an INTEGER PRIMARY KEY is the rowid itself, which is why Insert can read the key with
// last_insert_rowid(); AUTOINCREMENT keeps the keys of deleted rows from being given out again.
// The other form lets a statement supply a key of its own, and Other and None get it too.
std::string_view OdbcGeneratedKeyType(OdbcBackEnd backEnd) {
    return backEnd == OdbcBackEnd::SQLite ? "INTEGER PRIMARY KEY AUTOINCREMENT"
                                          : "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY";
}

// Owns the handles from the first allocation on, so each early return in Open frees just what was
// made by then. `connected` is kept apart because a connection handle exists before it is
// connected.
struct OdbcConnection::Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;

    // The order is fixed by ODBC: a connection handle cannot be freed while connected, nor an
    // environment while it still has connections.
    ~Handles() {
        if (connected) {
            SQLDisconnect(dbc);
        }
        if (dbc != SQL_NULL_HDBC) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        }
        if (env != SQL_NULL_HENV) {
            SQLFreeHandle(SQL_HANDLE_ENV, env);
        }
    }
};

OdbcConnection::OdbcConnection() = default;

OdbcConnection::~OdbcConnection() {
    Close();
}

OdbcStatus OdbcConnection::OpenDataSource(std::string_view dataSource, OdbcAccess access,
                                          std::string_view user, std::string_view password) {
    return Open({}, access, true, dataSource, user, password);
}

OdbcStatus OdbcConnection::OpenConnectionString(std::string_view connectionString,
                                                OdbcAccess access) {
    return Open(connectionString, access, false, {}, {}, {});
}

OdbcStatus OdbcConnection::Open(std::string_view connectionString, OdbcAccess access,
                                bool dataSource, std::string_view dataSourceName,
                                std::string_view user, std::string_view password) {
    // The old connection goes first, so a failed attempt leaves the object closed and not on its
    // former database.
    Close();
    // Stays local until the connection stands; an error before that leaves handles_ null and
    // IsOpen() false.
    auto handles = std::make_unique<Handles>();
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handles->env))) {
        // There is no handle yet to read a message from, hence the fixed text.
        return OdbcStatus::Error(OdbcFailure::Driver, "the ODBC driver manager has no memory");
    }
    // The version has to be chosen before a connection handle can be made from this environment.
    if (!Succeeded(SQLSetEnvAttr(handles->env, SQL_ATTR_ODBC_VERSION,
                                 reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        return Diagnostics(SQL_HANDLE_ENV, handles->env, "choosing ODBC 3");
    }
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, handles->env, &handles->dbc))) {
        return Diagnostics(SQL_HANDLE_ENV, handles->env, "making a connection");
    }
    // Set before connecting, while every driver can still take it into account. The result is not
    // checked, since a driver without this attribute is no reason to fail.
    if (access == OdbcAccess::ReadOnly) {
        // Drivers that honour it refuse writes themselves; the layer refuses them anyway.
        SQLSetConnectAttr(handles->dbc, SQL_ATTR_ACCESS_MODE,
                          reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    }
    SQLRETURN r = SQL_ERROR;
    if (dataSource) {
        std::string dsn(dataSourceName);
        std::string u(user);
        std::string p(password);
        r = SQLConnect(handles->dbc, Chars(dsn), static_cast<SQLSMALLINT>(dsn.size()),
                       u.empty() ? nullptr : Chars(u), static_cast<SQLSMALLINT>(u.size()),
                       p.empty() ? nullptr : Chars(p), static_cast<SQLSMALLINT>(p.size()));
        std::fill(p.begin(), p.end(), '\0');
    } else {
        std::string in(connectionString);
        // The driver writes the completed connection string here, which may include the password;
        // nothing reads it.
        SQLCHAR out[1024];
        SQLSMALLINT outLength = 0;
        // NOPROMPT makes an incomplete connection string an error where a driver might otherwise
        // open a dialog.
        r = SQLDriverConnect(handles->dbc, nullptr, Chars(in), static_cast<SQLSMALLINT>(in.size()),
                             out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
        std::memset(out, 0, sizeof out);
    }
    if (!Succeeded(r)) {
        return Scrubbed(Diagnostics(SQL_HANDLE_DBC, handles->dbc, "connecting"), connectionString,
                        password);
    }
    // Set before the handles move into the member, so that from now on their destructor
    // disconnects.
    handles->connected = true;
    handles_ = std::move(handles);
    access_ = access;
    inTransaction_ = false;

    std::string dbms;
    // Needs handles_ in place, as GetInfoString works on the member. A driver that will not name
    // its database is treated as Other and does not fail the opening.
    backEnd_ = GetInfoString(SQL_DBMS_NAME, dbms).Ok() ? BackEndOf(dbms) : OdbcBackEnd::Other;

    // Settings of the session, before the caller's first statement.
    std::vector<std::string_view> setup;
    if (backEnd_ == OdbcBackEnd::SQLite) {
        // SQLite checks foreign keys (and runs their cascades) only when asked, per connection.
        setup.push_back("PRAGMA foreign_keys = ON");
        if (access == OdbcAccess::ReadOnly) {
            setup.push_back("PRAGMA query_only = 1");
        }
    } else if (backEnd_ == OdbcBackEnd::PostgreSQL && access == OdbcAccess::ReadOnly) {
        // Holds for the transactions that follow in this session, so the server refuses writes as
        // well.
        setup.push_back("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    }
    // These go straight to the driver and not through Run, so neither the read-only check nor the
    // fault hook applies to them; the log still gets them.
    for (std::string_view sql : setup) {
        Statement stmt(handles_->dbc);
        std::string text(sql);
        if (log_) {
            log_(text);
        }
        if (stmt.get() == SQL_NULL_HSTMT ||
            !Succeeded(SQLExecDirect(stmt.get(), Chars(text), SQL_NTS))) {
            // The message is taken before Close, which frees the handles it is read from. Closing
            // here means that a connection lacking its foreign keys or its read-only session is
            // never handed to the caller.
            OdbcStatus status = stmt.get() == SQL_NULL_HSTMT
                                    ? Diagnostics(SQL_HANDLE_DBC, handles_->dbc, "a statement")
                                    : Diagnostics(SQL_HANDLE_STMT, stmt.get(), "setting up");
            Close();
            return Scrubbed(status, connectionString, password);
        }
    }
    return {};
}

// The rollback comes before the handles go, because ODBC refuses to disconnect while a transaction
// is open. On a closed connection this only resets the flags.
void OdbcConnection::Close() {
    if (handles_ && inTransaction_) {
        SQLEndTran(SQL_HANDLE_DBC, handles_->dbc, SQL_ROLLBACK);
    }
    handles_.reset();
    inTransaction_ = false;
    backEnd_ = OdbcBackEnd::None;
}

bool OdbcConnection::IsOpen() const {
    return handles_ != nullptr;
}

OdbcStatus OdbcConnection::GetInfoString(uint16_t infoType, std::string& value) const {
    if (!handles_) {
        return OdbcStatus::Error(OdbcFailure::NotOpen, "the content database is not open");
    }
    // Only for information types that are strings; a numeric one would fill the buffer with raw
    // bytes.
    std::vector<char> buffer(1024);
    SQLSMALLINT length = 0;
    SQLRETURN r = SQLGetInfo(handles_->dbc, infoType, buffer.data(),
                             static_cast<SQLSMALLINT>(buffer.size()), &length);
    // The reported length leaves out the terminator, so 1023 fits the 1024 bytes and 1024 does
    // not. A length of 2000 leads to a buffer of 2001 and a second call.
    if (Succeeded(r) && length >= static_cast<SQLSMALLINT>(buffer.size())) {
        buffer.resize(static_cast<std::size_t>(length) + 1);
        r = SQLGetInfo(handles_->dbc, infoType, buffer.data(),
                       static_cast<SQLSMALLINT>(buffer.size()), &length);
    }
    if (!Succeeded(r)) {
        return Diagnostics(SQL_HANDLE_DBC, handles_->dbc, "asking the driver");
    }
    value.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    return {};
}

// The one path for all statements of the callers. Each check comes before the driver is asked to
// execute, so a refused statement has changed nothing. rowsAffected stays -1 unless a count is
// known.
OdbcStatus OdbcConnection::Run(std::string_view sql, const OdbcParams& params, OdbcRows* rows,
                               int64_t* rowsAffected) {
    if (rowsAffected != nullptr) {
        *rowsAffected = -1;
    }
    if (!handles_) {
        return OdbcStatus::Error(OdbcFailure::NotOpen, "the content database is not open");
    }
    std::string text;
    OdbcParams bound;
    OdbcProcedures::Outcome outcome = OdbcProcedures::Outcome::NotACall;
    if (OdbcStatus s = procedures_.Rewrite(sql, params, text, bound, outcome); !s) {
        return s;
    }
    const bool call = outcome == OdbcProcedures::Outcome::Rewritten;
    if (!call) {
        text.assign(sql);
    }
    // A rewritten call has parameters of its own, so from here on text and values belong together.
    // The checks below therefore judge the statement that will run, not the call as it was
    // written.
    const OdbcParams& values = call ? bound : params;
    if (access_ == OdbcAccess::ReadOnly && !OdbcIsReadOnlyStatement(text)) {
        return OdbcStatus::Error(OdbcFailure::ReadOnly, "the content database is open read-only: " +
                                                            FirstWord(text) + " is refused");
    }
    // Checked here so that the message can give both numbers: two marks with one value is refused
    // before anything is bound.
    if (OdbcCountMarks(text) != values.size()) {
        return OdbcStatus::Error(OdbcFailure::ParameterCount,
                                 "the statement has " + std::to_string(OdbcCountMarks(text)) +
                                     " parameter marks, given " + std::to_string(values.size()));
    }
    Statement stmt(handles_->dbc);
    if (stmt.get() == SQL_NULL_HSTMT) {
        return Diagnostics(SQL_HANDLE_DBC, handles_->dbc, "making a statement");
    }
    // Has to live until SQLExecDirect returns: the driver reads the values during execution, not
    // while binding.
    BoundParameters binding(values);
    if (OdbcStatus s = binding.Bind(stmt.get()); !s) {
        return s;
    }
    // Logs the text with its marks, not the values, and before execution, so that a failing
    // statement is in the log too.
    if (log_) {
        log_(text);
    }
    // The hook fails a statement after binding but before the driver runs it, so the database
    // stays as it was.
    if (fault_ && fault_(text)) {
        return OdbcStatus::Error(OdbcFailure::Driver, "injected fault: " + FirstWord(text));
    }
    const SQLRETURN r =
        SQLExecDirect(stmt.get(), Chars(text), static_cast<SQLINTEGER>(text.size()));
    // SQL_NO_DATA: a searched UPDATE or DELETE that met no row.
    if (!Succeeded(r) && r != SQL_NO_DATA) {
        return Diagnostics(SQL_HANDLE_STMT, stmt.get(), "running a statement");
    }
    if (rowsAffected != nullptr) {
        // When the driver gives no count, -1 remains. For a SELECT the number is up to the driver.
        SQLLEN count = 0;
        if (r == SQL_NO_DATA) {
            *rowsAffected = 0;
        } else if (Succeeded(SQLRowCount(stmt.get(), &count))) {
            *rowsAffected = count;
        }
    }
    if (rows != nullptr) {
        // No result set exists in this case, so there is nothing to describe or fetch.
        if (r == SQL_NO_DATA) {
            *rows = OdbcRows();
            return {};
        }
        return FetchRows(stmt.get(), *rows);
    }
    return {};
}

OdbcStatus OdbcConnection::Query(std::string_view sql, const OdbcParams& params, OdbcRows& rows) {
    // Cleared first, so a failed query does not leave the rows of an earlier one.
    rows = OdbcRows();
    return Run(sql, params, &rows, nullptr);
}

OdbcStatus OdbcConnection::Execute(std::string_view sql, const OdbcParams& params,
                                   int64_t* rowsAffected) {
    return Run(sql, params, nullptr, rowsAffected);
}

OdbcStatus OdbcConnection::Insert(std::string_view sql, const OdbcParams& params,
                                  std::string_view keyColumn, int64_t& newKey) {
    // Stays -1 on every error, including a refused column name.
    newKey = -1;
    if (!IsIdentifier(keyColumn)) {
        return OdbcStatus::Error(OdbcFailure::BadArgument, "a key column is a plain name");
    }
    OdbcRows rows;
    if (backEnd_ == OdbcBackEnd::SQLite) {
        // last_insert_rowid() belongs to the connection, so no other writer can change it
        // between the two statements.
        if (OdbcStatus s = Execute(sql, params); !s) {
            return s;
        }
        if (OdbcStatus s = Query("SELECT last_insert_rowid()", {}, rows); !s) {
            return s;
        }
    } else {
        // With the key column id, "INSERT INTO t(a) VALUES(?); " becomes "INSERT INTO t(a)
        // VALUES(?) RETURNING id". The trailing semicolon has to go, or the clause would land
        // after the end of the statement. The caller's text must not have a RETURNING of its own.
        std::string text(sql);
        while (!text.empty() &&
               (text.back() == ';' || std::isspace(static_cast<unsigned char>(text.back())))) {
            text.pop_back();
        }
        text += " RETURNING ";
        text += keyColumn;
        if (OdbcStatus s = Query(text, params, rows); !s) {
            return s;
        }
    }
    // A statement that inserts nothing, such as one with ON CONFLICT DO NOTHING that met a
    // conflict, returns no row and ends here on PostgreSQL.
    if (rows.Empty() || rows.ColumnCount() == 0 || rows.Field(0).IsNull()) {
        return OdbcStatus::Error(OdbcFailure::NoRows, "the database gave no key for the new row");
    }
    newKey = rows.Field(0).AsInteger();
    return {};
}

OdbcStatus OdbcConnection::Begin() {
    if (!handles_) {
        return OdbcStatus::Error(OdbcFailure::NotOpen, "the content database is not open");
    }
    // Transactions do not nest; the refused call leaves the open one as it is.
    if (inTransaction_) {
        return OdbcStatus::Error(OdbcFailure::BadArgument, "a transaction is open already");
    }
    // ODBC has no call that begins a transaction. With autocommit off the next statement starts
    // one, and it lasts until SQLEndTran.
    if (!Succeeded(SQLSetConnectAttr(handles_->dbc, SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
        return Diagnostics(SQL_HANDLE_DBC, handles_->dbc, "beginning a transaction");
    }
    inTransaction_ = true;
    return {};
}

namespace {

OdbcStatus EndTransaction(SQLHDBC dbc, SQLSMALLINT completion) {
    const SQLRETURN ended = SQLEndTran(SQL_HANDLE_DBC, dbc, completion);
    OdbcStatus status;
    // The message is read before autocommit is set again, as that call would discard it.
    if (!Succeeded(ended)) {
        status = Diagnostics(SQL_HANDLE_DBC, dbc, "ending a transaction");
    }
    // Back to one transaction per statement, whatever the end gave.
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return status;
}

} // namespace

OdbcStatus OdbcConnection::Commit() {
    if (!handles_ || !inTransaction_) {
        return OdbcStatus::Error(OdbcFailure::BadArgument, "no transaction is open");
    }
    // Cleared whatever the driver answers: after a failed commit another Commit or Rollback is
    // refused, and Begin can be called again.
    inTransaction_ = false;
    return EndTransaction(handles_->dbc, SQL_COMMIT);
}

OdbcStatus OdbcConnection::Rollback() {
    if (!handles_ || !inTransaction_) {
        return OdbcStatus::Error(OdbcFailure::BadArgument, "no transaction is open");
    }
    // Cleared first for the same reason as in Commit, and Close then does not roll back a second
    // time.
    inTransaction_ = false;
    return EndTransaction(handles_->dbc, SQL_ROLLBACK);
}
