#include "db/ContentTransaction.h"

#include "db/ContentDatabase.h"

#include <cerrno>
#include <unistd.h>

namespace {

// The owning transaction of each connection with one open; one thread uses the records.
struct OpenTransaction {
    OdbcConnection* connection;
    ContentTransaction* owner;
};

std::vector<OpenTransaction>& OpenTransactions() {
    static std::vector<OpenTransaction> open;
    return open;
}

ContentTransaction* OwnerOf(OdbcConnection* connection) {
    for (const OpenTransaction& open : OpenTransactions()) {
        if (open.connection == connection) {
            return open.owner;
        }
    }
    return nullptr;
}

void Forget(OdbcConnection* connection) {
    auto& open = OpenTransactions();
    std::erase_if(open, [&](const OpenTransaction& t) { return t.connection == connection; });
}

} // namespace

ContentTransaction::ContentTransaction(OdbcConnection* connection) {
    connection_ = connection != nullptr ? connection : GetContentDatabase();
    if (connection_ == nullptr || !connection_->IsOpen()) {
        ShowDatabaseError("the content database is not open");
        return;
    }
    if (connection_->IsReadOnly()) {
        // As a single write is refused on a reader: before anything runs, without a message.
        return;
    }
    if (ContentTransaction* owner = OwnerOf(connection_); owner != nullptr) {
        outer_ = owner;
        ready_ = true;
        return;
    }
    if (connection_->InTransaction()) {
        // The caller's own transaction: the work joins it, the caller ends it.
        ready_ = true;
        return;
    }
    if (OdbcStatus status = connection_->Begin(); !status) {
        ShowDatabaseError(status.Text());
        return;
    }
    owns_ = true;
    ready_ = true;
    OpenTransactions().push_back({connection_, this});
}

ContentTransaction::~ContentTransaction() {
    if (!finished_) {
        (void)Finish(false);
    }
}

void ContentTransaction::RemoveFileAfterCommit(const FileName& file) {
    if (outer_ != nullptr) {
        outer_->RemoveFileAfterCommit(file);
    } else if (owns_) {
        files_.push_back(file.FullPath());
    }
}

bool ContentTransaction::Finish(bool ok) {
    if (finished_) {
        return false;
    }
    finished_ = true;
    ok = ok && ready_;
    if (!owns_) {
        return ok;
    }
    Forget(connection_);
    if (!ok) {
        if (OdbcStatus status = connection_->Rollback(); !status) {
            ShowDatabaseError(status.Text());
        }
        return false;
    }
    if (OdbcStatus status = connection_->Commit(); !status) {
        ShowDatabaseError(status.Text());
        return false;
    }
    for (const std::string& file : files_) {
        // A thumbnail that is missing already is no failure.
        (void)::unlink(file.c_str());
    }
    return true;
}
