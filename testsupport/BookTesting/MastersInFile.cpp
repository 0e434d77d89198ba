/*
 * Builds a one-page section, saves it into a compound file and then has the link take it up from a
 * record written by hand. Saving comes first, because the record carries the file name that saving
 * completes. The section is held by a unique_ptr until the record is ready, so the early returns
 * free it.
 */
#include "BookTesting/MastersInFile.h"

#include "Book/Frames/PageFrame.h"
#include "Book/Sections/BundleLink.h"
#include "Book/Sections/PageBundle.h"
#include "Book/Sets/PageFrameSet.h"
#include "Collections/MemoryStreamBuf.h"
#include "FileStorage/FileNameRecord.h"
#include "FileStorage/StructuredStorage.h"

#include <memory>

namespace book_testing {

bool KeepMasterInFile(BundleLink& link, const std::string& file, std::string_view name) {
    auto master = std::make_unique<PageBundle>(std::string(name));
    auto* set = new PageFrameSet;
    set->AddFrame(*new PageFrame, -1);
    (void)master->AddFrameSet(*set, -1);
    {
        // Stored as a link stores the section it holds: a child storage named by its id.
        StructuredStorage root(FileName(file), StorageModeCreateReadWrite);
        if (!root.IsOk()) {
            return false;
        }
        master->SetFileName(root.GetFileName());
        const std::string member =
            std::string(master->TypeName()) + std::to_string(master->GetId());
        if (!master->SaveToStorage(root, member, false).IsOk()) {
            return false;
        }
        // The name now leads through the file to the child storage, and the record below stores it
        // in this form.
        master->AppendToFileName(member);
        master->ReleaseStorage();
        if (!root.Commit().IsOk()) {
            return false;
        }
    }
    // The link's record as an older book has it: the section counted by its identity.
    coll::MemoryBinaryStream record;
    record.Put(int16_t{0}).Put(int16_t{0}).Put(int16_t{1}).Put(int16_t{1});
    record.Put(int32_t{0});
    WriteFileName(record, master->GetFileName());
    record.Put(master->GetId());
    master->SetOwned(true);
    PageBundle* counted = master.release();
    coll::MemoryBinaryStream in(record.Data());
    // Success needs the link to hold this very object, not an equal one read from the file.
    // Otherwise nothing else owns the section and it is deleted here.
    if (!link.ReadVersioned(in).IsOk() || link.GetBundle() != counted) {
        delete counted;
        return false;
    }
    return true;
}

} // namespace book_testing
