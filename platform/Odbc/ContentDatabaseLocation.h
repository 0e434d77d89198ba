#pragma once

#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcDrivers.h"
#include "Odbc/OdbcStatus.h"

#include <string>

// Where the content database lives: the embedded default, a database file reached through the
// SQLite driver, or a shared PostgreSQL server named by the settings. Either way the program
// connects through a driver connection string of its own; nothing system-wide is needed.
class ContentDatabaseLocation {
public:
    // The embedded database in `file`; empty: DefaultFile().
    static ContentDatabaseLocation Embedded(std::string file = {});
    static ContentDatabaseLocation Server(OdbcServer server);

    // $XDG_DATA_HOME/quillmark/content.db, with ~/.local/share when XDG_DATA_HOME is unset or
    // not absolute; empty when neither it nor HOME gives an absolute folder.
    static std::string DefaultFile();

    bool IsEmbedded() const { return embedded_; }
    const std::string& File() const { return file_; }
    const OdbcServer& ServerSettings() const { return server_; }

    // For the embedded database: makes its folder when missing (0700: the folder holds the
    // user's own content); `isNew` tells whether the file is yet to be made, so that the caller
    // creates the content schema once connected. A server needs nothing; `isNew` is false.
    OdbcStatus Prepare(bool& isNew) const;
    // A connection that only reads takes the server's reader role when the settings name one.
    OdbcStatus ConnectionString(OdbcAccess access, std::string& out) const;

private:
    bool embedded_ = true;
    std::string file_;
    OdbcServer server_;
};
