#pragma once

#include "Utility/UT_Guid.h"
#include "Utility/UT_IntRect.h"
#include "Utility/UT_UndoCommand.h"

#include <cstdint>
#include <functional>
#include <string_view>

class UI_PageView;
class UI_PageItemBox;

// The undo of a move or resize: the box's view rectangle (logical units) and the page it was
// on when the change began. Undoing puts the rectangle back, recording the present one as the
// redo, in whichever page view shows the box's item.
class UI_BoxGeometryUndoCommand : public UT_UndoCommand {
public:
    // Makes `page` the current page (the recorded page of an undo that is not current).
    using PageSetter = std::function<void(int32_t page)>;

    UI_BoxGeometryUndoCommand(std::string_view name, uint16_t groupId, UI_PageView& view,
                              UI_PageItemBox& box, int32_t page);

    void Undo() override;

    const UT_Guid& ItemGuid() const { return guid_; }
    const UT_IntRect& ViewRect() const { return rect_; }
    int32_t Page() const { return page_; }

    // Installed by the main window: the current page and how to change it.
    static void SetPages(std::function<int32_t()> current, PageSetter setter);
    // Makes `page` current when it is not, through what SetPages installed (every undo of a
    // change on a page turns back to it this way).
    static void TurnTo(int32_t page);

private:
    int32_t page_;
    UT_Guid guid_;
    UT_IntRect rect_;
};
