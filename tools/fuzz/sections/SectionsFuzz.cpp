// Reads a section and the book's pages from arbitrary bytes: a "PageBundle" record (its master
// links holding their sections in the stream), then a page list whose pages name the section's
// page sets. A section read whole is written and read back to the same bytes (after one round,
// as its page sets settle), copied, placed in a small book (one page per page set), its pages
// composed with the masters of the book and the section, and then edited by the steps the rest
// of the input picks: page sets duplicated and removed, the section taken out and put back with
// its pages where they were, published, and its master replaced. Readers must only ever return
// a status: no crash, no read out of bounds, no allocation beyond the input, and nothing left
// alive.

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/CloneContext.h"
#include "Book/Sections/BundleInst.h"
#include "Book/Sections/BundlePublish.h"
#include "Book/Sections/ListPage.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/SortedItemRefs.h"
#include "BookFuzzing.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/ObjectRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kSteps = 12;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string RestoredOrAbort(const std::string& bytes) {
    coll::MemoryBinaryStream in(bytes);
    PageBundle back;
    Check(back.ReadVersioned(in).IsOk());
    return StoredOrAbort(back);
}

// Every page of the book shows a page set of a placed section, and composes without masters
// to its own frame alone.
void CheckPages(BookWorkspace& book) {
    for (uint32_t n = 1; n <= book.GetPageList()->GetCount(); ++n) {
        auto* page = dynamic_cast<Page*>(book.GetPageList()->PageAt(n));
        if (page == nullptr) {
            continue;
        }
        Check(page->GetBundle() == nullptr || book.GetSections()->Contains(*page->GetBundle()));
        Check(page->GetPageNumber() == static_cast<int32_t>(n));
        (void)page->BuildFrameTree(true);
        const int32_t own = page->BuildFrameTree(false).GetChildList().GetCount();
        Check(own == (page->GetPageFrame() != nullptr ? 1 : 0));
    }
}

void Step(BookWorkspace& book, PageBundle& section, SortedItemRefs& record, uint8_t op, uint8_t a) {
    const uint32_t count = section.GetSetRefCount();
    SetRef* ref = count != 0 ? section.GetSetRefAt(a % count) : nullptr;
    switch (op % 7) {
    case 0:
        if (ref != nullptr) {
            (void)section.DuplicateSetRef(*ref);
        }
        break;
    case 1:
        if (ref != nullptr && count > 1) {
            (void)section.RemoveSetRef(*ref);
        }
        break;
    case 2:
        (void)record.Detach();
        break;
    case 3:
        (void)record.Reattach();
        break;
    case 4:
        (void)book.GetPublishedBundles().PublishCopy(section);
        break;
    case 5:
        (void)book.GetLeadingLink()->SetBundle(&section);
        break;
    default:
        (void)section.CleanUpFlows();
        break;
    }
}

void ReadSection(coll::BinaryInStream& in) {
    BookWorkspace book;
    auto section = std::make_unique<PageBundle>();
    if (!section->ReadVersioned(in).IsOk()) {
        return;
    }
    const std::string second = RestoredOrAbort(StoredOrAbort(*section));
    Check(RestoredOrAbort(second) == second);
    {
        CloneContext context;
        PageBundle copy(*section, context);
        Check(copy.GetSetRefCount() == section->GetSetRefCount());
    }
    // Pages stored after the section name its page sets; a list that does not read is let go.
    {
        ListPage stored(&book, [] { return std::make_unique<Page>(); });
        (void)stored.ReadVersioned(in);
    }
    PageBundle& placed = *section.release();
    if (!book.GetSections()->AddAt(placed, {PagePlacement::kNoPage, PagePlacement::AtEnd}).IsOk()) {
        Bundle::DeleteSection(&placed);
        return;
    }
    (void)book.GetTrailingLink()->GetPage();
    CheckPages(book);
    SortedItemRefs record(book, placed);
    for (int round = 0; round < kSteps && in.Good(); ++round) {
        uint8_t op = 0, a = 0;
        in.Get(op).Get(a);
        if (!in.Good()) {
            break;
        }
        Step(book, placed, record, op, a);
        CheckPages(book);
    }
    // While the section is in the book every page set of it has its page there (page sets
    // removed leave theirs, and pages placed past the end leave empty slots before them).
    for (uint32_t i = 0; !record.IsDetached() && i < placed.GetSetRefCount(); ++i) {
        InsertPosition position;
        const Page* page = placed.GetSetRefAt(i)->GetPage();
        Check(page != nullptr && book.GetPageList()->FindPage(page, position).IsOk());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RegisterBookKindsOnce();
    coll::MemoryBinaryStream in(std::string_view(reinterpret_cast<const char*>(data), size));
    ReadSection(in);
    ObjectRegistry::ResetAllForTest();
    return 0;
}
