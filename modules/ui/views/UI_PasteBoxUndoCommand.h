#pragma once

#include "Utility/UT_Guid.h"
#include "Utility/UT_UndoCommand.h"

#include <cstdint>
#include <memory>
#include <string_view>

class UI_PageItemBox;
class UI_PageView;

// The undo of a box pasted onto a page. Undoing takes the box off again and keeps a copy of
// it (its frame's story names with it); that copy is the redo, which places a fresh copy on
// the same page in the same view, and so on back and forth. Both find their page view anew
// each time: the views' boxes are remade whenever the page is laid out.
class UI_PasteBoxUndoCommand : public UT_UndoCommand {
public:
    // Records the paste of `box`, just placed in `view`; the stacks own the command.
    static void Record(std::string_view name, UI_PageView& view, UI_PageItemBox& box);
    ~UI_PasteBoxUndoCommand() override;

    void Undo() override;

private:
    UI_PasteBoxUndoCommand(std::string_view name, uint16_t groupId, int32_t page,
                           int32_t viewNumber, const UT_Guid& placed,
                           std::unique_ptr<UI_PageItemBox> kept);
    void TakeOff();
    void PutBack();

    int32_t page_;
    int32_t viewNumber_;
    UT_Guid placed_;
    // The box taken off, waiting for the redo; null while the box is on the page.
    std::unique_ptr<UI_PageItemBox> kept_;
};
