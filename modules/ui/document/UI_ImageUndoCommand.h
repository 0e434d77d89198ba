#pragma once

#include "Book/Sets/ArticleFlowLocation.h"
#include "Utility/UT_UndoCommand.h"

#include <cstdint>
#include <memory>
#include <string_view>

class ArticleFlowEntryInterface;
class Image;
class PageItemInterface;
class UI_BookDoc;

// The undo of a change of a story's image (a drop, a paste, an import, an image edit, an image
// dragged away): the image the story showed before, and where the story stands in the book by
// its section, article and flow names, so that the command still finds it after the book's
// objects were read again. Undoing gives the story its image back, goes to the page the frame
// was on and lays the frame out again, recording the image it replaced for redo.
class UI_ImageUndoCommand : public UT_UndoCommand {
public:
    // A frame's change: the page is the one holding the frame's item (0 when none does, and
    // the command then does nothing). `previous` is copied; null: the story had no image.
    UI_ImageUndoCommand(UI_BookDoc& doc, const PageItemInterface& item,
                        const ArticleFlowEntryInterface& content, const Image* previous,
                        std::string_view name);
    // A change made elsewhere (a browser) while that page was current.
    UI_ImageUndoCommand(UI_BookDoc& doc, int32_t page, const ArticleFlowEntryInterface& content,
                        const Image* previous, std::string_view name);
    // Every field given: the inverse that an undo records.
    UI_ImageUndoCommand(UI_BookDoc& doc, int32_t page, ArticleFlowNames names,
                        std::unique_ptr<Image> saved, std::string_view name, uint16_t groupId);
    ~UI_ImageUndoCommand() override;

    void Undo() override;
    bool RefersTo(const void* object) const override { return object == &doc_; }

    int32_t Page() const { return page_; }
    const ArticleFlowNames& Names() const { return names_; }
    const Image* Saved() const { return saved_.get(); }

private:
    UI_BookDoc& doc_;
    int32_t page_;
    ArticleFlowNames names_;
    std::unique_ptr<Image> saved_;
};
