#pragma once

#include "FileStorage/FileName.h"
#include "Odbc/OdbcConnection.h"

#include <string>
#include <vector>

// One unit of work on the content database: the rows a record set's add, update or delete
// writes, with every cascade it starts, commit together or not at all, and the thumbnail files
// of deleted rows are removed only once their rows are gone for good.
//
// The first transaction made on a connection owns it: it begins the database transaction and
// ends it in Finish. One made on the same connection while the owner is open joins it: its
// Finish only passes the result on, so a cascade's steps report to the top-level operation,
// which commits or rolls back once. A transaction left unfinished rolls back.
//
// When the caller already holds a database transaction of its own, the work joins that one and
// the files are left in place: deleting them before that commit could leave rows without their
// thumbnails, and an orphaned thumbnail is harmless (the consistency check removes it).
class ContentTransaction {
public:
    explicit ContentTransaction(OdbcConnection* connection);
    ~ContentTransaction();
    ContentTransaction(const ContentTransaction&) = delete;
    ContentTransaction& operator=(const ContentTransaction&) = delete;

    // False when no work may run: no open connection, a read-only one, or the database refused
    // to begin (the error is shown).
    bool Ready() const { return ready_; }
    // The file is removed after the commit of the owning transaction; forgotten on rollback.
    void RemoveFileAfterCommit(const FileName& file);
    // Ends the work: `ok` commits (an owner then removes the queued files), otherwise rolls back.
    // The result: `ok` and, for an owner, whether the commit went through.
    bool Finish(bool ok);

private:
    OdbcConnection* connection_ = nullptr;
    ContentTransaction* outer_ = nullptr; // the owner this one joined; null for an owner
    bool owns_ = false;
    bool ready_ = false;
    bool finished_ = false;
    std::vector<std::string> files_;
};
