#pragma once

#include "FileStorage/FileName.h"
#include "Odbc/ContentDatabaseLocation.h"
#include "Odbc/OdbcConnection.h"

#include <cstdint>
#include <string>
#include <string_view>

// The one connection to the content database that every record set shares, with its open
// count; the reporting of database errors; the thumbnail folder.
//
// Data source "Quillmark" is the program's own: the embedded database file under the user's
// data folder unless the settings name a shared server (SetQuillmarkLocation). A new embedded
// file is given the content schema the first time it is opened. Any other data-source name is
// looked up by the ODBC driver manager.

inline constexpr std::string_view kContentDataSource = "Quillmark";

// Where "Quillmark" is; the application sets it from its settings before the first open.
void SetQuillmarkLocation(const ContentDatabaseLocation& location);
// Reaches "Quillmark" through this driver connection string instead (tests and tools); empty
// goes back to the location.
void SetQuillmarkConnectionString(std::string connectionString);

// Takes a reference to the shared connection, opening it when none is held: the data source
// (empty: "Quillmark"), read-only unless the flag says otherwise, and the thumbnail folder when
// one is given. While a reference is held the arguments are ignored. The count rises also when
// opening failed: the error is shown and the record sets find the connection closed.
// An open for authoring (not read-only) that succeeds runs CheckContentDatabase in repair mode
// first, with the thumbnail folder given or the one beside the embedded file (none for a
// server without a folder of its own); LastContentCheck() holds its report.
void OpenContentDatabase(bool readOnly, std::string_view dataSource,
                         std::string_view thumbnailFolder);
// The person has been told that the content database cannot be used (a damaged file kept as it
// is, a data folder where none can be made): the database is not opened, and the errors of the
// reads that find it closed repeat that one cause and are not shown. Set before the first open.
void SetContentDatabaseUnusable(bool unusable);
// Gives one reference back; the last one closes and deletes the connection.
void CloseContentDatabase();
// The shared connection; null before the first open and after the last close.
OdbcConnection* GetContentDatabase();
// References held now.
int32_t ContentDatabaseOpenCount();

// Holds one reference for its lifetime; the application keeps one from start-up to exit.
class ContentDatabaseRef {
public:
    ContentDatabaseRef(bool readOnly, std::string_view dataSource = {},
                       std::string_view thumbnailFolder = {}) {
        OpenContentDatabase(readOnly, dataSource, thumbnailFolder);
    }
    ~ContentDatabaseRef() { CloseContentDatabase(); }
    ContentDatabaseRef(const ContentDatabaseRef&) = delete;
    ContentDatabaseRef& operator=(const ContentDatabaseRef&) = delete;
};

// "ODBC error : <text>" in an error box of the application; nothing without one. The text is
// the driver's: the connection string never reaches it.
void ShowDatabaseError(std::string_view text);

// The thumbnail bitmap of an item: <base>/<subfolder>/<id>.bmp, ids in eight digits, 256 items
// to a subfolder named after its first id (1000 lies in 00000768). The subfolder is made when
// missing, that one level only; the file itself is neither made nor looked at.
void ThumbnailPath(int32_t itemId, FileName& out);
// The same path below `base`, made of the text alone: nothing is made or looked at.
std::string ThumbnailFile(std::string_view base, int64_t itemId);
// The folder under which thumbnails lie; empty: DefaultThumbnailFolder().
void SetThumbnailBaseDir(std::string_view folder);
const std::string& ThumbnailBaseDir();
// "thumbnls" beside the embedded database: the file SetQuillmarkLocation named, else the one
// under the user's data folder.
std::string DefaultThumbnailFolder();

// Questions about a connection's database.
class ContentDatabaseInfo {
public:
    void SetDatabase(OdbcConnection* connection) { connection_ = connection; }
    // SQLGetInfo of a text; false without a connection or when the driver gives none.
    bool GetInfoString(uint16_t infoType, std::string& out) const;
    // The database's name (SQL_DATABASE_NAME): the file of an embedded database.
    bool GetDatabaseName(std::string& out) const;

private:
    OdbcConnection* connection_ = nullptr;
};

// Forgets the connection, its count, the thumbnail folder, where "Quillmark" is and the last
// check's report, for tests.
void ResetContentDatabase();
