/*
 * Keeps the document's page position in step with the workspace and carries out the commands that
 * insert, move and lay out pages and sections. A command that alters the page structure changes
 * the workspace first, then recounts the pages and sets the modified flag, and last sends the
 * views hints about what changed. Pages count from 1, and a current page of 0 means there are
 * none. The page mode decides both which page GetPage hands out and whether the count is the
 * workspace's or a fixed 1. The remaining functions list section names and keep new ones unique.
 */
#include "ui/document/UI_BookDoc.h"

#include "ui/document/UI_BookDocWait.h"

#include "Book/Articles/ArticleFlow.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/PageItemInterface.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "BookInterface/BookIteratorAdapters.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_UndoCommand.h"
#include "db/DB_ItemChildRec.h"

#include <algorithm>

#include <string>

namespace {
constexpr uint32_t kLayingOutStatus = 10021;
constexpr uint32_t kInsertingSectionStatus = 10028;
constexpr uint32_t kSectionInsertedStatus = 10031;
constexpr uint32_t kSectionNotInsertedStatus = 10032;
constexpr uint32_t kPageMovedStatus = 10035;
constexpr uint32_t kPageNotMovedStatus = 10036;
constexpr uint32_t kPageInsertedStatus = 10037;
constexpr uint32_t kPageNotInsertedStatus = 10038;
constexpr uint32_t kApplyingLayoutStatus = 10041;
constexpr uint32_t kLayoutNotAppliedStatus = 10042;
constexpr uint32_t kLayoutAppliedStatus = 10043;
constexpr uint32_t kItemsOnWorkspaceMessage = 10046;

PagePlacement AtPage(int32_t page) {
    return {page, PagePlacement::AtPageNumber};
}
} // namespace

// Leaves the current page alone, so a caller must clamp it afterwards, as UpdatePageCount and
// SetPageMode do. Returns whether the count changed.
bool UI_BookDoc::RecountPages() {
    const int32_t before = pageCount_;
    if (workspace_ == nullptr) {
        pageCount_ = 0;
    } else {
        // The masters of the book are shown as a single page, whatever the length of the book.
        pageCount_ = pageMode_ == kBookLeadingMaster || pageMode_ == kBookTrailingMaster
                         ? 1
                         : static_cast<int32_t>(workspace_->GetPageCount());
        UpdateSheetSize();
    }
    return pageCount_ != before;
}

// Setting the same page again clamps it and refreshes the page display: on page 8, a count that
// falls from 10 to 6 moves the document to page 6.
void UI_BookDoc::UpdatePageCount() {
    if (RecountPages()) {
        SetCurrentPage(currentPage_);
    }
}

// Reports only a change that this very call discovers; after an earlier UpdatePageCount has taken
// the change in, the answer is false.
bool UI_BookDoc::PageCountChanged() {
    const int32_t before = pageCount_;
    UpdatePageCount();
    return pageCount_ != before;
}

bool UI_BookDoc::ClampCurrentPage(int32_t page) {
    const int32_t before = currentPage_;
    // The empty book has to be tested first: page 0 would otherwise fall through to the lower
    // limit and become page 1 of none. With 5 pages, 9 becomes 5 and -2 becomes 1.
    if (pageCount_ == 0) {
        currentPage_ = 0;
    } else if (page > pageCount_) {
        currentPage_ = pageCount_;
    } else if (page < 1) {
        currentPage_ = 1;
    } else {
        currentPage_ = page;
    }
    return currentPage_ != before;
}

void UI_BookDoc::ShowPageState() {
    frame_->ShowPagePosition(currentPage_, pageCount_);
    PageItemInterface* selected = GetSelectedItem();
    // A selected item that is not on the current page is not shown, and the information bar is
    // emptied instead.
    const bool shown = selected != nullptr && PageHoldsItem(GetPage(currentPage_), selected);
    frame_->ShowFrameInformation(shown ? selected : nullptr);
}

// The page display is refreshed even when the number stays the same, because the count beside it
// may have changed; the views get their hint only when the page did change.
void UI_BookDoc::SetCurrentPage(int32_t page) {
    const bool changed = ClampCurrentPage(page);
    ShowPageState();
    if (changed) {
        UpdateAllViews(nullptr, ui_hint::kPageChanged);
    }
}

Page* UI_BookDoc::GetPage(int32_t n) const {
    if (workspace_ == nullptr) {
        return nullptr;
    }
    // These modes ignore n and are answered before the range test, so a view that asks for page 2
    // while the count is 1 still gets the master.
    switch (pageMode_) {
    case kBookLeadingMasterEachPage:
    case kBookLeadingMaster:
        return workspace_->GetLeadingPage();
    case kBookTrailingMaster:
        return workspace_->GetTrailingPage();
    default:
        break;
    }
    if (n < 1 || n > pageCount_) {
        return nullptr;
    }
    if (pageMode_ == kBookPages) {
        return workspace_->GetPage(n);
    }
    // The modes left over show a master of the section that holds page n, so n still counts pages
    // of the book.
    PageBundle* section = GetSectionOfPage(n);
    if (section == nullptr) {
        return nullptr;
    }
    return pageMode_ == kTrailingMasterOfSection ? section->GetTrailingPage()
                                                 : section->GetLeadingPage();
}

// Asks the workspace directly rather than going through GetPage, so the result depends neither on
// the page mode nor on the count of 1 used for the masters of the book.
PageBundle* UI_BookDoc::GetSectionOfPage(int32_t n) const {
    Page* page = workspace_ != nullptr ? workspace_->GetPage(n) : nullptr;
    return page != nullptr ? page->GetBundle() : nullptr;
}

void UI_BookDoc::SetPageMode(int32_t mode) {
    if (mode == pageMode_ || mode < kBookPages || mode > kBookTrailingMaster) {
        return;
    }
    // The page of the book is remembered while the masters of the book are shown.
    if (pageMode_ != kBookLeadingMaster && pageMode_ != kBookTrailingMaster) {
        // Going from one master of the book to the other skips this step. From page 7 to the
        // leading master, on to the trailing master and back to the pages, the document returns to
        // page 7 and not to page 1.
        rememberedPage_ = currentPage_;
    }
    // The mode must be set before the recount, which reads it, and the clamp needs the new count:
    // a remembered page beyond the end becomes the last page.
    pageMode_ = mode;
    (void)RecountPages();
    (void)ClampCurrentPage(
        mode == kBookLeadingMaster || mode == kBookTrailingMaster ? 1 : rememberedPage_);
    ShowPageState();
    UpdateAllViews(nullptr, ui_hint::kPageList);
    UpdateAllViews(nullptr, ui_hint::kPageChanged);
}

void UI_BookDoc::SetViewMode(int32_t mode) {
    // Only modes 0 and 6 are remembered as the previous mode; passing from 0 through 3 to 4 leaves
    // 0 remembered.
    if (viewMode_ == 0 || viewMode_ == 6) {
        previousViewMode_ = viewMode_;
    }
    viewMode_ = mode;
    UpdateAllViews(nullptr, ui_hint::kViewMode);
}

void UI_BookDoc::SetToolMode(int32_t mode) {
    toolMode_ = mode;
    UpdateAllViews(nullptr, ui_hint::kToolMode);
}

void UI_BookDoc::RefreshCurrentPage() {
    if (GetSectionOfPage(currentPage_) == nullptr) {
        return;
    }
    // The suppression is lifted for this one hint and then put back at its old value, so that
    // views which check it see 0 while they handle the hint.
    const int32_t suppression = repaintSuppression_;
    repaintSuppression_ = 0;
    UpdateAllViews(nullptr, ui_hint::kPageContent, this);
    repaintSuppression_ = suppression;
}

bool UI_BookDoc::InsertBundleAt(const std::string& name, PagePlacement placement) {
    UI_WaitCursor wait(*frame_);
    (void)ShowStatusMessage(kInsertingSectionStatus);
    if (!workspace_->InsertPublishedCopy(name, placement).IsOk()) {
        (void)ShowStatusMessage(kSectionNotInsertedStatus, name);
        return false;
    }
    UpdatePageCount();
    SetModifiedFlag();
    UpdateAllViews(nullptr, ui_hint::kPageList);
    (void)ShowStatusMessage(kSectionInsertedStatus, name);
    return true;
}

bool UI_BookDoc::InsertPageAt(std::unique_ptr<Page> page, PagePlacement placement) {
    if (page == nullptr) {
        return false;
    }
    UI_WaitCursor wait(*frame_);
    if (!workspace_->InsertPage(std::move(page), placement).IsOk()) {
        (void)ShowStatusMessage(kPageNotInsertedStatus);
        return false;
    }
    SetModifiedFlag();
    UpdatePageCount();
    UpdateAllViews(nullptr, ui_hint::kPageList);
    UpdateAllViews(nullptr, ui_hint::kPageChanged);
    (void)ShowStatusMessage(kPageInsertedStatus);
    return true;
}

// The target is given in the numbering before the move, as the page to insert in front of. Returns
// where the page ends up, or its old number when the move fails.
int32_t UI_BookDoc::MovePage(int32_t from, int32_t to) {
    // Taking the page out shifts the later ones down by one: moving page 2 in front of page 5
    // makes it page 4. Moving page 3 in front of page 4 changes nothing and ends below without
    // setting the modified flag.
    if (from < to) {
        --to;
    }
    if (from == to) {
        return to;
    }
    UI_WaitCursor wait(*frame_);
    if (from < 1 || from > static_cast<int32_t>(workspace_->GetPageCount()) ||
        !workspace_->MovePage(AtPage(from), AtPage(to)).IsOk()) {
        (void)ShowStatusMessage(kPageNotMovedStatus);
        return from;
    }
    SetModifiedFlag();
    UpdatePageCount();
    UpdateAllViews(nullptr, ui_hint::kPageChanged);
    (void)ShowStatusMessage(kPageMovedStatus);
    return to;
}

bool UI_BookDoc::CopyPageTo(const std::string& name, int32_t n) {
    UI_WaitCursor wait(*frame_);
    (void)ShowStatusMessage(kApplyingLayoutStatus);
    Page* page = workspace_->GetPage(n);
    // The list owns the leftover articles only until this function returns, so the icons made from
    // them must hold content of their own.
    BookHost::ArticleList leftovers;
    const ArticleFlow drop;
    if (page == nullptr || !page->InsertSectionByName(name, leftovers, drop).IsOk()) {
        (void)ShowStatusMessage(kLayoutNotAppliedStatus, name);
        return false;
    }
    // What did not fit is handed back and goes onto the workspace as icons, and the person is
    // told how many.
    if (const int32_t icons = PutOnWorkspace(leftovers); icons > 0) {
        (void)ShowInfoMessage(kItemsOnWorkspaceMessage, static_cast<int>(icons));
    }
    // The page's old section and its stories are gone and the pages after it renumbered, and
    // the lay has no undo: no older command may run on the book it changed.
    ClearUndoHistory();
    SetModifiedFlag();
    UpdatePageCount();
    UpdateAllViews(nullptr, ui_hint::kPageChanged);
    UpdateAllViews(nullptr, ui_hint::kPageList);
    UpdateAllViews(nullptr, ui_hint::kWorkspaceItems);
    (void)ShowStatusMessage(kLayoutAppliedStatus, name);
    return true;
}

void UI_BookDoc::ApplyCurrentPageCommand() {
    Page* page = GetPage(currentPage_);
    // The page is tested first, so the text browser is not asked when there is nothing to change.
    if (page == nullptr || !frame_->IsTextBrowserClean()) {
        return;
    }
    UI_WaitCursor wait(*frame_);
    if (page->NextFrame().IsOk()) {
        SetModifiedFlag();
        UpdateAllViews(nullptr, ui_hint::kPageItems);
    }
}

void UI_BookDoc::ApplyStyleTableToPage() {
    PageBundle* section = GetSectionOfPage(currentPage_);
    if (section == nullptr) {
        return;
    }
    (void)ShowStatusMessage(kLayingOutStatus);
    {
        // The inner scope ends the wait cursor before the ready status is shown.
        UI_WaitCursor wait(*frame_);
        (void)section->ReflowArticles();
    }
    (void)ShowStatusMessage(kReadyStatus);
    UpdateAllViews(nullptr, ui_hint::kPageContent, this);
    // Laying the articles out may change the number of pages, so the count is compared only
    // afterwards.
    if (PageCountChanged()) {
        UpdateAllViews(nullptr, ui_hint::kPageList);
    }
}

std::vector<std::string> UI_BookDoc::InsertableSectionNames() const {
    std::vector<std::string> names;
    BookIteratorAdapterA published(*workspace_);
    while (PageBundleInterface* section = published.NextItem()) {
        names.push_back(section->GetName());
    }
    return names;
}

// The result runs parallel to the given names, so an index into one fits the other. The alternate
// prefix is left out wherever the shorter name stays unambiguous.
std::vector<std::string> UI_BookDoc::ShownSectionNames(const std::vector<std::string>& names) {
    std::vector<std::string> plain;
    for (const std::string& name : names) {
        std::string stripped;
        if (HasAlternatePrefix(name)) {
            stripped = name.substr(kAlternatePrefix.size());
            // If only spaces follow the prefix, everything is erased, and the full name is used
            // below instead of an empty one.
            stripped.erase(0, stripped.find_first_not_of(' '));
        }
        plain.push_back(stripped.empty() ? name : stripped);
    }
    std::vector<std::string> shown = plain;
    for (size_t i = 0; i < shown.size(); ++i) {
        // The shortened name counts itself once, so a sum above 1 means another entry would look
        // the same: a prefixed "Sport" beside a plain "Sport" gives 2 + 1, and the first keeps its
        // prefix. The full names are counted too, since one that itself bears a prefix appears
        // shortened in the other list.
        if (plain[i] != names[i] && std::count(plain.begin(), plain.end(), plain[i]) +
                                            std::count(names.begin(), names.end(), plain[i]) >
                                        1) {
            shown[i] = names[i];
        }
    }
    return shown;
}

// The section passed as the exception may keep its own name; null excepts none. Both walks over
// the workspace's sections must be free of the name.
bool UI_BookDoc::SectionNameTaken(const std::string& name, const PageBundle* except) const {
    const auto holds = [&](BookIteratorAdapter<PageBundleInterface>&& sections) {
        while (PageBundleInterface* section = sections.NextItem()) {
            if (&section->GetBundle() != except && section->GetName() == name) {
                return true;
            }
        }
        return false;
    };
    return holds(BookIteratorAdapterB(*workspace_)) || holds(BookIteratorAdapterA(*workspace_));
}

// The counter is raised before each try and not reset here: at 4, with number 5 already taken, the
// result bears number 6.
std::string UI_BookDoc::MakeSectionName() {
    std::string name;
    do {
        ++sectionNumber_;
        name = std::string(kSectionWord) + " " + std::to_string(sectionNumber_);
    } while (SectionNameTaken(name, nullptr));
    return name;
}

void UI_BookDoc::RenameUnpublishedSections() {
    BookIteratorAdapterB sections(*workspace_);
    while (PageBundleInterface* section = sections.NextItem()) {
        if (section->GetName() == kUnpublishedSectionName) {
            section->SetName(MakeSectionName());
            SetModifiedFlag();
        }
    }
}
