/*
 * Builds a titled book in memory and writes it to a structured storage file for the shell's tests.
 */
#include "ShellTesting.h"

#include "Book/BookWorkspace/BookKinds.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/StructuredStorage.h"

namespace shell_testing {

bool SaveEmptyBook(const std::string& path, const std::string& title) {
    RegisterBookKinds();
    std::unique_ptr<BookWorkspace> workspace = CreateBookWorkspace(title);
    workspace->Initialise();
    workspace->SetTitle(title);
    StructuredStorage root{FileName(path), StorageModeCreateReadWrite};
    // Stops at the first failure, so Commit runs only after the storage has opened and the
    // workspace was saved into it.
    return root.IsOk() &&
           workspace->SaveToStorage(root, BookWorkspace::kStorageName, false).IsOk() &&
           root.Commit().IsOk();
}

} // namespace shell_testing
