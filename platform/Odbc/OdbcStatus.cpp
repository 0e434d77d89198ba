/*
 * Builds a failed status; only a failure other than None makes Ok() false.
 */
#include "Odbc/OdbcStatus.h"

OdbcStatus OdbcStatus::Error(OdbcFailure failure, std::string text, std::string sqlState) {
    OdbcStatus status;
    status.failure_ = failure;
    status.text_ = std::move(text);
    status.sqlState_ = std::move(sqlState);
    return status;
}
