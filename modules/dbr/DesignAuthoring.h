#pragma once

#include <cstdint>
#include <string>
#include <vector>

class OdbcConnection;

// An author's side of the design browser: a finished book, saved under the search roots, is
// added to the content database as a design, filed under one value of the attribute whose
// values the browser shows as tabs. Every design browser that lists that value afterwards
// offers it, the author's own and, after their refresh, those of people who share the database.

// A value a design can be filed under ("Brochure" of "Document Type").
struct DesignCategory {
    int32_t id = 0;
    std::string name;
    bool operator==(const DesignCategory&) const = default;
};

// The values of `attribute`, in name order, as the browser's tabs show them. Empty without a
// connection or values.
std::vector<DesignCategory> DesignCategories(OdbcConnection* connection,
                                             const std::string& attribute);

struct NewDesign {
    std::string name;   // the design's name in the browser, which finds its file by it
    std::string file;   // the book file, a full path below a search root
    int32_t categoryId; // a DesignCategory's id
    double width = 0.0; // the page size, micrometres
    double height = 0.0;
};

enum class DesignAddResult {
    Added,
    ReadOnly,           // the connection only reads: people who are not authoring never write
    NoName,             // an empty name, or one of spaces only
    NameTaken,          // another design has the name: the browser could not tell them apart
    OutsideSearchRoots, // nobody else could open the file from the stored path
    NoCategory,         // the id names no value of a design attribute
    Failed,             // the database refused; its error was shown, nothing was written
};

// Adds the design: its Item, Location and Book rows and its link under the category, last in
// the category's order, in one transaction. `itemId` is the new design's item id when Added.
DesignAddResult AddDesign(OdbcConnection* connection, const NewDesign& design,
                          int32_t* itemId = nullptr);
