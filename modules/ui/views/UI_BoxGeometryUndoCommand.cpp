/*
 * Swaps a box's geometry with a recorded one, so that undo and redo are the same operation. A
 * command keeps the item's guid instead of a box pointer and looks the box up again when it runs.
 * The page hooks are shared by all commands and set once through SetPages.
 */
#include "ui/views/UI_BoxGeometryUndoCommand.h"

#include "ui/document/UI_PageItemBox.h"
#include "ui/kit/UI_ViewMapping.h"
#include "ui/views/UI_PageView.h"

#include <utility>

namespace {

std::function<int32_t()> currentPage;
UI_BoxGeometryUndoCommand::PageSetter setPage;

} // namespace

UI_BoxGeometryUndoCommand::UI_BoxGeometryUndoCommand(std::string_view name, uint16_t groupId,
                                                     UI_PageView& view, UI_PageItemBox& box,
                                                     int32_t page)
    : UT_UndoCommand(name, groupId), page_(page), guid_(box.GetItemGuid()),
      rect_(view.GetViewMapping().DocToViewRect(box.ReadBounds())) {}

void UI_BoxGeometryUndoCommand::SetPages(std::function<int32_t()> current, PageSetter setter) {
    currentPage = std::move(current);
    setPage = std::move(setter);
}

void UI_BoxGeometryUndoCommand::TurnTo(int32_t page) {
    // Until both hooks are installed this does nothing.
    if (currentPage && setPage && currentPage() != page) {
        setPage(page);
    }
}

void UI_BoxGeometryUndoCommand::Undo() {
    TurnTo(page_);
    // The view that shows the item, whichever view has the focus now.
    UI_PageView* view = UI_PageView::FindViewOfItem(guid_);
    // No redo is recorded in this case, though the page may already have turned.
    if (view == nullptr) {
        return;
    }
    UI_PageItemBox* box = view->FindBoxByGuid(guid_);
    // The present geometry becomes the redo; the stacks own the command.
    new UI_BoxGeometryUndoCommand(GetName(), GetGroupId(), *view, *box, page_);
    // The constructor above reads the box's bounds, so the redo must exist before they change.
    box->UpdateViews();
    (void)box->SetBoundsFromView(rect_, view->GetViewMapping());
    box->Refresh();
    view->SelectBox(box, true);
}
