#pragma once

#include "Book/Sets/ArticleFlowLocation.h"
#include "Utility/UT_UndoCommand.h"

#include <cstdint>
#include <memory>
#include <string_view>

class ArticleFlowEntryInterface;
class PageItemInterface;
class Text;
class UI_BookDoc;

// The undo of a change of a story's text. It keeps a copy of the text the story had and finds
// the story again by its section, article and flow names rather than by pointer, so that it
// still works after the views and boxes were made again. Undone, it puts the text back, goes
// to the page the change was made on and has the frame there laid out again; its own undo
// (the redo) is recorded as it goes.
class UI_TextUndoCommand final : public UT_UndoCommand {
public:
    // A frame's change: the page is the first that holds the item (0 for none: the command
    // then does nothing). `previous` is copied; null for a story that had no text.
    UI_TextUndoCommand(UI_BookDoc& document, const PageItemInterface& item,
                       const ArticleFlowEntryInterface& content, const Text* previous,
                       std::string_view name);
    // A browser's change, on the page it names.
    UI_TextUndoCommand(UI_BookDoc& document, int32_t page, const ArticleFlowEntryInterface& content,
                       const Text* previous, std::string_view name);
    // Every field given: the reversal an undo records.
    UI_TextUndoCommand(UI_BookDoc& document, int32_t page, ArticleFlowNames names,
                       std::unique_ptr<Text> saved, std::string_view name, uint16_t groupId);
    ~UI_TextUndoCommand() override;

    void Undo() override;
    // The command holds on to its document alone.
    bool RefersTo(const void* object) const override { return object == &document_; }

    int32_t Page() const { return page_; }
    const ArticleFlowNames& Names() const { return names_; }
    const Text* Saved() const { return saved_.get(); }

private:
    UI_BookDoc& document_;
    int32_t page_;
    ArticleFlowNames names_;
    std::unique_ptr<Text> saved_;
};
