#pragma once

#include "Utility/UT_UndoCommand.h"

#include <cstdint>
#include <string_view>

class UI_BookDoc;

// The undo of moving a page: the page at its new position goes back to its first one, becomes
// the current page, and the reverse move is recorded.
class UI_MovePageUndoCommand final : public UT_UndoCommand {
public:
    UI_MovePageUndoCommand(UI_BookDoc& doc, int32_t first, int32_t moved, std::string_view name,
                           uint16_t groupId = 0);

    void Undo() override;

private:
    UI_BookDoc& doc_;
    int32_t first_;
    int32_t moved_;
};
