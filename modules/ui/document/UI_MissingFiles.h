#pragma once

#include "Book/BookWorkspace/MissingFiles.h"

#include <string>
#include <vector>

class BookWorkspaceInterface;

// What the person is told of the files a book names that cannot be read (pictures, and book
// files holding its masters): one message for the whole book, never one per frame or page.

// One line a file: its path as the book names it and the folders it was looked for in; past
// the first twelve, one line counting the rest.
std::string UI_MissingFilesText(const std::vector<MissingFile>& missing);

// After a book is opened: one message listing its missing pictures and masters; nothing when
// there are none. True when there were some.
bool UI_TellMissingFiles(BookWorkspaceInterface& book);

// Before a print: asks whether to print a book whose pictures or masters are missing. True when
// printing goes on (nothing is missing, or the person chose OK).
bool UI_PrintDespiteMissingFiles(BookWorkspaceInterface& book);
