#pragma once

#include "Odbc/OdbcConnection.h"
#include "Odbc/OdbcStatus.h"

#include <cstdint>
#include <string>

// The content database as the program sees it: seven tables, the kinds of item, and the seven
// procedures the record sets call. One text serves SQLite and PostgreSQL; only the type of the
// two generated keys differs.

// Item.ItemType: what an Item row stands for, and so which record set reads it.
enum class ContentItemType : int32_t {
    Image = 1,
    Book = 3, // a design
    Section = 4,
    SectionChild = 5,
    ImageFolder = 6,
    FlowFolder = 7,
    SectionGroup = 8, // a page set
    PageAlternative = 9,
    Attribute = 10,
    AttributeValue = 11,
    Palette = 12, // a colour scheme
};

// The procedure calls, exactly as the record sets write them.
namespace ContentProcedure {
inline constexpr const char* kBooksAll = "{Call BooksAll}";
inline constexpr const char* kBooksByName = "{Call BooksByName(?)}";
inline constexpr const char* kBooksByAttributeValue = "{Call BooksByAttributeValue(?)}";
inline constexpr const char* kImagesAll = "{Call ImagesAll()}";
inline constexpr const char* kImagesByFolder = "{Call ImagesByFolder(?)}";
inline constexpr const char* kImagesByRecommended = "{Call ImagesByRecommended(?, ?, ?)}";
inline constexpr const char* kPageAltByGroup = "{Call PageAltByGroup(?, ?, ?)}";
} // namespace ContentProcedure

// The statements that make the tables, keys and indexes on the connection's back end, in the
// order they run.
std::string ContentSchemaSql(OdbcBackEnd backEnd);

// Makes the schema in one transaction: all of it or nothing.
OdbcStatus CreateContentSchema(OdbcConnection& connection);

// Gives the connection the seven procedures as parameterised SELECTs (the layer rewrites each
// call into its SELECT). False when a definition was refused, which is a fault of this file.
bool RegisterContentProcedures(OdbcConnection& connection);

// Readies a connection to a content database: the procedures. (The layer turns SQLite's foreign
// keys on for every connection, so the cascades from Item run on both back ends.)
OdbcStatus PrepareContentConnection(OdbcConnection& connection);

// The SELECT a procedure stands for, by name ("ImagesAll"); empty for an unknown name.
std::string ContentProcedureSelect(std::string_view name);
