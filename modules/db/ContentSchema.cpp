/*
 * Keeps the SQL of the content database as text and hands it to a connection. One script makes the
 * tables, with a placeholder where the two back ends need different key types; one table of named
 * SELECTs stands for the procedures. Making a database fills the placeholder, cuts the script at
 * its semicolons and runs the pieces in one transaction. Opening a database only registers the
 * SELECTs, which has to come before a record set calls one by name. The order of columns in the
 * SELECTs is a contract with the code that reads rows by position.
 */
#include "db/ContentSchema.h"

#include <array>
#include <string_view>

namespace {

// "@KEY@" stands for a key the database gives. Booleans are small integers on both back ends,
// so that they bind and fetch alike; texts have no length limit (paths may be long).
constexpr std::string_view kSchema = R"(CREATE TABLE Item (
    ItemId @KEY@,
    ItemType INTEGER NOT NULL,
    Name TEXT NOT NULL DEFAULT '',
    Description TEXT NOT NULL DEFAULT '',
    CreationDate TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    DBHasThumbnail SMALLINT NOT NULL DEFAULT 0
);
CREATE INDEX ItemByTypeAndName ON Item (ItemType, Name);
CREATE INDEX ItemByName ON Item (Name);
CREATE TABLE ParentChildLink (
    ParentId INTEGER NOT NULL REFERENCES Item (ItemId) ON DELETE CASCADE,
    ChildId INTEGER NOT NULL REFERENCES Item (ItemId) ON DELETE CASCADE,
    Position INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (ParentId, ChildId)
);
CREATE INDEX ParentChildLinkByChild ON ParentChildLink (ChildId);
CREATE TABLE Location (
    LocationId @KEY@,
    VolumeId INTEGER NOT NULL DEFAULT 1,
    Position INTEGER NOT NULL DEFAULT 0,
    Path TEXT NOT NULL DEFAULT ''
);
CREATE INDEX LocationByPath ON Location (Path, VolumeId);
CREATE TABLE ItemLocationLink (
    ItemId INTEGER NOT NULL REFERENCES Item (ItemId) ON DELETE CASCADE,
    LocationId INTEGER NOT NULL REFERENCES Location (LocationId) ON DELETE CASCADE,
    PRIMARY KEY (LocationId, ItemId)
);
CREATE INDEX ItemLocationLinkByItem ON ItemLocationLink (ItemId);
CREATE TABLE FolderMemberLink (
    ParentId INTEGER NOT NULL REFERENCES Item (ItemId) ON DELETE CASCADE,
    ChildId INTEGER NOT NULL REFERENCES Item (ItemId) ON DELETE CASCADE,
    Position INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (ParentId, ChildId)
);
CREATE INDEX FolderMemberLinkByChild ON FolderMemberLink (ChildId);
CREATE TABLE Book (
    ItemId INTEGER NOT NULL PRIMARY KEY REFERENCES Item (ItemId) ON DELETE CASCADE,
    GUID TEXT NOT NULL DEFAULT '',
    MemoryRequired INTEGER NOT NULL DEFAULT 0,
    PageHeightInMM DOUBLE PRECISION NOT NULL DEFAULT 0,
    PageWidthInMM DOUBLE PRECISION NOT NULL DEFAULT 0,
    PageSizeFamily INTEGER NOT NULL DEFAULT 0,
    ReleaseStatus INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE Image (
    ItemId INTEGER NOT NULL PRIMARY KEY REFERENCES Item (ItemId) ON DELETE CASCADE,
    ImageType INTEGER NOT NULL DEFAULT 0,
    WidthInPix INTEGER NOT NULL DEFAULT 0,
    HeightInPix INTEGER NOT NULL DEFAULT 0,
    Width REAL NOT NULL DEFAULT 0,
    Height REAL NOT NULL DEFAULT 0,
    OffsetX REAL NOT NULL DEFAULT 0,
    OffsetY REAL NOT NULL DEFAULT 0,
    BCrop SMALLINT NOT NULL DEFAULT 0,
    BMaintainCropRect SMALLINT NOT NULL DEFAULT 0,
    CropRectX REAL NOT NULL DEFAULT 0,
    CropRectY REAL NOT NULL DEFAULT 0,
    CropRectWidth REAL NOT NULL DEFAULT 0,
    CropRectHeight REAL NOT NULL DEFAULT 0,
    CropShapeType INTEGER NOT NULL DEFAULT 0,
    CropShapePath TEXT NOT NULL DEFAULT '',
    ZoomX REAL NOT NULL DEFAULT 1,
    ZoomY REAL NOT NULL DEFAULT 1,
    RotateAngle REAL NOT NULL DEFAULT 0,
    RotateCentreX REAL NOT NULL DEFAULT 0,
    RotateCentreY REAL NOT NULL DEFAULT 0,
    BMirrorVert SMALLINT NOT NULL DEFAULT 0,
    BMirrorHorz SMALLINT NOT NULL DEFAULT 0,
    BFitInFillFrames SMALLINT NOT NULL DEFAULT 0
);
)";

// The columns the select record sets bind, by position: Item, then Location, then the kind's.
#define QM_ITEM_COLUMNS                                                                            \
    "Item.ItemId, Item.ItemType, Item.Name, Item.Description, Item.CreationDate, "                 \
    "Item.DBHasThumbnail"
// In the selects below, the six Item columns take positions 0 to 5, so these four land at 6 to 9
// and the kind's own columns start at 10. A column added to Item or Location moves everything
// after it.
#define QM_LOCATION_COLUMNS                                                                        \
    "Location.LocationId, Location.VolumeId, Location.Position, Location.Path"
// Positions 10 to 16 of a book row. The height comes before the width, in the same order as the
// Book table's own columns.
#define QM_BOOK_COLUMNS                                                                            \
    "Book.ItemId, Book.GUID, Book.MemoryRequired, Book.PageHeightInMM, Book.PageWidthInMM, "       \
    "Book.PageSizeFamily, Book.ReleaseStatus"
// Positions 10 to 33 of an image row, in the same order as the Image table's columns. The text
// ends without a space or comma, because the FROM part that follows it begins with a space.
#define QM_IMAGE_COLUMNS                                                                           \
    "Image.ItemId, Image.ImageType, Image.WidthInPix, Image.HeightInPix, Image.Width, "            \
    "Image.Height, Image.OffsetX, Image.OffsetY, Image.BCrop, Image.BMaintainCropRect, "           \
    "Image.CropRectX, Image.CropRectY, Image.CropRectWidth, Image.CropRectHeight, "                \
    "Image.CropShapeType, Image.CropShapePath, Image.ZoomX, Image.ZoomY, Image.RotateAngle, "      \
    "Image.RotateCentreX, Image.RotateCentreY, Image.BMirrorVert, Image.BMirrorHorz, "             \
    "Image.BFitInFillFrames"

// An item with its own table's row and the location of its file.
#define QM_WITH_LOCATION(table)                                                                    \
    " FROM Item JOIN " table " ON " table ".ItemId = Item.ItemId"                                  \
    " JOIN ItemLocationLink ON ItemLocationLink.ItemId = Item.ItemId"                              \
    " JOIN Location ON Location.LocationId = ItemLocationLink.LocationId"

// The two halves of the table name are adjacent literals, which the compiler joins into "Book".
// The text stops after the joins, so a procedure can add further JOINs or go straight to its
// WHERE. The joins are inner: an item without a location does not appear, and one linked to two
// locations appears twice.
#define QM_BOOKS                                                                                   \
    "SELECT " QM_ITEM_COLUMNS ", " QM_LOCATION_COLUMNS ", " QM_BOOK_COLUMNS QM_WITH_LOCATION("Boo" \
                                                                                             "k")
#define QM_IMAGES                                                                                  \
    "SELECT " QM_ITEM_COLUMNS ", " QM_LOCATION_COLUMNS                                             \
    ", " QM_IMAGE_COLUMNS QM_WITH_LOCATION("Image")

// Both views point at string literals, which last as long as the program, so nothing here owns or
// frees text.
struct Procedure {
    std::string_view name;
    // Arguments go to the question marks in the order of the text. ImagesByRecommended therefore
    // takes flow, section, book, and PageAltByGroup takes page position, page set, book. Moving a
    // condition within a WHERE changes the order in which callers must pass their values.
    std::string_view select;
};

// The kinds in these texts are the numbers of ContentItemType.
constexpr std::array<Procedure, 7> kProcedures{{
    {"BooksAll", QM_BOOKS " WHERE Item.ItemType = 3 ORDER BY Item.ItemId"},
    {"BooksByName", QM_BOOKS " WHERE Item.ItemType = 3 AND Item.Name = ? ORDER BY Item.ItemId"},
    // The books an attribute value holds as its children.
    {"BooksByAttributeValue",
     QM_BOOKS " JOIN ParentChildLink ON ParentChildLink.ChildId = Item.ItemId"
              " WHERE Item.ItemType = 3 AND ParentChildLink.ParentId = ?"
              " ORDER BY ParentChildLink.Position, Item.ItemId"},
    {"ImagesAll", QM_IMAGES " WHERE Item.ItemType = 1 ORDER BY Item.ItemId"},
    {"ImagesByFolder", QM_IMAGES " JOIN FolderMemberLink ON FolderMemberLink.ChildId = Item.ItemId"
                                 " WHERE Item.ItemType = 1 AND FolderMemberLink.ParentId = ?"
                                 " ORDER BY FolderMemberLink.Position, Item.ItemId"},
    // The images of the flow folder of that name, in the section of that name, in a page set
    // of the book of that name.
    {"ImagesByRecommended",
     QM_IMAGES " JOIN FolderMemberLink ON FolderMemberLink.ChildId = Item.ItemId"
               " JOIN Item FlowItem ON FlowItem.ItemId = FolderMemberLink.ParentId"
               " JOIN ParentChildLink FlowLink ON FlowLink.ChildId = FlowItem.ItemId"
               " JOIN Item SectionItem ON SectionItem.ItemId = FlowLink.ParentId"
               " JOIN ParentChildLink SectionLink ON SectionLink.ChildId = SectionItem.ItemId"
               " JOIN Item GroupItem ON GroupItem.ItemId = SectionLink.ParentId"
               " JOIN ParentChildLink GroupLink ON GroupLink.ChildId = GroupItem.ItemId"
               " JOIN Item BookItem ON BookItem.ItemId = GroupLink.ParentId"
               " WHERE Item.ItemType = 1 AND FlowItem.ItemType = 7 AND FlowItem.Name = ?"
               " AND SectionItem.ItemType = 4 AND SectionItem.Name = ?"
               " AND GroupItem.ItemType = 8 AND BookItem.ItemType = 3 AND BookItem.Name = ?"
               " ORDER BY FolderMemberLink.Position, Item.ItemId"},
    // The page alternatives of one page of the sections of the page set of that name in the
    // book of that name. A section holds a section child per page, at the page's position;
    // the alternatives of that page hang under it, each at the place of its page frame in the
    // page's frame set.
    {"PageAltByGroup",
     "SELECT " QM_ITEM_COLUMNS ", ParentChildLink.ParentId, ParentChildLink.ChildId,"
     " ParentChildLink.Position FROM Item"
     " JOIN ParentChildLink ON ParentChildLink.ChildId = Item.ItemId"
     " JOIN Item PageItem ON PageItem.ItemId = ParentChildLink.ParentId"
     " JOIN ParentChildLink PageLink ON PageLink.ChildId = PageItem.ItemId"
     " JOIN Item SectionItem ON SectionItem.ItemId = PageLink.ParentId"
     " JOIN ParentChildLink SectionLink ON SectionLink.ChildId = SectionItem.ItemId"
     " JOIN Item GroupItem ON GroupItem.ItemId = SectionLink.ParentId"
     " JOIN ParentChildLink GroupLink ON GroupLink.ChildId = GroupItem.ItemId"
     " JOIN Item BookItem ON BookItem.ItemId = GroupLink.ParentId"
     " WHERE Item.ItemType = 9 AND PageItem.ItemType = 5 AND PageLink.Position = ?"
     " AND SectionItem.ItemType = 4 AND GroupItem.ItemType = 8 AND GroupItem.Name = ?"
     " AND BookItem.ItemType = 3 AND BookItem.Name = ?"
     " ORDER BY SectionLink.Position, ParentChildLink.Position, Item.ItemId"},
}};

} // namespace

// Fills both placeholders, the keys of Item and Location, with the same key type. Any back end
// other than PostgreSQL gets the SQLite form.
std::string ContentSchemaSql(OdbcBackEnd backEnd) {
    const std::string_view key = backEnd == OdbcBackEnd::PostgreSQL
                                     ? "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"
                                     // AUTOINCREMENT: a deleted item's id is never given again,
                                     // so no new item shows an old item's thumbnail.
                                     : "INTEGER PRIMARY KEY AUTOINCREMENT";
    std::string sql(kSchema);
    for (size_t at = sql.find("@KEY@"); at != std::string::npos; at = sql.find("@KEY@", at)) {
        // 5 is the length of the placeholder itself.
        sql.replace(at, 5, key);
        // Goes on behind the inserted text, so that it is not searched again. With the SQLite key
        // of 33 characters, a placeholder found at 100 makes the next search start at 133.
        at += key.size();
    }
    return sql;
}

// The script has no IF NOT EXISTS, so on a database that already has these tables the first
// statement fails and that status is returned. Item and Location stand before the tables that
// refer to them, an order PostgreSQL insists on. Both back ends can roll back a CREATE TABLE,
// which is what makes all or nothing possible.
OdbcStatus CreateContentSchema(OdbcConnection& connection) {
    const std::string sql = ContentSchemaSql(connection.BackEnd());
    // Nothing has run yet at this point, so a failure needs no rollback.
    if (OdbcStatus status = connection.Begin(); !status) {
        return status;
    }
    size_t start = 0;
    while (start < sql.size()) {
        // The cut is made at every semicolon, without regard to quotes or comments. The script
        // must therefore hold no semicolon except at the end of a statement.
        size_t end = sql.find(';', start);
        // A last statement without a semicolon still runs; the start then moves past the end of
        // the text and the loop stops.
        if (end == std::string::npos) {
            end = sql.size();
        }
        // A view into the local text, which stays unchanged until the function returns. The
        // semicolon is left out.
        const std::string_view statement = std::string_view(sql).substr(start, end - start);
        start = end + 1;
        // The script ends with a line break after its last semicolon, so the final piece is just
        // that break and must not be sent as a statement. Only spaces and line breaks count as
        // blank here; a tab would not.
        if (statement.find_first_not_of(" \n") == std::string_view::npos) {
            continue;
        }
        if (OdbcStatus status = connection.Execute(statement, {}); !status) {
            (void)connection.Rollback();
            // The status of the statement that failed is returned and the rollback's own result is
            // dropped, so the caller learns the cause.
            return status;
        }
    }
    // A failure that shows only at the commit also reaches the caller.
    return connection.Commit();
}

// Goes through the whole table even after a refusal, and returns true only if every definition was
// accepted.
bool RegisterContentProcedures(OdbcConnection& connection) {
    bool defined = true;
    for (const Procedure& procedure : kProcedures) {
        // The call stands to the left of the && so that it runs each time. The other way round, a
        // refusal of the third procedure would leave the fourth to the seventh undefined.
        defined = connection.DefineProcedure(procedure.name, procedure.select) && defined;
    }
    return defined;
}

// Turns the yes or no of the registration into a status. Definitions accepted before a refusal are
// not taken back here.
OdbcStatus PrepareContentConnection(OdbcConnection& connection) {
    if (!RegisterContentProcedures(connection)) {
        return OdbcStatus::Error(OdbcFailure::BadArgument, "content procedures refused");
    }
    return {};
}

// Compares the whole name, case included, and wants the bare name: "ImagesAll" is found, "{Call
// ImagesAll()}" is not. The caller gets its own copy of the text.
std::string ContentProcedureSelect(std::string_view name) {
    for (const Procedure& procedure : kProcedures) {
        if (procedure.name == name) {
            return std::string(procedure.select);
        }
    }
    return {};
}
