/*
 * Makes a pasted box undoable in both directions with one command type whose state picks the
 * direction. With no kept copy, Undo takes the box off its page; with one, it places a copy of the
 * kept box again. Either way a step that succeeds creates the opposite command under the same name
 * and group, while a view or box that can't be found ends the step with nothing recorded.
 */
#include "ui/views/UI_PasteBoxUndoCommand.h"

#include "ui/document/UI_PageItemBox.h"
#include "ui/views/UI_BoxGeometryUndoCommand.h"
#include "ui/views/UI_PageView.h"

#include <utility>

UI_PasteBoxUndoCommand::UI_PasteBoxUndoCommand(std::string_view name, uint16_t groupId,
                                               int32_t page, int32_t viewNumber,
                                               const UT_Guid& placed,
                                               std::unique_ptr<UI_PageItemBox> kept)
    : UT_UndoCommand(name, groupId), page_(page), viewNumber_(viewNumber), placed_(placed),
      kept_(std::move(kept)) {}

UI_PasteBoxUndoCommand::~UI_PasteBoxUndoCommand() = default;

void UI_PasteBoxUndoCommand::Record(std::string_view name, UI_PageView& view, UI_PageItemBox& box) {
    new UI_PasteBoxUndoCommand(name, 0, view.PageNumber(), view.GetViewNumber(), box.GetItemGuid(),
                               nullptr);
}

void UI_PasteBoxUndoCommand::Undo() {
    UI_BoxGeometryUndoCommand::TurnTo(page_);
    if (kept_ == nullptr) {
        TakeOff();
    } else {
        PutBack();
    }
}

void UI_PasteBoxUndoCommand::TakeOff() {
    UI_PageView* view = UI_PageView::FindViewOfItem(placed_);
    UI_PageItemBox* box = view != nullptr ? view->FindBoxByGuid(placed_) : nullptr;
    if (box == nullptr) {
        return;
    }
    // The copy keeps the names of the frame's flow and story, so the redo joins them again.
    (void)box->RememberFlow();
    std::unique_ptr<UI_PageItemBox> copy = box->Duplicate();
    if (copy == nullptr) {
        return;
    }
    // The copy must exist before the box goes: without one the step has already ended and the box
    // stays. No guid is passed, since a command with a kept box works from page and view number.
    new UI_PasteBoxUndoCommand(GetName(), GetGroupId(), page_, view->GetViewNumber(), UT_Guid(),
                               std::move(copy));
    view->TakeOffBox(*box);
}

void UI_PasteBoxUndoCommand::PutBack() {
    UI_PageView* view = UI_PageView::FindViewShowing(page_, viewNumber_);
    UI_PageItemBox* placed = view != nullptr ? view->PlaceCopyOf(*kept_) : nullptr;
    if (placed == nullptr) {
        return;
    }
    new UI_PasteBoxUndoCommand(GetName(), GetGroupId(), page_, viewNumber_, placed->GetItemGuid(),
                               nullptr);
}
