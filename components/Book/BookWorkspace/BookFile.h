#pragma once

#include "FileStorage/FileName.h"
#include "Utility/UT_TypedError.h"

#include <cstdint>
#include <string>

class BookWorkspace;

// Opens a book file into the workspace, cleared first: the compound file, then the book from its
// storage "Book Storage". A file that is not a whole book (cut short, damaged, or a file of
// another kind) is refused with FileStorageError Damaged, whichever part of it gave out; a file
// that cannot be opened at all (missing, not readable, locked) keeps the storage layer's status.
// A refused book leaves the workspace cleared.
[[nodiscard]] UT_TypedError OpenBookFile(BookWorkspace& book, const FileName& file);

// The numbered messages that tell a person why a book file was not opened; each takes the
// file's path.
inline constexpr uint32_t kBookFileDamagedMessage = 15100;
inline constexpr uint32_t kBookFileNotOpenedMessage = 15101;

// What a person is told about a book file that was not opened: the numbered message for the
// status, naming the file, or the message's English text when the program has no such string.
std::string BookFileFailureText(const UT_TypedError& status, const FileName& file);
