#pragma once

#include "Book/BookWorkspace/MissingPictures.h"

#include <string>
#include <vector>

class BookWorkspaceInterface;

// What the person is told of the picture files a book names that cannot be read: one message
// for the whole book, never one per frame.

// One line a picture: its file as the book names it and the folders it was looked for in; past
// the first twelve, one line counting the rest.
std::string UI_MissingPicturesText(const std::vector<MissingPicture>& missing);

// After a book is opened: one message listing its missing pictures; nothing when there are
// none. True when there were some.
bool UI_TellMissingPictures(BookWorkspaceInterface& book);

// Before a print: asks whether to print a book whose pictures are missing. True when printing
// goes on (nothing is missing, or the person chose OK).
bool UI_PrintDespiteMissingPictures(BookWorkspaceInterface& book);
