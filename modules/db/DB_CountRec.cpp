/*
 * Wraps the last statement of another record set in a COUNT(*) query, working from its recorded
 * text and parameters rather than its cursor.
 */
#include "db/DB_CountRec.h"

#include "db/ContentDatabase.h"

int32_t DB_CountRec::Count(const DB_BaseRecordset& other) {
    OdbcConnection* connection = connection_ != nullptr ? connection_ : other.Connection();
    if (!other.IsOpen() || connection == nullptr || !connection->IsOpen()) {
        return -1;
    }
    std::string select;
    OdbcParams params;
    OdbcProcedures::Outcome outcome = OdbcProcedures::Outcome::NotACall;
    if (!connection->Procedures().Rewrite(other.ExecutedSql(), other.ExecutedParams(), select,
                                          params, outcome)) {
        return -1;
    }
    if (outcome == OdbcProcedures::Outcome::NotACall) {
        select = other.ExecutedSql();
        params = other.ExecutedParams();
    }
    // The text becomes a subquery in parentheses, where a closing semicolon would be a syntax
    // error. An ending of "; " loses the space first, then the semicolon.
    while (!select.empty() && (select.back() == ';' || select.back() == ' ')) {
        select.pop_back();
    }
    OdbcRows rows;
    if (!connection->Query("SELECT COUNT(*) FROM (" + select + ") Counted", params, rows) ||
        rows.IsEnd()) {
        return -1;
    }
    return static_cast<int32_t>(rows.Field(0).AsInteger());
}
