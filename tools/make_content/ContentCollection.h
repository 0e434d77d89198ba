#pragma once

#include "Odbc/OdbcConnection.h"

#include <string>
#include <string_view>
#include <vector>

// The sample content a new installation starts with: a few designs (books saved by the book
// workspace) with their page sets, alternative layouts and colour schemes, a few dozen images
// drawn here, the image folders and the attributes the design browser sorts by, and a
// thumbnail for every row that claims one. Everything lies in one folder, which is also the
// search root the stored paths are written against ("[image]/images/...", "[image]/designs/..."),
// so the folder can move:
//
//   <folder>/content.db            the embedded database (MakeContentCollection only)
//   <folder>/thumbnls/<sub>/<id>.bmp
//   <folder>/images/*.png, *.bmp
//   <folder>/designs/*.qmk
namespace content_collection {

inline constexpr std::string_view kDatabaseFileName = "content.db";
inline constexpr std::string_view kThumbnailFolderName = "thumbnls";

// What the collection holds, so that its checks need not restate it.
struct DesignSample {
    std::string name; // the book's title and its Item name
    std::string file; // below the folder: "designs/<file>.qmk"
    std::string documentType;
    std::string kit;
    // Printed as a booklet: two pages to a side of an A3 sheet, fitted to the printer's paper.
    bool booklet = false;
};
const std::vector<DesignSample>& Designs();
// The values of the attribute "Document Type", and of "Kit".
std::vector<std::string> DocumentTypes();
std::vector<std::string> Kits();
// The page set every design has at position 1 (and the title of the book's sections), the page
// set of its alternative covers (published in the book under the alternatives' names, titled
// with the set's name), the book's sections, and the flow (named like the image frames showing
// it) whose recommended images a section holds. The cover page's frame set holds two page
// frames, picture first and picture last, the layouts "Layout" of its section.
inline constexpr std::string_view kPageSetName = "Pages";
inline constexpr std::string_view kAlternativesGroupName = "_Alt Layouts";
inline constexpr std::string_view kCoverSectionName = "Cover";
inline constexpr std::string_view kInsideSectionName = "Inside";
inline constexpr std::string_view kPhotoFlowName = "Photo";
// The paragraph style every design offers beside "Normal".
inline constexpr std::string_view kHeadingStyleName = "Heading 1";

// Makes the whole collection in `folder` (made when missing) with a new embedded database.
// Refused when the folder holds a database already. The database appears under its name only
// once it is complete, so an interrupted run leaves none behind and the next one starts over.
// Empty on success, else what went wrong.
std::string MakeContentCollection(const std::string& folder);

// Writes the files into `folder` and the rows, through the program's record sets, into the open
// connection, whose database must have the content schema and no content yet; thumbnails go
// below `thumbnailFolder`, named by the ids this database gives. All rows are added in one
// transaction. Empty on success, else what went wrong.
std::string LoadContentCollection(OdbcConnection& connection, const std::string& folder,
                                  const std::string& thumbnailFolder);

// Connects to the database of the connection string (SQLite's or PostgreSQL's driver), gives it
// the content schema when it has none, and loads the collection as LoadContentCollection does.
std::string LoadIntoDatabase(std::string_view connectionString, const std::string& folder,
                             const std::string& thumbnailFolder);

// The server settings "key=value,key=value" (host, port, database, user, reader) as a driver
// connection string; empty with `error` set when they are not understood.
std::string ServerConnectionString(std::string_view settings, std::string& error);

// When the embedded content database `databaseFile` does not exist yet, the collection is made
// in its folder. Empty when there was nothing to do or it was made, else what went wrong.
std::string EnsureFirstStartContent(const std::string& databaseFile);

} // namespace content_collection
