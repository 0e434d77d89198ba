/*
 * Lists the layouts the content database offers for one page of a book and gives the page the one
 * picked. The pane owns a cursor that says which page is meant; its notifications make the
 * thumbnails run their query again or move the highlight. Applying either selects another frame of
 * the page or replaces its whole section, then notifies through the pane so that the highlight
 * follows. What the last query asked is kept for the whole process, so a walk within the same list
 * need not fetch it again.
 */
#include "lb/LayoutBrowser.h"

#include "br/ScreenDepth.h"

#include "Book/Articles/ArticleFlow.h"
#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "Graphic/ThumbnailImage.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_UndoCommand.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_DrawingSurface.h"
#include "bd/BrowserClient.h"
#include "bw/BrowserWaitCursor.h"

namespace {

// Numbered strings of the layout browser.
constexpr uint32_t kPaneTitle = 10106;
constexpr uint32_t kPaneButton = 10107;
constexpr uint32_t kPaneInstructions = 10108;
constexpr uint32_t kNoun = 10109;
constexpr uint32_t kFrameInstructions = 10137;
// Has one place for text: the name of the section that could not be placed.
constexpr uint32_t kLayoutNotSwitched = 15095;

// Asks the client something that may open a window to answer: the person's own pointer shows
// meanwhile, and the wait cursor again after.
template <class Question>
bool AskClient(BrowserWaitCursor& wait, Question question) {
    wait.Restore();
    const bool answer = question();
    wait.Show();
    return answer;
}

} // namespace

// Cursor

bool LayoutPageCursor::Advance() {
    if (!started_) {
        started_ = true;
        return true;
    }
    ++current_;
    // The page count is read at every step, so the wrap follows a book that has changed in length.
    if (current_ > static_cast<int32_t>(workspace_.GetPageCount())) {
        current_ = 1;
    }
    // False marks the return to the start but does not end the walk: from page 2 of 3 the numbers
    // after the first call are 3, 1, 2 and the results true, true, false.
    return current_ != start_;
}

Page* LayoutPageCursor::GetPage() const {
    return workspace_.GetPage(current_);
}

PageBundle* LayoutPageCursor::GetSection() const {
    Page* page = GetPage();
    return page != nullptr ? page->GetBundle() : nullptr;
}

std::string LayoutPageCursor::SectionName() const {
    std::string name;
    if (PageBundle* section = GetSection()) {
        section->GetNameText(name);
    }
    return name;
}

std::string LayoutPageCursor::GroupName() const {
    std::string title;
    // Without a title GetTitle returns false and leaves the name in the string, which is wanted
    // here; IsAlternate reads the result instead, so a name alone never makes a section alternate.
    if (PageBundle* section = GetSection()) {
        (void)section->GetTitle(title);
    }
    return title;
}

bool LayoutPageCursor::IsAlternate() const {
    std::string title;
    PageBundle* section = GetSection();
    return section != nullptr && section->GetTitle(title) && HasAlternatePrefix(title);
}

int32_t LayoutPageCursor::SetRefIndex() const {
    Page* page = GetPage();
    PageBundle* section = page != nullptr ? page->GetBundle() : nullptr;
    // -1 becomes position 0 in Query, below the first place the database uses.
    return section != nullptr ? section->IndexOfSetRef(page->GetSetRef()) : -1;
}

int32_t LayoutPageCursor::FrameIndex() const {
    Page* page = GetPage();
    return page != nullptr ? page->IndexOfCurrentFrame() : -1;
}

// Pane

void LayoutInstructionsPane::SetSection(BookWorkspaceInterface* workspace, int32_t page,
                                        BrowserClient* client) {
    workspace_ = workspace;
    client_ = client;
    // The old cursor refers to the old workspace, so it goes even when no new one can be made.
    cursor_.reset();
    if (workspace != nullptr && workspace->GetPageCount() > 0) {
        cursor_ = std::make_unique<LayoutPageCursor>(*workspace, page);
    }
    // Comes last: the thumbnails read the workspace and the cursor while they handle this.
    NotifyListeners(0);
}

bool LayoutInstructionsPane::GetTitle(std::string& out) {
    out = FormatResourceString(kPaneTitle).value_or("");
    return true;
}

bool LayoutInstructionsPane::GetButtonText(std::string& out) {
    out = FormatResourceString(kPaneButton).value_or("");
    return true;
}

bool LayoutInstructionsPane::GetInstructions(std::string& out) {
    out = FormatResourceString(kPaneInstructions).value_or("");
    return true;
}

bool LayoutInstructionsPane::Draw(void* surface, const UT_IntRect& area) {
    Page* page = cursor_ != nullptr ? cursor_->GetPage() : nullptr;
    ThumbnailImage* thumbnail = page != nullptr ? page->GetThumbnail() : nullptr;
    // A book without pages, a page without a thumbnail and a thumbnail without a picture all end
    // here; false means that nothing was drawn.
    if (surface == nullptr || thumbnail == nullptr || !thumbnail->HasPicture() ||
        thumbnail->GetDib().IsEmpty()) {
        return false;
    }
    WU_Dib& dib = thumbnail->GetDib();
    dib.Draw(*static_cast<WU_DrawingSurface*>(surface), area, dib.GetRect());
    return true;
}

int32_t LayoutInstructionsPane::GetCount() {
    return workspace_ != nullptr ? static_cast<int32_t>(workspace_->GetPageCount()) : 0;
}

int32_t LayoutInstructionsPane::GetCurrent() {
    return cursor_ != nullptr ? cursor_->PageNumber() : InstructionsPane::GetCurrent();
}

// Makes the move itself rather than only asking. From page 1 of 3 the first press starts the walk
// and steps to 2; Advance's result is ignored, so the button goes round without end.
bool LayoutInstructionsPane::CanAdvance() {
    if (cursor_ == nullptr) {
        return true;
    }
    // The walk's first step only starts it; the button moves on every press.
    if (!cursor_->Started()) {
        (void)cursor_->Advance();
    }
    (void)cursor_->Advance();
    if (client_ != nullptr) {
        client_->GoToPage(cursor_->PageNumber());
    }
    return true;
}

// Items

LayoutItem::LayoutItem(DB_PageAltRec& record, int screenBitsPerPixel)
    : ThumbnailItem(record, screenBitsPerPixel), sectionName_(record.GetSectionName()),
      position_(record.Position()) {}

LayoutQueryCache& GetLayoutQueryCache() {
    static LayoutQueryCache cache;
    return cache;
}

void ResetLayoutQueryCacheForTesting() {
    GetLayoutQueryCache() = LayoutQueryCache();
}

LayoutThumbnails::LayoutThumbnails(LayoutInstructionsPane& pane, OdbcConnection* connection)
    : pane_(pane), alternatives_(connection) {
    // Runs while LayoutBrowser's pane still has no section, so this first query has empty names
    // and position 0; SetSection's notification brings the real one.
    pane_.AddListener(this);
    (void)Query();
}

BrowserRecord* LayoutThumbnails::GetCountSource() {
    // Query closes the records when its selection fails for a page; with no source there is
    // nothing to list.
    return alternatives_.IsOpen() ? &alternatives_ : nullptr;
}

BrowserRecord* LayoutThumbnails::GetItemSource() {
    return alternatives_.IsOpen() ? &alternatives_ : nullptr;
}

std::unique_ptr<BrowserItemInterface> LayoutThumbnails::CreateItem() {
    // The item copies the section name and position, so it does not depend on the record staying
    // at this row.
    return std::make_unique<LayoutItem>(alternatives_, MeasureScreenDepth());
}

bool LayoutThumbnails::GetCaption(int32_t index, std::string& out) {
    BrowserItemInterface* item = ItemAt(index);
    if (item == nullptr || !item->GetName(out)) {
        return false;
    }
    // The number is the place among all items, not among those called Layout: index 1 gives
    // "Layout 2" whatever stands at index 0.
    if (out.starts_with("Layout")) {
        out = "Layout " + std::to_string(index + 1);
    }
    return true;
}

bool LayoutThumbnails::GetItemText(int32_t index, std::string& out) {
    BrowserItemInterface* item = ItemAt(index);
    if (item == nullptr || !item->GetDescription(out)) {
        return false;
    }
    return out.starts_with("Section") ? GetCaption(index, out) : true;
}

LayoutItem* LayoutThumbnails::LayoutAt(int32_t index) {
    return dynamic_cast<LayoutItem*>(ItemAt(index));
}

bool LayoutThumbnails::IsCurrentLayout(const LayoutItem& item) const {
    const LayoutPageCursor* cursor = pane_.Cursor();
    // Both must match, since different sections have layouts at the same position. Frame index 0
    // is position 1; a page without a frame gives -1 + 1 = 0, which no layout has.
    return cursor != nullptr && item.SectionName() == cursor->SectionName() &&
           item.Position() == cursor->FrameIndex() + kFirstContentPosition;
}

int32_t LayoutThumbnails::FindCurrentLayout() {
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        const LayoutItem* item = LayoutAt(i);
        if (item != nullptr && IsCurrentLayout(*item)) {
            return i;
        }
    }
    return -1;
}

int32_t LayoutThumbnails::GetInitialIndex() {
    const int32_t current = FindCurrentLayout();
    return current < 0 ? 0 : current;
}

bool LayoutThumbnails::Query() {
    const LayoutPageCursor* cursor = pane_.Cursor();
    std::string book;
    if (pane_.Workspace() != nullptr) {
        pane_.Workspace()->GetTitle(book);
    }
    const std::string group = cursor != nullptr ? cursor->GroupName() : std::string();
    const int32_t position = cursor != nullptr ? cursor->SetRefIndex() + kFirstContentPosition : 0;
    LayoutQueryCache& cache = GetLayoutQueryCache();
    // The key is shared by the process but the records belong to this object, so a matching key
    // counts only while they are open.
    if (cache.succeeded && alternatives_.IsOpen() && cache.bookName == book &&
        cache.groupName == group && cache.position == position) {
        return false;
    }
    cache.bookName = book;
    cache.groupName = group;
    cache.position = position;
    cache.succeeded = alternatives_.SelectByGroup(book, group, position);
    if (!cache.succeeded) {
        // Nothing for this page: no layouts, not the last page's.
        alternatives_.Close();
    }
    // True after a failed query as well, because the list has changed: it is now empty.
    return true;
}

bool LayoutThumbnails::BeforeNotify(UT_Notifier* /*notifier*/, int32_t /*event*/) {
    if (Query()) {
        // Listeners hear of the new list, which opens on the page's own layout.
        return true;
    }
    const int32_t current = FindCurrentLayout();
    // With the page's own layout not in the list the highlight stays where it is.
    if (current >= 0 && current != GetCurrent()) {
        SetCurrent(current);
    }
    return false;
}

bool LayoutItemList::GetNoun(std::string& out) {
    out = FormatResourceString(kNoun).value_or("");
    return true;
}

// Browser

LayoutBrowser::LayoutBrowser(BookWorkspaceInterface* workspace, int32_t page, BrowserClient* client,
                             OdbcConnection* connection)
    : items_(pane_, connection), workspace_(workspace), client_(client) {
    // Called in the body, when the thumbnails already listen: its notification is what loads the
    // list for the page.
    pane_.SetSection(workspace, page, client);
}

void LayoutBrowser::SetSection(BookWorkspaceInterface* workspace, int32_t page,
                               BrowserClient* client) {
    pane_.SetSection(workspace, page, client);
    workspace_ = workspace;
    client_ = client;
}

bool LayoutBrowser::GetInstructions(std::string& out) {
    out = FormatResourceString(kFrameInstructions).value_or("");
    return true;
}

bool LayoutBrowser::GetTitle(std::string& out) {
    out = "Layouts";
    return true;
}

bool LayoutBrowser::CanApply() {
    LayoutThumbnails& thumbnails = items_.Thumbnails();
    const LayoutItem* item = thumbnails.LayoutAt(thumbnails.GetCurrent());
    return item != nullptr && !thumbnails.IsCurrentLayout(*item);
}

bool LayoutBrowser::ApplyLayout() {
    LayoutThumbnails& thumbnails = items_.Thumbnails();
    const LayoutPageCursor* cursor = pane_.Cursor();
    const LayoutItem* item = thumbnails.LayoutAt(thumbnails.GetCurrent());
    // Nothing to change counts as success. A missing highlight passes this test and is refused
    // below.
    if (workspace_ == nullptr || workspace_->GetPageCount() == 0 || cursor == nullptr ||
        (item != nullptr && thumbnails.IsCurrentLayout(*item))) {
        return true;
    }
    // A section copied and its stories laid out again take a while. The pointer is the person's
    // own again over the client's questions, which are windows to answer.
    BrowserWaitCursor wait;
    if (item == nullptr) {
        return false;
    }
    if (client_ != nullptr &&
        !AskClient(wait, [this] { return client_->ConfirmTextBrowserChanges(); })) {
        return false;
    }
    // The number outlives a replaced section; the page pointer may not, and is looked up again
    // after the replacement.
    const int32_t number = cursor->PageNumber();
    Page* page = workspace_->GetPage(number);
    if (page == nullptr) {
        return false;
    }
    // Copied: replacing the section deletes the item list's record of it.
    const std::string layoutSection = item->SectionName();
    const int32_t frameIndex = item->Position() - kFirstContentPosition;
    // Only an alternate section is replaced. On an ordinary page a layout of another section gives
    // just its place: position 1 selects frame 0.
    if (layoutSection != cursor->SectionName() && cursor->IsAlternate()) {
        if (client_ != nullptr) {
            if (!AskClient(wait, [this] { return client_->RunImageFrameDialog() == 1; })) {
                return false;
            }
            // Done before the replacement, so the selection is gone even if that fails.
            client_->ClearSelection();
        }
        BookHost::ArticleList leftovers;
        const ArticleFlow drop;
        const UT_TypedError replaced = page->InsertSectionByName(layoutSection, leftovers, drop);
        if (!replaced.IsOk()) {
            // The page keeps its section; what can be undone still can.
            wait.Restore();
            (void)ShowErrorMessage(kLayoutNotSwitched, layoutSection);
            return false;
        }
        page = workspace_->GetPage(number);
        if (page != nullptr) {
            (void)page->SelectFrameAt(frameIndex);
        }
        if (client_ != nullptr) {
            client_->BookStructureChanged();
        }
        // The undo history refers to the section that is gone.
        ClearUndoHistory();
    } else {
        (void)page->SelectFrameAt(frameIndex);
        if (client_ != nullptr) {
            client_->BookStructureChanged();
        }
    }
    if (client_ != nullptr) {
        client_->SetModified();
    }
    // Moves the highlight to the layout just applied. The list may be rebuilt by this, so item
    // must not be used after it.
    pane_.NotifyListeners(1);
    return true;
}
