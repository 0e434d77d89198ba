/*
 * Serves the page views as their access to the document, passing most calls straight on and
 * converting arguments where the two sides differ, such as a box into its page item. LoadPage does
 * the main work: it rebuilds a view's boxes and guides and returns the page with a function that
 * composes its frame tree at each render. The combination tables are owned here, while loaded
 * pages hold bare pointers to them. ForgetBook must therefore run when the document gets another
 * workspace, so that later pages receive a table made from the new definitions.
 */
#include "ui/document/UI_BookViewDocument.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemBox.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/BookWorkspace/MissingFiles.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundleInterface.h"
#include "BookInterface/BookFactories.h"
#include "rd/BookCombinationTable.h"

UI_BookViewDocument::UI_BookViewDocument(UI_BookDoc& document) : document_(document) {
    // There is no table to retire yet; this call builds the first one if a workspace is already
    // open.
    ForgetBook();
}

UI_BookViewDocument::~UI_BookViewDocument() = default;

void UI_BookViewDocument::ForgetBook() {
    if (combinations_ != nullptr) {
        // The old table is kept rather than destroyed because pages loaded earlier may still point
        // to it; moving the owner does not change the table's address.
        retired_.push_back(std::move(combinations_));
    }
    // With no workspace the table stays null, and pages loaded then carry a null pointer.
    if (BookWorkspace* book = document_.GetWorkspace()) {
        combinations_ = std::make_unique<BookCombinationTable>(book->GetDefinitions());
    }
}

bool UI_BookViewDocument::IsAuthoring() const {
    return document_.Modes().authoring;
}

bool UI_BookViewDocument::IsLowMemory() const {
    return document_.Modes().lowMemory;
}

bool UI_BookViewDocument::IsRepaintSuppressed() const {
    return document_.GetRepaintSuppression() != 0;
}

void UI_BookViewDocument::UpdateAllViews(int32_t hint, UI_PageItemBox* box) {
    // The views are told of the page item, not the box, so the hint does not depend on any one
    // view's boxes.
    const PageItemInterface* item = box != nullptr ? &box->Item() : nullptr;
    document_.UpdateAllViews(nullptr, hint, item);
}

void UI_BookViewDocument::SetModifiedFlag() {
    document_.SetModifiedFlag(true);
}

bool UI_BookViewDocument::PageCountChanged() {
    return document_.PageCountChanged();
}

// Finds the named flow of the frame or adds it; null means that adding failed.
PageFlowEntryInterface* UI_BookViewDocument::GetPageFlow(PageFrame& frame, std::string_view name) {
    if (PageFlowEntry* flow = frame.FindFlow(name)) {
        return flow;
    }
    if (!frame.AddFlow(CreatePageFlowEntry(name)).IsOk()) {
        return nullptr;
    }
    // The new entry was handed over to the frame, so the pointer is fetched from there.
    return frame.FindFlow(name);
}

ArticleFlowEntryInterface* UI_BookViewDocument::NewStoryFor(PageItemInterface& item,
                                                            std::string_view flowName) {
    // The story takes the flow's name, which no story of the section bears yet.
    PageFlowEntryInterface* flow = document_.PlaceItemOnPage(item, flowName, flowName);
    return flow != nullptr ? flow->GetArticleFlow() : nullptr;
}

bool UI_BookViewDocument::PlaceItemOnPage(PageItemInterface& item, std::string_view flowName,
                                          std::string_view storyName) {
    return document_.PlaceItemOnPage(item, flowName, storyName) != nullptr;
}

PageItemInterface* UI_BookViewDocument::GetSelectedItem() const {
    return document_.GetSelectedItem();
}

double UI_BookViewDocument::GetPageWidth() const {
    return document_.GetSheetWidth();
}

double UI_BookViewDocument::GetPageHeight() const {
    return document_.GetSheetHeight();
}

void UI_BookViewDocument::SetScrolling(int32_t scrolling) {
    document_.SetScrolling(scrolling != 0);
}

std::optional<UI_ViewPage> UI_BookViewDocument::LoadPage(int32_t viewNumber, UI_BoxList* boxes,
                                                         UI_GuideList* guides,
                                                         UI_ViewMapping& mapping) {
    // The view number is an offset from the current page: on page 4, view 1 loads page 5.
    Page* page = document_.GetPage(document_.GetCurrentPage() + viewNumber);
    // Boxes and guides are rebuilt before the test for a missing page, so the lists are brought up
    // to date even when there is no page to show. The result is then an empty view page, not an
    // absent one.
    if (boxes != nullptr) {
        document_.RebuildBoxes(boxes, page);
    }
    if (guides != nullptr) {
        document_.RebuildGuides(guides, page, mapping);
    }
    UI_ViewPage shown;
    if (page == nullptr) {
        return shown;
    }
    shown.page = page;
    // The page is looked up at each render: the view may outlive it by a hint. Each render
    // walks a tree of its own.
    UI_BookDoc* document = &document_;
    // Captures the document and the offset instead of this object or the page, so only the
    // document has to outlive the function. If the current page goes from 4 to 5 after loading,
    // view 1 renders page 6.
    shown.frameTree = [document, viewNumber]() -> std::unique_ptr<FrameNode> {
        Page* current = document->GetPage(document->GetCurrentPage() + viewNumber);
        return current != nullptr ? current->ComposeFrameTree(document->GetRenderOption())
                                  : nullptr;
    };
    shown.combinations = combinations_.get();
    for (MissingFile& missing : FindMissingMasters(*page)) {
        shown.missingMasters.push_back(std::move(missing.stored));
    }
    return shown;
}

void UI_BookViewDocument::SelectBox(UI_PageItemBox* box) {
    document_.SelectBox(box);
    // The conditional gives the null the type of an item pointer; a bare nullptr would fit the
    // overload for boxes just as well.
    document_.Frame().ShowFrameInformation(box != nullptr ? &box->Item() : nullptr);
}

void UI_BookViewDocument::SetViewMode(int32_t mode) {
    // Setting the same mode again would send the views another hint, and in mode 6 it would
    // overwrite a remembered previous mode 0 with 6.
    if (document_.GetViewMode() != mode) {
        document_.SetViewMode(mode);
    }
}

int32_t UI_BookViewDocument::BoxFilterMode() const {
    return document_.BoxFilterMode();
}

UI_PageItemBox* UI_BookViewDocument::FindBoxAt(const UI_BoxList& list,
                                               const RealPoint& point) const {
    return document_.FindBoxAt(&list, point);
}

UI_PageItemBox* UI_BookViewDocument::FindBoxByGuid(const UI_BoxList& list,
                                                   const UT_Guid& guid) const {
    return document_.FindBoxByGuid(&list, guid);
}

UI_PageItemBox* UI_BookViewDocument::NextBoxAfterSelected(const UI_BoxList& list) const {
    return document_.NextBoxAfterSelected(&list);
}

bool UI_BookViewDocument::IsScrolling() const {
    return document_.GetScrolling();
}

bool UI_BookViewDocument::ShowsDetail() const {
    return document_.GetDetail();
}

std::optional<RealRect> UI_BookViewDocument::GetPrintableArea() const {
    // There is no area to draw when its display is switched off or the printer's rectangle is
    // empty.
    const RealRect& printable = document_.GetPrinterRects().printable;
    if (!document_.GetPrintableArea() || printable.IsEmpty()) {
        return std::nullopt;
    }
    // The printer counts from the sheet's top; the page's own y runs up from its bottom edge.
    const double height = document_.GetSheetHeight();
    // Flipping swaps top and bottom, so the lower edge comes from the larger printer value: on a
    // sheet 297000 high, 4000 to 290000 from the top becomes 7000 to 293000 from the bottom.
    return RealRect(printable.min.x, height - printable.max.y, printable.max.x,
                    height - printable.min.y);
}

bool UI_BookViewDocument::IsPresentation() const {
    return document_.Modes().presentation;
}

UI_BoxSelection* UI_BookViewDocument::GetBoxSelection() {
    // The selection belongs to the document and is shared by whoever asks for it; the caller must
    // not delete it.
    return &document_.Selection();
}

void UI_BookViewDocument::NoteAction(int32_t action) {
    document_.NoteAction(action);
}

void UI_BookViewDocument::CheckTips() {
    (void)document_.CheckTips();
}

void UI_BookViewDocument::ShowFrameInformation(const UI_PageItemBox* box) {
    document_.Frame().ShowFrameInformation(box);
}

void UI_BookViewDocument::UpdateFrameInformation(const UI_PageItemBox* box) {
    document_.Frame().UpdateFrameInformation(box);
}
