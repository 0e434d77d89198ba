/*
 * Swaps a story's text with the one saved before a change. The command keeps a page number and the
 * story's names instead of pointers to either, and looks the story up again when it runs. An Undo
 * that finds the story also makes a command of the same kind holding the text just removed, so
 * undoing and redoing are one operation in two directions.
 */
#include "ui/UI_TextUndoCommand.h"

#include "ui/UI_BookDoc.h"
#include "ui/UI_PageItemFinders.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Text/Text.h"

namespace {

// The number of the first page of the document that holds the item; 0 for none.
int32_t PageNumberOf(const UI_BookDoc& document, const PageItemInterface& item) {
    // Pages count from 1, which leaves 0 free to mean none; Undo does nothing for it.
    for (int32_t n = 1; n <= document.GetPageCount(); ++n) {
        if (document.PageHoldsItem(document.GetPage(n), &item)) {
            return n;
        }
    }
    return 0;
}

ArticleFlowNames NamesOf(const UI_BookDoc& document, const ArticleFlowEntryInterface& content) {
    ArticleFlowNames names;
    const auto* flow = dynamic_cast<const ArticleFlowEntry*>(&content);
    if (document.GetWorkspace() != nullptr && flow != nullptr) {
        (void)FindArticleFlowLocation(*document.GetWorkspace(), *flow, names);
    }
    return names;
}

// Null stays null, which Undo reads as a story that had no text.
std::unique_ptr<Text> CopyOf(const Text* text) {
    return text != nullptr ? std::make_unique<Text>(*text) : nullptr;
}

} // namespace

UI_TextUndoCommand::UI_TextUndoCommand(UI_BookDoc& document, const PageItemInterface& item,
                                       const ArticleFlowEntryInterface& content,
                                       const Text* previous, std::string_view name)
    : UI_TextUndoCommand(document, PageNumberOf(document, item), content, previous, name) {}

// A first command gets group 0; a reversal takes over the group of the command it reverses.
UI_TextUndoCommand::UI_TextUndoCommand(UI_BookDoc& document, int32_t page,
                                       const ArticleFlowEntryInterface& content,
                                       const Text* previous, std::string_view name)
    : UI_TextUndoCommand(document, page, NamesOf(document, content), CopyOf(previous), name, 0) {}

UI_TextUndoCommand::UI_TextUndoCommand(UI_BookDoc& document, int32_t page, ArticleFlowNames names,
                                       std::unique_ptr<Text> saved, std::string_view name,
                                       uint16_t groupId)
    : UT_UndoCommand(name, groupId), document_(document), page_(page), names_(std::move(names)),
      saved_(std::move(saved)) {}

UI_TextUndoCommand::~UI_TextUndoCommand() = default;

void UI_TextUndoCommand::Undo() {
    BookWorkspace* book = document_.GetWorkspace();
    ArticleFlowDirectory::Section* section = nullptr;
    ArticleFlowDirectory::Article* article = nullptr;
    ArticleFlowEntry* flow = nullptr;
    // These checks come before the first change, so a story that is not found leaves the text and
    // the modified flag alone and makes no reversal.
    if (page_ == 0 || book == nullptr ||
        !FindArticleFlowByNames(*book, names_, section, article, flow)) {
        return;
    }
    // The text the story shows now goes into the reversal; the saved one (none: the story had
    // no text) takes its place.
    new UI_TextUndoCommand(document_, page_, names_, flow->DetachText(), GetName(), GetGroupId());
    // The move empties saved_, so a command can put its text back once; the way back is the
    // reversal's.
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
