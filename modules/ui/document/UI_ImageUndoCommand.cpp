/*
 * Gives a story back the image it had before a change and records the opposite change as it does
 * so. The shorter constructors delegate down a chain: a frame's item becomes a page number, then
 * the story becomes its names and the image a private copy, and the last constructor stores them.
 * Undo looks the story up again by those names, so no pointer to it is held between the change and
 * the undo.
 */
#include "ui/document/UI_ImageUndoCommand.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemFinders.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Graphic/Image.h"

namespace {

std::unique_ptr<Image> CopyOf(const Image* image) {
    return image != nullptr ? std::make_unique<Image>(*image) : nullptr;
}

} // namespace

UI_ImageUndoCommand::UI_ImageUndoCommand(UI_BookDoc& doc, const PageItemInterface& item,
                                         const ArticleFlowEntryInterface& content,
                                         const Image* previous, std::string_view name)
    : UI_ImageUndoCommand(doc, PageNumberOfItem(doc, item), content, previous, name) {}

UI_ImageUndoCommand::UI_ImageUndoCommand(UI_BookDoc& doc, int32_t page,
                                         const ArticleFlowEntryInterface& content,
                                         const Image* previous, std::string_view name)
    : UI_ImageUndoCommand(doc, page, StoryNames(doc, content), CopyOf(previous), name, 0) {}

UI_ImageUndoCommand::UI_ImageUndoCommand(UI_BookDoc& doc, int32_t page, ArticleFlowNames names,
                                         std::unique_ptr<Image> saved, std::string_view name,
                                         uint16_t groupId)
    : UT_UndoCommand(name, groupId), doc_(doc), page_(page), names_(std::move(names)),
      saved_(std::move(saved)) {}

UI_ImageUndoCommand::~UI_ImageUndoCommand() = default;

// Order matters: the inverse command copies the story's present image before SetImage or TakeImage
// replaces it, or redo would hold the restored image. saved_ is moved out, so a command gives its
// image back once; the next step back is the inverse's work.
void UI_ImageUndoCommand::Undo() {
    // Page 0 or a story that no longer resolves ends the undo here, before an inverse is recorded
    // or the book is touched.
    ArticleFlowEntry* flow = page_ != 0 ? StoryByNames(doc_, names_) : nullptr;
    if (flow == nullptr) {
        return;
    }
    // Recorded on the redo stack by its construction.
    new UI_ImageUndoCommand(doc_, page_, names_, CopyOf(flow->GetImage()), GetName(), GetGroupId());
    // A story without an image before the change goes back to having none.
    if (saved_ != nullptr) {
        (void)flow->SetImage(std::move(saved_));
    } else {
        (void)flow->TakeImage();
    }
    doc_.SetModifiedFlag();
    if (page_ != doc_.GetCurrentPage()) {
        doc_.SetCurrentPage(page_);
    }
    (void)FindItemOnPage(doc_, *flow, page_);
}
