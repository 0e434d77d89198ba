#pragma once

#include "Odbc/OdbcConnection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The check the program makes when it opens the content database for authoring: a process
// killed between a transaction and its file work, or a database written by other hands, leaves
// rows that point at nothing and thumbnails that disagree with their rows. The check finds them
// and, when asked to, mends them:
// - link rows (and Book and Image rows) one of whose ends is no row are deleted, all in one
//   transaction with the next step;
// - an Item row that claims a thumbnail (DBHasThumbnail) whose file is missing has the claim
//   cleared;
// - after that transaction has committed, a file in the thumbnail folder that is named as the
//   thumbnail of an item no row holds is removed. Only files named exactly as ThumbnailPath names
//   them are looked at; anything else in the folder is left alone.
//
// Thumbnails are written only after their row has committed and deleted only after their row's
// deletion has committed, so a file seen before the Item ids are read belongs to a row that the
// read finds, unless the row is truly gone.

enum class ContentCheckMode {
    Report, // find and count, change nothing
    Repair, // find, count and mend
};

struct ContentCheckReport {
    // False when the database refused a statement: `error` holds its text and nothing in the
    // database was changed (the transaction was rolled back).
    bool completed = false;
    std::string error;
    // Whether the changes were made (Repair on a connection that may write).
    bool repaired = false;
    // Rows one of whose ends is missing, per table, in the order checked.
    struct Dangling {
        std::string table;
        int64_t rows = 0;
    };
    std::vector<Dangling> dangling;
    // Whether the thumbnails were looked at (there was a thumbnail folder to look in).
    bool thumbnailsChecked = false;
    // Items that claimed a thumbnail whose file is missing.
    std::vector<int64_t> missingThumbnails;
    // Thumbnail files of items no row holds, by full path.
    std::vector<std::string> orphanThumbnails;
    // Of those, the files that could not be removed.
    std::vector<std::string> unremovedThumbnails;

    int64_t DanglingRows() const;
    // Nothing found (whatever was repaired).
    bool Clean() const;
    // One line per finding, for a log; "content database consistent" when there is none.
    std::string Summary() const;
};

// Checks the content database on the connection, with its thumbnails under `thumbnailFolder`
// (empty: the thumbnails are not looked at, as when the folder's owner is not known). On a
// read-only connection, Repair reports only.
ContentCheckReport CheckContentDatabase(OdbcConnection& connection,
                                        std::string_view thumbnailFolder, ContentCheckMode mode);

// The report of the check the last authoring open of the shared connection made (empty, not
// completed, before any).
const ContentCheckReport& LastContentCheck();
// Keeps the report of the shared connection's check; ResetContentDatabase forgets it.
void SetLastContentCheck(ContentCheckReport report);
