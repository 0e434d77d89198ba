#pragma once

#include <string>
#include <string_view>

// What went wrong in a call of the ODBC layer.
enum class OdbcFailure {
    None,
    Driver,           // the driver or the database refused; SQLSTATE and its text say why
    NotOpen,          // no connection is open
    ReadOnly,         // a statement that may write, refused on a read-only connection
    UnknownProcedure, // a procedure call names no defined procedure; nothing was run
    BadCall,          // a procedure call that is not of the form {Call Name(?, ...)}
    ParameterCount,   // the parameters given do not match the `?` marks of the statement
    BadArgument,      // a caller's argument the layer cannot use (a path with '}', a bad key name)
    NoRows,           // a statement that should have given a row gave none
};

// Success, or an error with the SQLSTATE of the first diagnostic record and the text of all of
// them. The text never holds the connection string or a password: diagnostics come from the
// driver, and the layer's own messages name only the statement's first word or the procedure.
class [[nodiscard]] OdbcStatus {
public:
    OdbcStatus() = default;
    static OdbcStatus Error(OdbcFailure failure, std::string text, std::string sqlState = {});

    bool Ok() const { return failure_ == OdbcFailure::None; }
    explicit operator bool() const { return Ok(); }
    OdbcFailure Failure() const { return failure_; }
    // Five characters ("23505", "42P01") for a driver error, else empty.
    const std::string& SqlState() const { return sqlState_; }
    // The driver's diagnostic text (records joined by "; ") or the layer's own message.
    const std::string& Text() const { return text_; }

private:
    OdbcFailure failure_ = OdbcFailure::None;
    std::string sqlState_;
    std::string text_;
};
