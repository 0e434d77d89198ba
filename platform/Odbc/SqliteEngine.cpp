#include "Odbc/SqliteEngine.h"

#include "Odbc/OdbcConnection.h"

#include <sql.h>
#include <sqlite3.h>

#include <cctype>
#include <string>

namespace {

// SQLite's result codes as SQLSTATEs, so that callers tell a broken constraint from the rest on
// either back end.
std::string SqlStateOf(int code) {
    switch (code & 0xff) {
    case SQLITE_CONSTRAINT:
        return "23000";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "40001";
    default:
        return "HY000";
    }
}

OdbcStatus Failure(sqlite3* db, int code) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return OdbcStatus::Error(OdbcFailure::Driver, message != nullptr ? message : "SQLite failed",
                             SqlStateOf(code));
}

// A prepared statement that is finalized whatever happens.
class Prepared {
public:
    Prepared() = default;
    ~Prepared() { sqlite3_finalize(stmt_); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    sqlite3_stmt*& get() { return stmt_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

OdbcStatus Bind(sqlite3* db, sqlite3_stmt* stmt, const std::vector<OdbcValue>& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        const OdbcValue& value = params[i];
        int r = SQLITE_OK;
        switch (value.GetKind()) {
        case OdbcValue::Kind::Null:
            r = sqlite3_bind_null(stmt, number);
            break;
        case OdbcValue::Kind::Integer:
            r = sqlite3_bind_int64(stmt, number, value.AsInteger());
            break;
        case OdbcValue::Kind::Double:
            r = sqlite3_bind_double(stmt, number, value.AsDouble());
            break;
        case OdbcValue::Kind::Text:
            // Copied: a cursor's statement steps on after the caller's parameters are gone.
            r = sqlite3_bind_text64(stmt, number, value.Text().data(), value.Text().size(),
                                    SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        if (r != SQLITE_OK) {
            return Failure(db, r);
        }
    }
    return {};
}

// The rows of a SELECT (or any statement that gives rows), stepped as they are read. The first
// step has been taken when the statement ran, so that its errors belong to the run.
class SqliteRows : public OdbcRowSource {
public:
    SqliteRows(sqlite3* db, std::unique_ptr<Prepared> stmt, int firstStep)
        : db_(db), stmt_(std::move(stmt)), step_(firstStep) {
        const int count = sqlite3_column_count(stmt_->get());
        for (int c = 0; c < count; ++c) {
            const char* name = sqlite3_column_name(stmt_->get(), c);
            columns_.emplace_back(name != nullptr ? name : "");
        }
    }

    const std::vector<std::string>& Columns() const override { return columns_; }

    OdbcStatus Next(std::vector<OdbcValue>& row, bool& more) override {
        more = false;
        if (step_ == SQLITE_DONE) {
            return {};
        }
        if (step_ == 0) {
            step_ = sqlite3_step(stmt_->get());
        }
        const int step = step_;
        step_ = 0;
        if (step == SQLITE_DONE) {
            step_ = SQLITE_DONE;
            // Lets go of the statement's read lock at once.
            sqlite3_reset(stmt_->get());
            return {};
        }
        if (step != SQLITE_ROW) {
            step_ = SQLITE_DONE;
            return Failure(db_, step);
        }
        Read(row);
        more = true;
        return {};
    }

private:
    void Read(std::vector<OdbcValue>& row) const {
        sqlite3_stmt* stmt = stmt_->get();
        row.resize(columns_.size());
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const int column = static_cast<int>(c);
            switch (sqlite3_column_type(stmt, column)) {
            case SQLITE_INTEGER:
                row[c] = OdbcValue(static_cast<int64_t>(sqlite3_column_int64(stmt, column)));
                break;
            case SQLITE_FLOAT:
                row[c] = OdbcValue(sqlite3_column_double(stmt, column));
                break;
            case SQLITE_NULL:
                row[c] = OdbcValue();
                break;
            default: {
                // Text, and a blob as its bytes.
                const auto* bytes = sqlite3_column_text(stmt, column);
                const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
                row[c].SetText(std::string_view(reinterpret_cast<const char*>(bytes), size));
                break;
            }
            }
        }
    }

    sqlite3* db_;
    std::unique_ptr<Prepared> stmt_;
    int step_; // a step taken and not yet read; 0: none
    std::vector<std::string> columns_;
};

bool OnlyBlanks(const char* text) {
    for (; *text != '\0'; ++text) {
        if (std::isspace(static_cast<unsigned char>(*text)) == 0 && *text != ';') {
            return false;
        }
    }
    return true;
}

class Engine : public OdbcEngine {
public:
    ~Engine() override { sqlite3_close_v2(db_); }

    OdbcStatus Open(std::string_view file, int timeoutMs) {
        file_.assign(file);
        // Made when missing, as the embedded database always was; URIs are not taken, so a file
        // name is only ever a file name.
        const int r = sqlite3_open_v2(file_.c_str(), &db_,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (r != SQLITE_OK) {
            return Failure(db_, r);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, timeoutMs);
        return {};
    }

    OdbcBackEnd BackEnd() const override { return OdbcBackEnd::SQLite; }

    OdbcStatus GetInfoString(uint16_t infoType, std::string& value) const override {
        switch (infoType) {
        case SQL_DBMS_NAME:
            value = "SQLite";
            return {};
        case SQL_DBMS_VER:
            value = sqlite3_libversion();
            return {};
        case SQL_DATABASE_NAME:
            value = file_;
            return {};
        default:
            return OdbcStatus::Error(OdbcFailure::BadArgument,
                                     "the embedded database knows no such information");
        }
    }

    OdbcStatus Run(const std::string& sql, const std::vector<OdbcValue>& params,
                   std::unique_ptr<OdbcRowSource>* source, int64_t* rowsAffected) override {
        const char* rest = sql.c_str();
        auto stmt = std::make_unique<Prepared>();
        int r = sqlite3_prepare_v2(db_, rest, -1, &stmt->get(), &rest);
        if (r != SQLITE_OK) {
            return Failure(db_, r);
        }
        if (stmt->get() == nullptr) {
            return {}; // only blanks and comments
        }
        if (!OnlyBlanks(rest)) {
            // The marks were counted over the whole text: a second statement would leave some
            // parameters to nothing.
            return OdbcStatus::Error(OdbcFailure::BadArgument,
                                     "one statement at a time: the text holds a second one");
        }
        if (OdbcStatus s = Bind(db_, stmt->get(), params); !s) {
            return s;
        }
        const int64_t changesBefore = sqlite3_total_changes64(db_);
        r = sqlite3_step(stmt->get());
        if (r != SQLITE_ROW && r != SQLITE_DONE) {
            return Failure(db_, r);
        }
        if (source != nullptr) {
            *source = std::make_unique<SqliteRows>(db_, std::move(stmt), r);
            return {};
        }
        // Rows nobody asked for (a PRAGMA that answers) are stepped past.
        while (r == SQLITE_ROW) {
            r = sqlite3_step(stmt->get());
        }
        if (r != SQLITE_DONE) {
            return Failure(db_, r);
        }
        if (rowsAffected != nullptr) {
            // sqlite3_changes64 keeps the count of the last INSERT, UPDATE or DELETE: a statement
            // that changed nothing must not report the one before it.
            const bool changed = sqlite3_total_changes64(db_) != changesBefore;
            *rowsAffected = sqlite3_stmt_readonly(stmt->get()) != 0 ? -1
                            : changed                               ? sqlite3_changes64(db_)
                                                                    : 0;
        }
        return {};
    }

    OdbcStatus Begin() override { return Exec("BEGIN"); }

    OdbcStatus Commit() override {
        OdbcStatus status = Exec("COMMIT");
        // A commit SQLite refused (a busy lock, a full disk) leaves the transaction open; it is
        // rolled back, so that the next statements do not join a transaction nobody ends.
        if (!status && sqlite3_get_autocommit(db_) == 0) {
            (void)Exec("ROLLBACK");
        }
        return status;
    }

    OdbcStatus Rollback() override {
        // A failed statement may have rolled the transaction back already.
        return sqlite3_get_autocommit(db_) != 0 ? OdbcStatus() : Exec("ROLLBACK");
    }

private:
    OdbcStatus Exec(const char* sql) {
        const int r = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        return r == SQLITE_OK ? OdbcStatus() : Failure(db_, r);
    }

    sqlite3* db_ = nullptr;
    std::string file_;
};

} // namespace

OdbcStatus SqliteEngine::Open(std::string_view file, int timeoutMs,
                              std::unique_ptr<OdbcEngine>& engine) {
    auto sqlite = std::make_unique<Engine>();
    if (OdbcStatus s = sqlite->Open(file, timeoutMs); !s) {
        return s;
    }
    engine = std::move(sqlite);
    return {};
}
