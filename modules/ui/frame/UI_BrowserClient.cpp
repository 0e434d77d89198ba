/*
 * Turns the browsers' requests into operations on whichever book document is active at the time of
 * the call. An item handed in by a browser is matched to a page item by identity, either directly
 * or through the story its frame carries, and the work then goes to the document, the story or the
 * item's box. Calls made under a Busy guard share the depth count and the remembered window, and
 * may nest. Text and image changes record their undo step before the story's content is replaced,
 * and that order must hold.
 */
#include "ui/frame/UI_BrowserClient.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_ImageUndoCommand.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_PageItemFinders.h"
#include "ui/document/UI_SectionCommands.h"
#include "ui/document/UI_TextUndoCommand.h"
#include "ui/styles/UI_ImageFrameDialog.h"
#include "ui/views/UI_MainFramePageRender.h"

#include "Book/BookError.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItemInterface.h"
#include "Book/Sections/Page.h"
#include "Graphic/Image.h"
#include "Text/Text.h"
#include "Utility/UT_ScopedAction.h"
#include "Utility/UT_Utf8.h"
#include "WindowsUtility/WU_Dib.h"

#include <QApplication>

#include <utility>

namespace {

constexpr uint32_t kChangeVerb = 8011;
constexpr uint32_t kImageKind = 8008;
constexpr uint32_t kTextKind = 8009;

// The story a browser's item stands for: the frame's story, or the story itself.
ArticleFlowEntryInterface* StoryOf(PersistentObject* item) {
    // A frame is tried first, so a frame without a story gives null at once and never reaches the
    // second cast.
    if (auto* frame = dynamic_cast<FrameItem*>(item)) {
        return frame->GetArticleFlow();
    }
    return dynamic_cast<ArticleFlowEntryInterface*>(item);
}

// Matches the page item's own object or the story its frame carries, so one story can match more
// than one frame.
bool Shows(PageItemInterface& pageItem, const PersistentObject* content) {
    if (pageItem.GetObject() == content) {
        return true;
    }
    FrameItem* frame = pageItem.GetFrameItem();
    ArticleFlowEntryInterface* story = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    // The story is cast across to PersistentObject because the two pointers have different static
    // types, and identity can be compared only on a common base.
    return story != nullptr && dynamic_cast<const PersistentObject*>(story) == content;
}

} // namespace

QWidget* UI_BrowserClientHost::ActiveWindow() {
    return QApplication::activeWindow();
}

// The default host has no style sheet to run: it reports that nothing was applied and does not
// call the callback.
bool UI_BrowserClientHost::RunStyleSheet(const std::string&, const std::string&,
                                         const std::function<void()>&) {
    return false;
}

// One client call under way: the scoped action that enters the busy state when the call begins
// and leaves it when the call ends, however it ends.
class UI_BrowserClient::Busy {
public:
    explicit Busy(UI_BrowserClient& client)
        : enter_(client, &UI_BrowserClient::EnterModal),
          leave_(client, &UI_BrowserClient::LeaveModal), scope_(&enter_, &leave_) {}

private:
    class Step : public UT_Action {
    public:
        Step(UI_BrowserClient& client, void (UI_BrowserClient::*step)())
            : client_(client), step_(step) {}
        void Execute() override { (client_.*step_)(); }

    private:
        UI_BrowserClient& client_;
        void (UI_BrowserClient::*step_)();
    };

    // The scope must stay the last member. It takes pointers to both steps, members are built in
    // the order declared and destroyed in reverse, so the leave step still exists when the scope
    // ends.
    Step enter_;
    Step leave_;
    UT_ScopedAction scope_;
};

void UI_BrowserClient::EnterModal() {
    // Only the move from 0 to 1 captures the window. UpdateItemOnPage called from UpdateItemInBook
    // goes from 1 to 2 and keeps the window taken by the outer call.
    if (depth_++ == 0) {
        window_ = host_.ActiveWindow();
    }
}

void UI_BrowserClient::LeaveModal() {
    // A leave without a matching enter does nothing at depth 0, so the count cannot go negative.
    if (depth_ > 0 && --depth_ == 0) {
        window_ = nullptr;
    }
}

PageItemInterface* UI_BrowserClient::FindItemShowing(const Page* page,
                                                     const PersistentObject* content) {
    if (page == nullptr || content == nullptr) {
        return nullptr;
    }
    return FindPageItem(page->GetItems(),
                        [content](PageItemInterface& item) { return Shows(item, content); });
}

// Pages count from 1: in a book of 12 pages, 0 and 13 both give null. A missing document gives
// null too, so callers need one test for either case.
Page* UI_BrowserClient::PageInRange(int32_t page) const {
    UI_BookDoc* doc = host_.ActiveDocument();
    if (doc == nullptr || page < 1 || page > doc->GetPageCount()) {
        return nullptr;
    }
    return doc->GetPage(page);
}

void UI_BrowserClient::GoToPage(int32_t page) {
    Busy busy(*this);
    if (UI_BookDoc* doc = host_.ActiveDocument()) {
        doc->SetCurrentPage(page);
    }
}

int32_t UI_BrowserClient::GetCurrentPage() {
    Busy busy(*this);
    UI_BookDoc* doc = host_.ActiveDocument();
    return doc != nullptr ? doc->GetCurrentPage() : 0;
}

bool UI_BrowserClient::IsPageShown(int32_t page) {
    Busy busy(*this);
    UI_BookDoc* doc = host_.ActiveDocument();
    if (doc == nullptr) {
        return false;
    }
    const int32_t current = doc->GetCurrentPage();
    // With two-page display on and page 4 current, pages 4 and 5 count as shown; with it off, only
    // page 4 does.
    return page == current || (doc->GetTwoPageDisplay() && page == current + 1);
}

bool UI_BrowserClient::SelectItemOnPage(PersistentObject* item, int32_t page, bool notify) {
    Busy busy(*this);
    Page* shown = PageInRange(page);
    PageItemInterface* pageItem = FindItemShowing(shown, item);
    if (pageItem == nullptr) {
        return false;
    }
    // An item was found, so PageInRange returned a page, which it does only with an active
    // document; the dereference relies on that.
    UI_BookDoc& doc = *host_.ActiveDocument();
    doc.SelectItem(pageItem, shown);
    // The hint goes out after the selection is made, so views that are told of the item find it
    // already selected.
    if (notify) {
        doc.UpdateAllViews(nullptr, ui_hint::kViewMode, pageItem);
    }
    return true;
}

bool UI_BrowserClient::UpdateItemInBook(PersistentObject* item) {
    Busy busy(*this);
    UI_BookDoc* doc = host_.ActiveDocument();
    if (doc == nullptr) {
        return false;
    }
    // Stops at the first page that shows the item; further pages showing the same story are not
    // visited. The page count is read again on each round.
    for (int32_t page = 1; page <= doc->GetPageCount(); ++page) {
        if (UpdateItemOnPage(item, page)) {
            return true;
        }
    }
    return false;
}

bool UI_BrowserClient::UpdateItemOnPage(PersistentObject* item, int32_t page) {
    Busy busy(*this);
    PageItemInterface* pageItem = FindItemShowing(PageInRange(page), item);
    if (pageItem == nullptr) {
        return false;
    }
    // The box's own update: a frame lays its story out again and tells the views, and the
    // page count when the story took pages; any other box is drawn again.
    if (const std::unique_ptr<UI_PageItemBox> box =
            host_.ActiveDocument()->CreateBoxFor(*pageItem)) {
        box->Refresh();
    }
    // True means the item was found on the page, even when the document made no box to refresh.
    return true;
}

PersistentObject* UI_BrowserClient::GetCurrentItem() {
    UI_BookDoc* doc = host_.ActiveDocument();
    PageItemInterface* selected = doc != nullptr ? doc->GetSelectedItem() : nullptr;
    if (selected == nullptr) {
        return nullptr;
    }
    // A frame is returned as itself, not as its content, so that a browser passing it back to
    // ApplyText or ApplyImage lets StoryOf find the story.
    if (FrameItem* frame = selected->GetFrameItem()) {
        return frame;
    }
    return selected->GetObject();
}

bool UI_BrowserClient::HasPageEntry(PersistentObject* item, int32_t page) {
    return FindItemShowing(PageInRange(page), item) != nullptr;
}

void UI_BrowserClient::ItemsChanged() {
    Busy busy(*this);
    if (UI_BookDoc* doc = host_.ActiveDocument()) {
        doc->UpdateAllViews(nullptr, ui_hint::kPageContent);
    }
}

void UI_BrowserClient::PagesChanged() {
    Busy busy(*this);
    if (UI_BookDoc* doc = host_.ActiveDocument()) {
        doc->UpdateAllViews(nullptr, ui_hint::kPageChanged);
    }
}

void UI_BrowserClient::BookStructureChanged() {
    Busy busy(*this);
    if (UI_BookDoc* doc = host_.ActiveDocument()) {
        doc->UpdateAllViews(nullptr, ui_hint::kPageItems);
        // The page list is rebuilt only when the count differs, so a change that keeps the number
        // of pages costs one update, not two.
        if (doc->PageCountChanged()) {
            doc->UpdateAllViews(nullptr, ui_hint::kPageList);
        }
    }
}

void UI_BrowserClient::ClearSelection() {
    Busy busy(*this);
    if (UI_BookDoc* doc = host_.ActiveDocument()) {
        doc->SelectItem(nullptr);
    }
}

void UI_BrowserClient::SetModified() {
    Busy busy(*this);
    if (UI_BookDoc* doc = host_.ActiveDocument()) {
        doc->SetModifiedFlag();
    }
}

int32_t UI_BrowserClient::RunImageFrameDialog() {
    return UI_ImageFrameDialog::Run();
}

UT_TypedError UI_BrowserClient::ApplyText(UT_TypedError& status, PersistentObject* item,
                                          const std::string& value) {
    // The text is converted from UTF-8 to UTF-16 and ApplyStyledText does the checks, the undo
    // step and the replacement. The caller gets the same result in status and as the return value.
    status = ApplyStyledText(item, std::make_unique<Text>(UT_Utf16FromUtf8(value)));
    return status;
}

UT_TypedError UI_BrowserClient::ApplyStyledText(PersistentObject* frame,
                                                std::unique_ptr<Text> text) {
    Busy busy(*this);
    UI_BookDoc* doc = host_.ActiveDocument();
    ArticleFlowEntryInterface* story = StoryOf(frame);
    if (doc == nullptr || story == nullptr || text == nullptr) {
        return BookError(BookError::NoSuchArticle);
    }
    // The undo command is built from the story's present text, so it must come before SetText
    // replaces that text. In authoring mode no undo step is made.
    if (!doc->Modes().authoring) {
        new UI_TextUndoCommand(*doc, doc->GetCurrentPage(), *story, story->GetText(),
                               UI_UndoName(kChangeVerb, kTextKind));
    }
    return story->SetText(std::move(text));
}

UT_TypedError UI_BrowserClient::ApplyImage(UT_TypedError& status, PersistentObject* item,
                                           Image* value) {
    // Ownership is taken before anything else, so the image is freed on the early error return and
    // if a later call throws.
    std::unique_ptr<Image> image(value);
    Busy busy(*this);
    UI_BookDoc* doc = host_.ActiveDocument();
    ArticleFlowEntryInterface* story = StoryOf(item);
    if (doc == nullptr || story == nullptr || image == nullptr) {
        status = BookError(BookError::NoSuchArticle);
        return status;
    }
    // As with text, the undo step needs the old image and must be made while the story still has
    // it.
    if (!doc->Modes().authoring) {
        new UI_ImageUndoCommand(*doc, doc->GetCurrentPage(), *story, story->GetImage(),
                                UI_UndoName(kChangeVerb, kImageKind));
    }
    // A frame of the story may be open in the image editor, which edits the image the story
    // is about to free: the views end their edits first, as a selection change does.
    doc->UpdateAllViews(nullptr, ui_hint::kViewMode, nullptr);
    status = story->SetImage(std::move(image));
    return status;
}

int32_t UI_BrowserClient::InsertLayout(const std::string& name) {
    Busy busy(*this);
    if (UI_BookDoc* doc = host_.ActiveDocument()) {
        // The section goes in at the current page, or at page 1 when the document reports none:
        // current page 7 gives 7, current page 0 gives 1.
        const int32_t current = doc->GetCurrentPage();
        (void)doc->InsertSectionAt(name, {current > 0 ? current : 1, PagePlacement::AtPageNumber});
    }
    return 1;
}

bool UI_BrowserClient::ConfirmTextBrowserChanges() {
    return host_.IsTextBrowserClean();
}

std::string UI_BrowserClient::GetDocumentPath() {
    UI_BookDoc* doc = host_.ActiveDocument();
    return doc != nullptr ? doc->GetPathName() : std::string();
}

std::unique_ptr<WU_Dib> UI_BrowserClient::DrawPagePicture(int32_t page, int32_t width) {
    UI_BookDoc* doc = host_.ActiveDocument();
    // Each step gives null or 0 when the one before it failed, so the single test below covers a
    // missing document, workspace or page.
    BookWorkspace* book = doc != nullptr ? doc->GetWorkspace() : nullptr;
    Page* shown = book != nullptr ? doc->GetPage(page) : nullptr;
    const double sheetWidth = doc != nullptr ? doc->GetSheetWidth() : 0.0;
    // Written as a negated comparison so that a NaN sheet width is turned away too, along with
    // zero and negative ones; the division below depends on it.
    if (shown == nullptr || width < 1 || !(sheetWidth > 0.0)) {
        return nullptr;
    }
    // The last argument is picture width per thousand units of sheet width: a picture 200 wide of
    // a sheet 21000 wide gives 200 / 21, about 9.52.
    return UI_RenderPageBitmap(*book, *shown, sheetWidth, doc->GetSheetHeight(),
                               width / (sheetWidth / 1000.0));
}

bool UI_BrowserClient::CanModifyStyle() {
    UI_BookDoc* doc = host_.ActiveDocument();
    PageItemInterface* selected = doc != nullptr ? doc->GetSelectedItem() : nullptr;
    // A selected item implies a document, so doc may be used after the first test. The box is
    // created only once these cheaper conditions have passed.
    if (selected == nullptr || doc->Modes().authoring || !doc->SelectedItemMayBeEdited()) {
        return false;
    }
    // The selected item's box must offer pages for a named style of its tables.
    const std::unique_ptr<UI_PageItemBox> box = doc->CreateBoxFor(*selected);
    return box != nullptr && box->StyleAspects(0, true) != 0;
}

bool UI_BrowserClient::ApplyStyleFromBrowser(const std::string& title, const std::string& styleName,
                                             const std::function<void()>& applied) {
    Busy busy(*this);
    // The conditions are checked again at the moment of the call, and the sheet does not open when
    // they fail. False therefore covers both a refusal and a sheet that was not applied.
    return CanModifyStyle() && host_.RunStyleSheet(title, styleName, applied);
}
