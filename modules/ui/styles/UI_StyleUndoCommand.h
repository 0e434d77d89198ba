#pragma once

#include "Book/Sets/ArticleFlowLocation.h"
#include "Utility/UT_Guid.h"
#include "Utility/UT_UndoCommand.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class StyleTable;
class UI_BookDoc;

// The undo of a change to the style tables around the selected item: copies of the item's own
// table, the table of the story it shows and the book's table, with where to find them again
// (the item's identity, the story by its section, article and flow names, the current page).
//
// Undoing puts back every style the copies hold, under its name, and keeps styles added to the
// tables since: a style table window that made a style after the change does not lose it. The
// item goes back to the style it used (a sheet's first change gives it a new item style). The
// tables as they are then become the redo.
class UI_StyleUndoCommand : public UT_UndoCommand {
public:
    // Captures the tables as they are now; the stacks own the command from then on.
    UI_StyleUndoCommand(std::string_view name, UI_BookDoc& document);
    ~UI_StyleUndoCommand() override;

    void Undo() override;

    const UT_Guid& ItemGuid() const { return guid_; }
    // The name of the style the item used.
    const std::string& ItemStyleName() const { return itemStyle_; }
    int32_t Page() const { return page_; }
    const ArticleFlowNames& FlowNames() const { return flow_; }
    // The copies; null for a table that did not exist.
    const StyleTable* ItemTable() const { return itemTable_.get(); }
    const StyleTable* FlowTable() const { return flowTable_.get(); }
    const StyleTable* BookTable() const { return bookTable_.get(); }

private:
    // The inverse of an undo: the given tables, with the undone command's place and name.
    UI_StyleUndoCommand(std::string_view name, uint16_t groupId, UI_BookDoc& document,
                        const UT_Guid& guid, std::string_view itemStyle, int32_t page,
                        const ArticleFlowNames& flow, const StyleTable* itemTable,
                        const StyleTable* flowTable, const StyleTable* bookTable);

    UI_BookDoc& document_;
    UT_Guid guid_;
    std::string itemStyle_;
    int32_t page_ = 0;
    // Empty names: no story was current, and undoing does without its table.
    ArticleFlowNames flow_;
    std::unique_ptr<StyleTable> itemTable_;
    std::unique_ptr<StyleTable> flowTable_;
    std::unique_ptr<StyleTable> bookTable_;
};
