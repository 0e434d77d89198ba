#pragma once

#include <string>
#include <vector>

class BookWorkspaceInterface;
class Page;

// A file a book names that cannot be read here: the path as the book stores it, and the folders
// it was looked for in.
struct MissingFile {
    std::string stored;
    std::vector<std::string> lookedIn;
    bool operator==(const MissingFile&) const = default;
};

// The picture files a book names that cannot be read here, each once, in the order of the pages
// that show them (masters included). A picture held below the search roots was looked for below
// each of them, any other in the folder its path names. Embedded objects and pictures without a
// file of their own are never missing.
std::vector<MissingFile> FindMissingPictures(BookWorkspaceInterface& book);

// The book files holding masters that the page's masters (the book's and its section's) keep
// there and that are not found below any search root, each once, as the page draws them.
std::vector<MissingFile> FindMissingMasters(Page& page);
// The same over every page of the book, each file once.
std::vector<MissingFile> FindMissingMasters(BookWorkspaceInterface& book);
