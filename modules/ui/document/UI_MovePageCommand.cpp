#include "ui/document/UI_MovePageCommand.h"

#include "ui/document/UI_BookDoc.h"

UI_MovePageUndoCommand::UI_MovePageUndoCommand(UI_BookDoc& doc, int32_t first, int32_t moved,
                                               std::string_view name, uint16_t groupId)
    : UT_UndoCommand(name, groupId), doc_(doc), first_(first), moved_(moved) {}

void UI_MovePageUndoCommand::Undo() {
    // A page moved down lands before the page it is moved to, so it goes back before the page
    // after its first position.
    const int32_t result = doc_.MovePage(moved_, moved_ < first_ ? first_ + 1 : first_);
    doc_.SetCurrentPage(result);
    new UI_MovePageUndoCommand(doc_, moved_, first_, GetName(), GetGroupId());
}
