/*
 * Inserts, deletes and moves sections and pages of a book and records how to undo it. Outside
 * authoring mode each successful change creates an undo command; in authoring mode the undo
 * history is cleared instead. A section that leaves the book undoably is kept by a SortedItemRefs
 * holder, which passes from one undo command to its reverse. Inserting and deleting a section both
 * finish by marking the document modified, recounting the pages and telling the views, in that
 * order.
 */
#include "ui/document/UI_SectionCommands.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_MovePageCommand.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "Book/Sections/SortedItemRefs.h"
#include "Utility/UT_Messages.h"

namespace {
constexpr uint32_t kDeleteSectionQuestion = 10122;
constexpr uint32_t kSectionNotInsertedStatus = 10032;
constexpr uint32_t kMovePageVerb = 8006;
constexpr uint32_t kDeleteVerb = 8007;
constexpr uint32_t kInsertVerb = 8014;
constexpr uint32_t kSectionKind = 8012;
constexpr uint32_t kPageKind = 8015;
} // namespace

// A string that cannot be loaded adds nothing, so the name may be just one of the two parts, or
// empty without application services.
std::string UI_UndoName(uint32_t verbId, uint32_t kindId) {
    std::string name;
    if (UT_ApplicationServices* services = UT_GetApplicationServices()) {
        for (const uint32_t id : {verbId, kindId}) {
            name += services->LoadString(id).value_or("");
        }
    }
    return name;
}

UI_SectionUndoCommand::UI_SectionUndoCommand(UI_BookDoc& doc,
                                             std::unique_ptr<SortedItemRefs> putBack,
                                             std::unique_ptr<SortedItemRefs> takeOut, int32_t page,
                                             std::string_view name, uint16_t groupId)
    : UT_UndoCommand(name, groupId), doc_(doc), putBack_(std::move(putBack)),
      takeOut_(std::move(takeOut)), page_(page) {}

UI_SectionUndoCommand::~UI_SectionUndoCommand() = default;

// Works for insert and delete alike, depending on which holder is set. The selection is cleared
// before the section is detached, so that it does not point at an item leaving the book.
void UI_SectionUndoCommand::Undo() {
    if (takeOut_ != nullptr) {
        doc_.SelectItem(nullptr);
        (void)takeOut_->Detach();
    }
    if (putBack_ != nullptr) {
        (void)putBack_->Reattach();
    }
    doc_.SetModifiedFlag();
    doc_.UpdatePageCount();
    doc_.UpdateAllViews(nullptr, ui_hint::kPageList);
    if (page_ != 0) {
        doc_.SetCurrentPage(page_);
    }
    // The holders change places: the one just detached becomes the reverse command's putBack.
    // Undoing an insert (null, S) thus creates (S, null), and undoing that puts S back. Both
    // members are moved from, so this command holds no section afterwards.
    new UI_SectionUndoCommand(doc_, std::move(takeOut_), std::move(putBack_), page_, GetName(),
                              GetGroupId());
}

// Outside authoring mode the section is first appended at the end, then taken out and inserted at
// `placement`. Each step runs only if the one before succeeded, and a failure removes the new
// section again and restores the modified flag.
bool UI_BookDoc::InsertSectionAt(const std::string& name, PagePlacement placement) {
    if (modes_.authoring) {
        // Authoring records no undo of its own; what older commands hold shifts with the pages.
        if (!InsertBundleAt(name, placement)) {
            return false;
        }
        ClearUndoHistory();
        return true;
    }
    BundleInst& sections = *workspace_->GetSections();
    // The count from before the append shows whether a section was really added. With 3 sections
    // before and 4 after, the new one is At(3), and the last page must belong to it.
    const size_t before = sections.GetCount();
    const bool wasModified = modified_;
    if (!InsertBundleAt(name, {PagePlacement::kNoPage, PagePlacement::AtEnd})) {
        return false;
    }
    // The section appended is the last of the book's sections; the last page must be one of
    // its own, or it has none and moving the last page's section would move another.
    PageBundle* appended =
        sections.GetCount() > before ? sections.At(sections.GetCount() - 1) : nullptr;
    Page* last = workspace_->GetPage(workspace_->GetPageCount());
    PageBundle* section = last != nullptr ? last->GetBundle() : nullptr;
    bool placed = appended != nullptr && section == appended;
    bool removed = false;
    if (placed) {
        removed = workspace_->RemoveSection(*section).IsOk();
        placed = removed && workspace_->InsertSection(*section, placement).IsOk();
    }
    if (!placed) {
        // The section appended in the first step goes again: one the book still holds is
        // deleted by the book, one taken out is ours to delete.
        if (removed) {
            Bundle::DeleteSection(section);
        } else if (appended != nullptr) {
            (void)workspace_->DeleteSection(*appended);
        }
        SetModifiedFlag(wasModified);
        UpdatePageCount();
        UpdateAllViews(nullptr, ui_hint::kPageList);
        (void)ShowStatusMessage(kSectionNotInsertedStatus, name);
        return false;
    }
    UpdatePageCount();
    // The title is filled in before the loop below may rename the section, so it keeps the name
    // the section came with.
    std::string title;
    if (!section->GetTitle(title)) {
        (void)section->SetTitle(section->GetName());
    }
    // On a name clash the new section gets a generated name and the older one keeps its own. One
    // clash is enough to rename it, hence the break.
    for (size_t i = 0; i < sections.GetCount(); ++i) {
        if (sections.At(i) != section && sections.At(i)->GetName() == section->GetName()) {
            section->SetName(MakeSectionName());
            break;
        }
    }
    // The section is in the book at this point, so its holder goes in as takeOut and there is
    // nothing to put back.
    new UI_SectionUndoCommand(*this, nullptr,
                              std::make_unique<SortedItemRefs>(*workspace_, *section), currentPage_,
                              UI_UndoName(kInsertVerb, kSectionKind));
    SetModifiedFlag();
    UpdatePageCount();
    UpdateAllViews(nullptr, ui_hint::kPageList);
    return true;
}

void UI_BookDoc::OnDeleteSection() {
    if (AskYesNo(kDeleteSectionQuestion) != UT_MessageAnswer::Yes) {
        return;
    }
    Page* page = GetPage(currentPage_);
    PageBundleInterface* found = page != nullptr ? page->GetSection() : nullptr;
    if (found == nullptr) {
        return;
    }
    PageBundle& section = found->GetBundle();
    // The page number is read while the section is still in the book, since its pages leave with
    // it; undo shows this page again.
    const int32_t pageNumber = page->GetPageNumber();
    SelectItem(nullptr);
    if (modes_.authoring) {
        if (!workspace_->DeleteSection(section).IsOk()) {
            return;
        }
        ClearUndoHistory();
    } else {
        // The command is created only after Detach succeeds. On failure the function returns with
        // no undo recorded and the modified flag not set here. The holder goes in as putBack, so
        // undo reattaches the section.
        auto holder = std::make_unique<SortedItemRefs>(*workspace_, section);
        if (!holder->Detach().IsOk()) {
            return;
        }
        new UI_SectionUndoCommand(*this, std::move(holder), nullptr, pageNumber,
                                  UI_UndoName(kDeleteVerb, kSectionKind));
    }
    SetModifiedFlag();
    UpdatePageCount();
    UpdateAllViews(nullptr, ui_hint::kPageList);
}

// The number MovePage answers, not `to`, is compared and recorded, so undo starts from the page's
// actual place. An answer equal to `from` means nothing moved, and the undo history is left alone.
int32_t UI_BookDoc::MovePageCommand(int32_t from, int32_t to) {
    const int32_t moved = MovePage(from, to);
    if (moved == from) {
        return moved;
    }
    if (modes_.authoring) {
        ClearUndoHistory();
    } else {
        new UI_MovePageUndoCommand(*this, from, moved, UI_UndoName(kMovePageVerb, kPageKind));
    }
    return moved;
}
