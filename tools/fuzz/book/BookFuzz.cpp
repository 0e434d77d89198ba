// Opens a whole book file from arbitrary bytes: the compound file, the workspace's "Book
// Storage" and every record inside it (own fields, sections with their masters and stories,
// the page list, the published sections). A book opened whole must have every page in one of
// its sections, compose every page with its masters, write its own fields and read them back
// to the same bytes, and clear for the next book. Readers must only ever return a status: no
// crash, no read out of bounds, no allocation beyond the input, and nothing left alive.

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/FrameNode.h"
#include "Book/Sections/Page.h"
#include "BookFuzzing.h"
#include "CompoundFile/CompoundFile.h"
#include "FileStorage/ObjectRegistry.h"
#include "FileStorage/StructuredStorage.h"
#include "Graphic/Palette.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckBook(BookWorkspace& book) {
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

void OpenBook(std::span<const uint8_t> bytes) {
    std::shared_ptr<CfStorage> file;
    if (CompoundFile::OpenBytes(bytes, file) != CfResult::Ok) {
        return;
    }
    auto book = CreateBookWorkspace();
    {
        StructuredStorage root(file);
        book->Initialise();
        if (book->LoadFromStorage(root, BookWorkspace::kStorageName).IsOk()) {
            CheckBook(*book);
        }
    }
    book->Initialise();
    Check(book->GetPageCount() == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterBookKindsOnce();
    OpenBook(std::span(data, size));
    SetCurrentPalette(nullptr);
    ObjectRegistry::ResetAllForTest();
    return 0;
}
