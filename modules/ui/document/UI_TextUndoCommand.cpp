/*
 * Swaps a story's current text with a saved one, each undo leaving a new command that can swap
 * them back. If text A was changed to B, the command holds A; Undo moves B into the reversal and
 * gives A to the story. The public constructors all end in the last one, which stores the page,
 * the names and the text it is given.
 */
#include "ui/document/UI_TextUndoCommand.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemFinders.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Text/Text.h"

namespace {

std::unique_ptr<Text> CopyOf(const Text* text) {
    return text != nullptr ? std::make_unique<Text>(*text) : nullptr;
}

} // namespace

UI_TextUndoCommand::UI_TextUndoCommand(UI_BookDoc& document, const PageItemInterface& item,
                                       const ArticleFlowEntryInterface& content,
                                       const Text* previous, std::string_view name)
    : UI_TextUndoCommand(document, PageNumberOfItem(document, item), content, previous, name) {}

UI_TextUndoCommand::UI_TextUndoCommand(UI_BookDoc& document, int32_t page,
                                       const ArticleFlowEntryInterface& content,
                                       const Text* previous, std::string_view name)
    : UI_TextUndoCommand(document, page, StoryNames(document, content), CopyOf(previous), name, 0) {
}

UI_TextUndoCommand::UI_TextUndoCommand(UI_BookDoc& document, int32_t page, ArticleFlowNames names,
                                       std::unique_ptr<Text> saved, std::string_view name,
                                       uint16_t groupId)
    : UT_UndoCommand(name, groupId), document_(document), page_(page), names_(std::move(names)),
      saved_(std::move(saved)) {}

UI_TextUndoCommand::~UI_TextUndoCommand() = default;

void UI_TextUndoCommand::Undo() {
    // Page 0 or names that no longer lead to a story end the undo before anything is changed or
    // recorded.
    ArticleFlowEntry* flow = page_ != 0 ? StoryByNames(document_, names_) : nullptr;
    if (flow == nullptr) {
        return;
    }
    // The text the story shows now goes into the reversal; the saved one (none: the story had
    // no text) takes its place.
    new UI_TextUndoCommand(document_, page_, names_, flow->DetachText(), GetName(), GetGroupId());
    // The detach above has to come first, or it would take the restored text. Moving saved_ out
    // leaves this command empty, so it can restore its text only once.
    if (saved_ != nullptr) {
        (void)flow->SetText(std::move(saved_));
    }
    // The book changed: closing it must still ask to save.
    document_.SetModifiedFlag();
    if (page_ != document_.GetCurrentPage()) {
        document_.SetCurrentPage(page_);
    }
    (void)FindItemOnPage(document_, *flow, page_);
}
