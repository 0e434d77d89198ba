#pragma once

// Opening a whole book file from its bytes, as the book target does: the compound file, the
// workspace's "Book Storage" and every record inside it. A book opened whole must have every
// page in one of its sections, compose every page with its masters, write its own fields and
// read them back to the same bytes, and clear for the next book; a breach aborts.

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Sections/Page.h"
#include "BookFuzzing.h"
#include "CompoundFile/CompoundFile.h"
#include "FileStorage/StructuredStorage.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

namespace book_fuzz {

inline void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline void CheckBook(BookWorkspace& book) {
    for (uint32_t n = 1; n <= book.GetPageCount(); ++n) {
        Page* page = book.GetPage(n);
        if (page == nullptr) {
            continue;
        }
        PageBundle* section = page->GetBundle();
        Check(section == nullptr || book.GetSections()->Contains(*section));
        (void)page->BuildFrameTree(true);
        (void)book.BuildPageTree(section, page->GetPageFrame(), true);
    }
    Check(book.GetCurrentPage() >= 1);
    const std::string data = StoredOrAbort(book);
    auto again = CreateBookWorkspace();
    coll::MemoryBinaryStream in(data);
    Check(again->ReadVersioned(in).IsOk());
    Check(StoredOrAbort(*again) == data);
}

// What a book opened whole showed; nothing when it did not open.
struct OpenedBook {
    bool opened = false;
    uint32_t pages = 0;
    size_t sections = 0;
    bool leadingMaster = false;
};

// The file is opened from memory: nothing of it depends on where the bytes came from, nor on
// the folder the program runs in.
inline OpenedBook OpenBook(std::span<const uint8_t> bytes) {
    OpenedBook result;
    std::shared_ptr<CfStorage> file;
    if (CompoundFile::OpenBytes(bytes, file) != CfResult::Ok) {
        return result;
    }
    auto book = CreateBookWorkspace();
    {
        StructuredStorage root(file);
        book->Initialise();
        if (book->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk()) {
            CheckBook(*book);
            result = {true, book->GetPageCount(), book->GetSections()->GetCount(),
                      book->GetLeadingLink()->GetBundle() != nullptr};
        }
    }
    book->Initialise();
    Check(book->GetPageCount() == 0);
    return result;
}

} // namespace book_fuzz
