#pragma once

#include <string>
#include <vector>

class BookWorkspaceInterface;

// The picture files a book names that cannot be read here, each once, in the order of the pages
// that show them (masters included): the path as the book stores it, and the folders it was
// looked for in: below each search root for a name held below the roots, else the folder its
// path names. Embedded objects and pictures without a file of their own are never missing.
struct MissingPicture {
    std::string stored;
    std::vector<std::string> lookedIn;
    bool operator==(const MissingPicture&) const = default;
};
std::vector<MissingPicture> FindMissingPictures(BookWorkspaceInterface& book);
