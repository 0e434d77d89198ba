/*
 * Captures the item, story and book style tables around the selection and, on undo, merges the
 * copies back into the live tables. The item, story and page are kept by guid, names and number
 * rather than by pointer, so Undo looks them up anew and gives up before changing any style when
 * one is not found. It then records the present tables as a new command, restores, lays the page
 * out again if something changed, and selects the item's box.
 */
#include "ui/styles/UI_StyleUndoCommand.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/views/UI_PageView.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/PageItemInterface.h"
#include "BookInterface/ItemInterfaceRef.h"
#include "Style/Style.h"
#include "Style/StyleTable.h"

namespace {

// Null in, null out: Restore does nothing for a table whose copy is null.
std::unique_ptr<StyleTable> CopyOf(const StyleTable* table) {
    return table != nullptr ? std::make_unique<StyleTable>(*table) : nullptr;
}

StyleTable* FlowTableOf(ArticleFlowEntryInterface* flow) {
    return flow != nullptr ? flow->GetStyleTable().Get() : nullptr;
}

// Every saved style replaces the current one of its name (or comes back when it was deleted);
// styles the saved copy does not name stay. False when the table was already as saved.
bool Restore(StyleTable* current, const StyleTable* saved) {
    if (current == nullptr || saved == nullptr || current->IsEqual(*saved)) {
        return false;
    }
    for (StyleTableIterator styles(*saved); const Style* style = styles.Current(); styles.Next()) {
        (void)current->Styles().Remove(style->GetName());
    }
    for (StyleTableIterator styles(*saved); const Style* style = styles.Current(); styles.Next()) {
        (void)current->Styles().Insert(std::make_unique<Style>(*style));
    }
    current->Invalidate();
    return true;
}

} // namespace

UI_StyleUndoCommand::UI_StyleUndoCommand(std::string_view name, UI_BookDoc& document)
    : UT_UndoCommand(name, 0), document_(document), page_(document.GetCurrentPage()) {
    PageItemInterface* item = document.GetSelectedItem();
    BookWorkspace* book = document.GetWorkspace();
    ArticleFlowEntryInterface* flow = nullptr;
    if (item != nullptr) {
        guid_ = item->GetGuid();
        itemStyle_ = item->GetName();
        itemTable_ = CopyOf(item->GetStyleTableRef().Get());
        const ItemInterfaceRef frame(item);
        flow = frame ? frame->GetArticleFlow() : nullptr;
    }
    const auto* entry = dynamic_cast<const ArticleFlowEntry*>(flow);
    // The story's table is copied only when the story can be named within the book, since Undo
    // finds its way back by those names.
    if (book != nullptr && entry != nullptr && FindArticleFlowLocation(*book, *entry, flow_)) {
        flowTable_ = CopyOf(FlowTableOf(flow));
    }
    bookTable_ = CopyOf(book != nullptr ? book->GetStyleTable() : nullptr);
}

UI_StyleUndoCommand::UI_StyleUndoCommand(std::string_view name, uint16_t groupId,
                                         UI_BookDoc& document, const UT_Guid& guid,
                                         std::string_view itemStyle, int32_t page,
                                         const ArticleFlowNames& flow, const StyleTable* itemTable,
                                         const StyleTable* flowTable, const StyleTable* bookTable)
    : UT_UndoCommand(name, groupId), document_(document), guid_(guid), itemStyle_(itemStyle),
      page_(page), flow_(flow), itemTable_(CopyOf(itemTable)), flowTable_(CopyOf(flowTable)),
      bookTable_(CopyOf(bookTable)) {}

// Defined here, where StyleTable is a complete type, as the unique_ptr members need to delete it.
UI_StyleUndoCommand::~UI_StyleUndoCommand() = default;

void UI_StyleUndoCommand::Undo() {
    BookWorkspace* book = document_.GetWorkspace();
    if (book == nullptr) {
        return;
    }
    ArticleFlowEntry* flow = nullptr;
    // The story is looked up before the page is switched, so one that is no longer found ends the
    // undo with nothing changed and no redo recorded.
    if (!flow_.flow.empty()) {
        ArticleFlowDirectory::Section* section = nullptr;
        ArticleFlowDirectory::Article* article = nullptr;
        if (!FindArticleFlowByNames(*book, flow_, section, article, flow)) {
            return;
        }
    }
    if (document_.GetCurrentPage() != page_) {
        document_.SetCurrentPage(page_);
    }
    UI_PageView* view = UI_PageView::FindViewOfItem(guid_);
    UI_PageItemBox* box = view != nullptr ? view->FindBoxByGuid(guid_) : nullptr;
    if (box == nullptr) {
        return;
    }
    StyleTable* itemTable = box->Item().GetStyleTableRef().Get();
    StyleTable* flowTable = FlowTableOf(flow);
    StyleTable* bookTable = book->GetStyleTable();
    // The tables as they are now become the redo; the stacks own it.
    PageItemInterface& item = box->Item();
    // Made before SetName and Restore run; any later and it would save the restored state instead
    // of the present one.
    new UI_StyleUndoCommand(GetName(), GetGroupId(), document_, guid_, item.GetName(), page_, flow_,
                            itemTable, flowTable, bookTable);
    const bool renamed = item.GetName() != itemStyle_;
    if (renamed) {
        item.SetName(itemStyle_);
    }
    // Restore stands on the left because || would skip it when `renamed` is true. The three
    // results are kept apart for the same reason: each table has to be restored even when an
    // earlier one has changed.
    const bool itemRestored = Restore(itemTable, itemTable_.get()) || renamed;
    const bool flowRestored = Restore(flowTable, flowTable_.get());
    const bool bookRestored = Restore(bookTable, bookTable_.get());
    // Styles put back can change how text breaks: the page's stories are laid out again.
    if (itemRestored || flowRestored || bookRestored) {
        document_.ApplyStyleTableToPage();
    }
    document_.SetModifiedFlag();
    // Laying the page out again may have made the views' boxes anew.
    view = UI_PageView::FindViewOfItem(guid_);
    box = view != nullptr ? view->FindBoxByGuid(guid_) : nullptr;
    // The tables are restored by now, so without a box only the selection and the redraw are left
    // out. `item` belongs to the box found earlier and must not be used from here on.
    if (box == nullptr) {
        return;
    }
    view->SelectBox(box, true);
    box->UpdateViews();
}
