/*
 * Loads a compound book file into a workspace and words the failure for a person. The storage is
 * opened for reading and the workspace loads itself from a named storage inside it. A failed load
 * is narrowed to Damaged unless the system was the cause. The text function then picks its message
 * by that same status, so both must agree on what Damaged means.
 */
#include "Book/BookWorkspace/BookFile.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/FileStorageError.h"
#include "FileStorage/StructuredStorage.h"
#include "Utility/UT_Messages.h"

#include <array>

namespace {

// Failures that come from where the file lies, not from what it holds: the file may open
// another time.
bool IsFailureOfTheSystem(const UT_TypedError& status) {
    for (const uint32_t code : {FileStorageError::AccessDenied, FileStorageError::TooManyOpenFiles,
                                FileStorageError::NoMemory, FileStorageError::LockViolation,
                                FileStorageError::ShareViolation}) {
        if (status == FileStorageError(code)) {
            return true;
        }
    }
    return false;
}

} // namespace

UT_TypedError OpenBookFile(BookWorkspace& book, const FileName& file) {
    book.Initialise();
    UT_TypedError status(0);
    {
        // The inner block closes the file before the workspace is cleared again and before the
        // caller gets the status.
        StructuredStorage root(file, StorageModeRead);
        if (!root.IsOk()) {
            return root.GetStatus();
        }
        status = book.LoadFromStorage(root, BookWorkspace::kStorageName);
    }
    if (status.IsOk()) {
        return status;
    }
    // A load that failed partway may have filled some members already, so a second clearing is
    // needed.
    book.Initialise();
    return IsFailureOfTheSystem(status) ? status : FileStorageError(FileStorageError::Damaged);
}

std::string BookFileFailureText(const UT_TypedError& status, const FileName& file) {
    const bool damaged = status == FileStorageError(FileStorageError::Damaged);
    const std::string& path = file.FullPath();
    if (const std::optional<std::string> text = FormatResourceString(
            damaged ? kBookFileDamagedMessage : kBookFileNotOpenedMessage, path)) {
        return *text;
    }
    const std::array<UT_FormatArg, 1> args{UT_FormatArg(path)};
    return UT_FormatMessage(damaged ? "The book file \"%s\" is damaged or incomplete: it cannot be "
                                      "opened."
                                    : "The book file \"%s\" cannot be opened.",
                            args);
}
