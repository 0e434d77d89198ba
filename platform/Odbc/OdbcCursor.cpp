/*
 * Serves a query's rows from one of two places: the running statement's source, or a queue filled
 * when the remaining rows were read early. The source and the link to the connection are taken
 * together in Start and dropped together in Release, so a cursor without a source is no longer
 * tracked.
 */
#include "Odbc/OdbcCursor.h"

#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcEngine.h"

OdbcCursor::OdbcCursor() = default;

OdbcCursor::~OdbcCursor() {
    Close();
}

const OdbcValue& OdbcCursor::Field(std::size_t column) const {
    // Static, so the returned reference stays valid after the call.
    static const OdbcValue null;
    return onRow_ && column < row_.size() ? row_[column] : null;
}

std::span<const OdbcValue> OdbcCursor::Current() const {
    return onRow_ ? std::span<const OdbcValue>(row_) : std::span<const OdbcValue>();
}

OdbcStatus OdbcCursor::Start(OdbcConnection* connection, std::unique_ptr<OdbcRowSource> source) {
    Close();
    open_ = true;
    if (!source) {
        return {}; // a statement without rows
    }
    columns_ = source->Columns();
    source_ = std::move(source);
    connection_ = connection;
    connection_->Track(this);
    return MoveNext();
}

OdbcStatus OdbcCursor::MoveNext() {
    // Queued rows come first: with three queued, three calls serve them and the fourth reports the
    // stored failure, if there was one, or a plain end.
    if (!ahead_.empty()) {
        row_ = std::move(ahead_.front());
        ahead_.pop_front();
        onRow_ = true;
        return {};
    }
    onRow_ = false;
    if (!source_) {
        OdbcStatus failure = std::move(aheadFailure_);
        aheadFailure_ = OdbcStatus();
        return failure;
    }
    bool more = false;
    OdbcStatus status = source_->Next(row_, more);
    onRow_ = status.Ok() && more;
    if (!onRow_) {
        // End and error both release the source, so a further call finds none and returns success,
        // still at the end.
        Release();
    }
    return status;
}

OdbcStatus OdbcCursor::ReadAhead(std::size_t& rowsAfter) {
    Detach();
    rowsAfter = ahead_.size();
    // Told here, so not again at the end of the rows.
    OdbcStatus failure = std::move(aheadFailure_);
    aheadFailure_ = OdbcStatus();
    return failure;
}

void OdbcCursor::Detach() {
    // Rows go into a local vector, leaving row_ and references into it intact. Without a source
    // the loop is skipped and the queue keeps its rows.
    while (source_) {
        std::vector<OdbcValue> row;
        bool more = false;
        if (OdbcStatus status = source_->Next(row, more); !status) {
            aheadFailure_ = std::move(status);
            break;
        }
        if (!more) {
            break;
        }
        ahead_.push_back(std::move(row));
    }
    Release();
}

void OdbcCursor::Release() {
    if (connection_ != nullptr) {
        connection_->Untrack(this);
        connection_ = nullptr;
    }
    source_.reset();
}

void OdbcCursor::Close() {
    Release();
    columns_.clear();
    row_.clear();
    ahead_.clear();
    aheadFailure_ = OdbcStatus();
    open_ = false;
    onRow_ = false;
}
