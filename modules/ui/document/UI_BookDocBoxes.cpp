// The book document's side of the page views' box and guide lists: making the boxes of a page,
// the guide lines, the selection, and changes to a page made through its boxes, frames put
// onto a page joining their flows and stories among them.

#include "ui/document/UI_BookDoc.h"

#include "ui/document/UI_BookViewDocument.h"
#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/kit/UI_MainFramePreferences.h"

#include "Book/Articles/ArticleEntry.h"
#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Frames/PageFrame.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/GuideLine.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageFlowEntryInterface.h"
#include "Book/Items/PageItem.h"
#include "Book/Sections/Page.h"
#include "Book/Sections/PageBundle.h"
#include "Book/Tables/OrderedList.h"
#include "BookInterface/BookFactories.h"
#include "BookInterface/BookIteratorAdapters.h"
#include "BookInterface/BookSlistIterator.h"
#include "BookInterface/ItemCursorHolder.h"
#include "BookInterface/ItemInterfaceRef.h"
#include "tp/TipState.h"

#include <set>

namespace {

using ItemSet = std::set<const PageItemInterface*>;

// Every item of the list and, through groups, of their members.
void CollectItems(const ListPageItems* items, ItemSet& into) {
    // A null list counts as empty, so the recursion below can hand on whatever GetMemberList
    // returns without a check.
    if (items == nullptr) {
        return;
    }
    for (size_t i = 0; i < items->Count(); ++i) {
        PageItemInterface* item = items->ItemAt(i);
        if (item != nullptr) {
            // A group goes in beside its members: a group of two frames adds three entries.
            into.insert(item);
            CollectItems(item->GetMemberList(), into);
        }
    }
}

// The item is compared by address and not read. Null is never collected, so asking for a null item
// gives false.
bool ListHoldsItem(const ListPageItems* items, const PageItemInterface* item) {
    ItemSet all;
    CollectItems(items, all);
    return all.contains(item);
}

// The flows are searched, not the article names, so a story counts even when its article is called
// something else. The first article with such a flow wins.
ArticleFlowEntry* FindStory(PageBundleInterface& section, std::string_view name) {
    BookIteratorAdapterC articles(section);
    while (ArticleEntryInterface* article = articles.NextItem()) {
        if (ArticleFlowEntry* story = article->FindFlow(name)) {
            return story;
        }
    }
    return nullptr;
}

// A story of that name in an article of the same name, added to the section; null when the
// section refuses it.
ArticleFlowEntry* AddStory(PageBundleInterface& section, std::string_view name) {
    auto article = std::make_unique<ArticleEntry>(name);
    std::unique_ptr<ArticleFlowEntry> story = CreateArticleFlowEntry(name);
    // Taken before the moves below empty the unique_ptr. It is handed out only once the article
    // holds the story and the section holds the article.
    ArticleFlowEntry* made = story.get();
    // The order matters: the null test has to come before the move, and the article goes to the
    // section only with its story already inside.
    if (story == nullptr || !article->AddFlow(std::move(story)).IsOk() ||
        !section.AddArticle(std::move(article)).IsOk()) {
        return nullptr;
    }
    return made;
}

} // namespace

UI_ViewDocument& UI_BookDoc::ViewDocument() {
    return *viewDocument_;
}

// The searches further down share this mode. DeleteBox does not use it and looks through all
// groups in either mode.
int32_t UI_BookDoc::BoxFilterMode() const {
    return modes_.authoring ? UI_BoxFilterOpenGroups : UI_BoxFilterAllGroups;
}

// --- Boxes of a page ---

std::unique_ptr<UI_PageItemBox> UI_BookDoc::CreateBoxFor(PageItemInterface& item) {
    return boxMaker_->MakeBox(item);
}

// Null items return before the list is emptied, so the old boxes would stay; RebuildBoxes clears
// the list itself for that reason. Boxes are appended and so follow the item order, while newly
// placed ones go in at the head.
void UI_BookDoc::CreateBoxesForItems(UI_BoxList* list, const ListPageItems* items) {
    if (list == nullptr || items == nullptr) {
        return;
    }
    list->DeleteAll();
    ItemCursorHolder cursor(*items);
    while (PageItemInterface* item = cursor.GetItemInterface()) {
        std::unique_ptr<UI_PageItemBox> box = CreateBoxFor(*item);
        // The first item without a box ends the filling: if the third of five gets none, the list
        // keeps two boxes.
        if (box == nullptr) {
            break;
        }
        list->Append(std::move(box));
    }
}

void UI_BookDoc::RebuildBoxes(UI_BoxList* list, Page* page) {
    if (list == nullptr) {
        return;
    }
    // Emptied even for a null page, so that no box is left pointing at items of the page shown
    // before.
    list->DeleteAll();
    if (page != nullptr) {
        CreateBoxesForItems(list, page->GetItems());
    }
}

// --- Guides ---

void UI_BookDoc::RebuildGuides(UI_GuideList* guides, Page* page, UI_ViewMapping& mapping) {
    if (guides == nullptr) {
        return;
    }
    // Cleared ahead of the preference test, so switching snapping off also drops the guides made
    // earlier.
    guides->clear();
    const UI_EditingPreferences& prefs = UI_GetEditingPreferences();
    // Snapping decides first: without it neither of the two show preferences brings in a guide.
    if (!prefs.snapToGuides) {
        return;
    }
    // Starts true so that section guides still come in when document guides are switched off. Only
    // an AddGuides that stopped early keeps them out.
    bool added = true;
    if (prefs.showDocumentGuides && workspace_ != nullptr) {
        added = AddGuides(*guides, workspace_->GetGuides(), mapping);
    }
    if (prefs.showSectionGuides && added && page != nullptr) {
        if (auto* section = dynamic_cast<PageBundle*>(page->GetSection())) {
            (void)AddGuides(*guides, section->GetGuides(), mapping);
        }
    }
}

// Guides made before the failing one stay in the list; false only tells the caller not to go on
// with further models.
bool UI_BookDoc::AddGuides(UI_GuideList& guides, OrderedList& models, UI_ViewMapping& mapping) {
    BookSlistIterator walk(models);
    while (GuideLine* model = walk.Next()) {
        std::unique_ptr<UI_Guide> guide = CreateGuide(*model, mapping);
        if (guide == nullptr) {
            return false;
        }
        guides.push_back(std::move(guide));
    }
    return true;
}

std::unique_ptr<UI_Guide> UI_BookDoc::CreateGuide(GuideLine& model, UI_ViewMapping& mapping) {
    switch (model.GetKind()) {
    case GuideLine::Vertical:
        return std::make_unique<UI_VerticalGuide>(*viewDocument_, model, mapping);
    case GuideLine::Horizontal:
        return std::make_unique<UI_HorizontalGuide>(*viewDocument_, model, mapping);
    // Null for any other kind is what makes AddGuides stop.
    default:
        return nullptr;
    }
}

bool UI_BookDoc::RemoveGuide(const UI_Guide* guide, Page* page) {
    if (guide == nullptr) {
        return false;
    }
    // The guide does not say here which list its model is in, so the workspace is asked first and
    // the page's section only when that fails. The view's own guide object is left to the caller.
    if (workspace_ != nullptr && workspace_->RemoveGuide(guide->Model().GetObject()).IsOk()) {
        return true;
    }
    return page != nullptr && page->RemoveFromSectionList(guide->Model().GetObject()).IsOk();
}

// --- Selection ---

void UI_BookDoc::SelectItem(PageItemInterface* item, Page* page) {
    selection_.SelectItem(item);
    // The page is kept only together with an item, so clearing the selection cannot leave an old
    // page behind.
    selectedPage_ = item != nullptr ? page : nullptr;
    // Tips follow the selection only outside authoring. The tip item is switched before the tips
    // are checked.
    if (!modes_.authoring) {
        SetTipItem(item);
        if (tipManager_ != nullptr) {
            (void)CheckTips();
        }
    }
}

void UI_BookDoc::SelectBox(const UI_PageItemBox* box, Page* page) {
    PageItemInterface* item = box != nullptr ? &box->Item() : nullptr;
    if (item != nullptr && page == nullptr) {
        // The pages the views show hold it, most likely.
        for (int32_t n = currentPage_; n <= currentPage_ + 1 && page == nullptr; ++n) {
            // With page 4 current, pages 4 and 5 are tried. A null page from GetPage is fine, as
            // PageHoldsItem answers false for it.
            page = PageHoldsItem(GetPage(n), item) ? GetPage(n) : nullptr;
        }
        page = page != nullptr ? page : FindPageOfItem(item);
    }
    SelectItem(item, page);
}

// Page numbers run from 1 to pageCount_. Every page looked at has its whole item tree collected,
// which is why SelectBox tries the likely pages first.
Page* UI_BookDoc::FindPageOfItem(const PageItemInterface* item) const {
    for (int32_t n = 1; item != nullptr && n <= pageCount_; ++n) {
        if (Page* page = GetPage(n); PageHoldsItem(page, item)) {
            return page;
        }
    }
    return nullptr;
}

void UI_BookDoc::SetEditedBox(const UI_PageItemBox* box) {
    SetEditedItem(box != nullptr ? &box->Item() : nullptr);
}

bool UI_BookDoc::ClearSelection() {
    // False means there was nothing to clear, and in that case the views are not updated.
    if (GetSelectedItem() == nullptr && GetEditedItem() == nullptr &&
        selection_.SelectionList().IsEmpty()) {
        return false;
    }
    SelectItem(nullptr);
    SetEditedItem(nullptr);
    UpdateAllViews(nullptr, ui_hint::kDisplayFlags);
    return true;
}

void UI_BookDoc::SetTipItem(PageItemInterface* item) {
    // The item's box is what knows which word of the tip state its kind feeds; a box made for
    // the moment tells it.
    PageItemInterface* previous = tipItem_;
    // The old item is set to 0 before the new one is set to 1. With two items feeding the same
    // word, the other order would wipe out the new value.
    if (previous != nullptr) {
        if (const std::unique_ptr<UI_PageItemBox> box = CreateBoxFor(*previous)) {
            box->SetTipState(GetTipState(), 0);
        }
        tipItem_ = nullptr;
    }
    // Passing the current tip item again switches it off: it was just set to 0 and forgotten
    // above, and is not set again here.
    if (item != nullptr && item != previous) {
        if (const std::unique_ptr<UI_PageItemBox> box = CreateBoxFor(*item)) {
            box->SetTipState(GetTipState(), 1);
        }
        tipItem_ = item;
    }
}

void UI_BookDoc::ToggleInSelection(const UI_PageItemBox* box) {
    selection_.ToggleInSelection(box, *boxMaker_);
}

// Members inside groups count as held by the page.
bool UI_BookDoc::PageHoldsItem(const Page* page, const PageItemInterface* item) const {
    return page != nullptr && item != nullptr && ListHoldsItem(page->GetItems(), item);
}

bool UI_BookDoc::SelectedItemMayBeEdited() const {
    const PageItemInterface* selected = GetSelectedItem();
    if (selected == nullptr) {
        return false;
    }
    // Authors may edit whatever is selected, others only items marked as modifiable. Several menu
    // commands are enabled by this answer.
    return modes_.authoring || selected->IsUserModifiable();
}

// --- Searches ---

UI_PageItemBox* UI_BookDoc::GetSelectedBox(const UI_BoxList* list) const {
    return list != nullptr ? UI_FindBoxOfItem(*list, GetSelectedItem(), BoxFilterMode()) : nullptr;
}

// Null covers both cases: no box found for the selection, and a box that is not a frame's.
UI_FrameBox* UI_BookDoc::GetSelectedFrameBox(const UI_BoxList* list) const {
    return dynamic_cast<UI_FrameBox*>(GetSelectedBox(list));
}

UI_PageItemBox* UI_BookDoc::FindEditedBox(const UI_BoxList* list) const {
    return list != nullptr ? UI_FindBoxOfItem(*list, GetEditedItem(), BoxFilterMode()) : nullptr;
}

UI_PageItemBox* UI_BookDoc::NextBoxAfterSelected(const UI_BoxList* list) const {
    return list != nullptr ? UI_NextBoxAfter(*list, GetSelectedItem(), BoxFilterMode()) : nullptr;
}

UI_PageItemBox* UI_BookDoc::FindBoxAt(const UI_BoxList* list, const RealPoint& point) const {
    return list != nullptr ? UI_FindBoxAt(*list, point, BoxFilterMode()) : nullptr;
}

UI_PageItemBox* UI_BookDoc::FindBoxByGuid(const UI_BoxList* list, const UT_Guid& guid) const {
    return list != nullptr ? UI_FindBoxByGuid(*list, guid, BoxFilterMode()) : nullptr;
}

// --- Changing the page through boxes ---

bool UI_BookDoc::InsertBoxItem(PageFrame* frame, UI_BoxList* list,
                               std::unique_ptr<UI_PageItemBox>& box) {
    // The frame has to accept the item before the box gives it up. On refusal the caller's box is
    // untouched and still has its item.
    if (frame == nullptr || box == nullptr || !frame->AddItem(box->Item()).IsOk()) {
        return false;
    }
    box->ReleaseItem();
    // Without a list the box stays with the caller, though the frame now holds its item.
    if (list != nullptr) {
        list->InsertAtHead(std::move(box));
    }
    SetModifiedFlag();
    return true;
}

UI_PageItemBox* UI_BookDoc::NewFrameBox(PageFrame* frame, UI_BoxList* list, bool image) {
    if (frame == nullptr || list == nullptr) {
        return nullptr;
    }
    std::unique_ptr<PageItemInterface> item =
        image ? CreateImageFrameItem() : CreateTextFrameItem();
    // Until the frame accepts it, the item belongs to the unique_ptr, so a refusal frees it on
    // return.
    if (!frame->AddItem(*item).IsOk()) {
        return nullptr;
    }
    PageItemInterface& placed = *item.release(); // the frame holds it now
    std::unique_ptr<UI_PageItemBox> box = CreateBoxFor(placed);
    // Kept because the move into the list empties the unique_ptr; the list owns the box that is
    // returned.
    UI_PageItemBox* made = box.get();
    if (auto* text = dynamic_cast<UI_TextFrameBox*>(made); text != nullptr && !modes_.authoring) {
        text->ApplyDefaultStyles();
    }
    if (auto* picture = dynamic_cast<UI_ImageFrameBox*>(made)) {
        picture->GiveNewFramePlacement();
    }
    list->InsertAtHead(std::move(box));
    SetModifiedFlag();
    return made;
}

UT_TypedError UI_BookDoc::RemoveFromFrame(PageFrame& frame, PageItemInterface& item) {
    // Taking an item out can take more with it: its members, and a group it leaves nearly
    // empty. Whatever is gone afterwards is forgotten, compared by address only.
    ItemSet before;
    // If a group of A and B dissolves when A is removed, the group and A are missing from the
    // second set and are forgotten, while B stays. A refused removal that changes nothing forgets
    // nothing.
    CollectItems(&frame.GetItems(), before);
    const UT_TypedError status = frame.RemoveItem(item);
    ItemSet after;
    CollectItems(&frame.GetItems(), after);
    for (const PageItemInterface* gone : before) {
        if (after.contains(gone)) {
            continue;
        }
        selection_.ForgetItem(*gone);
        if (tipItem_ == gone) {
            // The item is gone, so no box can be made for it: its tip context goes with it.
            tipItem_ = nullptr;
            GetTipState().Clear();
        }
        // The page is dropped only when forgetting has emptied the selection; a selected item that
        // survives keeps it.
        if (GetSelectedItem() == nullptr) {
            selectedPage_ = nullptr;
        }
    }
    return status;
}

void UI_BookDoc::DeleteBox(PageFrame* frame, UI_BoxList* list, const UI_PageItemBox* box) {
    if (box == nullptr || list == nullptr) {
        return;
    }
    PageItemInterface* item = &box->Item();
    // A box that is not in this list is ignored, before any view is told of a deletion.
    if (UI_FindBoxOfItem(*list, item, UI_BoxFilterAllGroups) != box) {
        return;
    }
    // An edit in place on the item ends while the item stands; ending it may make the view's
    // boxes anew, so the box is found again.
    UpdateAllViews(nullptr, ui_hint::kItemToBeDeleted, item);
    box = UI_FindBoxOfItem(*list, item, UI_BoxFilterAllGroups);
    if (box == nullptr) {
        return;
    }
    // `box` may be the very box taken out: nothing of it is used after this.
    std::unique_ptr<UI_PageItemBox> taken = list->Remove(*box, UI_BoxFilterAllGroups);
    if (taken == nullptr) {
        return;
    }
    // Without a frame only the box is removed.
    if (frame != nullptr) {
        (void)RemoveFromFrame(*frame, *item);
    }
    taken.reset();
    SetModifiedFlag();
    UpdateAllViews(nullptr, ui_hint::kItemDeleted, item);
}

bool UI_BookDoc::DeleteItem(PageItemInterface& item) {
    // Works from the item's owner and needs no box. An item whose owner is not a page frame is
    // refused before any view is told.
    auto* frame = dynamic_cast<PageFrame*>(item.GetOwner());
    if (frame == nullptr) {
        return false;
    }
    UpdateAllViews(nullptr, ui_hint::kItemToBeDeleted, &item);
    // On refusal the book is not marked changed, and false lets DeleteSelectedItem keep the undo
    // history.
    if (!RemoveFromFrame(*frame, item).IsOk()) {
        return false;
    }
    SetModifiedFlag();
    UpdateAllViews(nullptr, ui_hint::kItemDeleted, &item);
    return true;
}

PageFlowEntryInterface* UI_BookDoc::PlaceItemOnPage(PageItemInterface& item,
                                                    std::string_view flowName,
                                                    std::string_view storyName) {
    Page* page = FindPageOfItem(&item);
    PageBundleInterface* section = page != nullptr ? page->GetSection() : nullptr;
    auto* frame = dynamic_cast<PageFrame*>(item.GetOwner());
    const ItemInterfaceRef framed(&item);
    PageItem* pageItem = item.GetPageItem();
    // Everything needed is checked here, before the page is changed.
    if (flowName.empty() || section == nullptr || frame == nullptr || !framed ||
        pageItem == nullptr) {
        return nullptr;
    }
    PageFlowEntryInterface* flow = ViewDocument().GetPageFlow(*frame, flowName);
    // An item already in this flow is not added again, so calling twice with the same name does
    // not enter it twice.
    if (flow == nullptr ||
        (framed->GetPageFlow() != flow && !flow->AddItem(*pageItem, -1).IsOk())) {
        return nullptr;
    }
    if (storyName.empty()) {
        return flow;
    }
    // An existing story is reused, so frames placed under one story name in a section share it.
    ArticleFlowEntry* story = FindStory(*section, storyName);
    if (story == nullptr) {
        story = AddStory(*section, storyName);
    }
    // Null here does not mean nothing happened: the item has already joined the page flow.
    if (story == nullptr) {
        return nullptr;
    }
    // A page flow runs one story: one another story already runs through keeps it.
    if (flow->GetArticleFlow() == nullptr) {
        // The page ties its flow to the story first; only after that succeeds does the story adopt
        // page flows.
        if (!page->AddToArticleFlow(*story, flowName).IsOk()) {
            return nullptr;
        }
        story->AdoptPageFlows();
        SetModifiedFlag();
    }
    return flow;
}
