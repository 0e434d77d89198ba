/*
 * Puts a story's earlier image back, with one command type serving both undo and redo. A command
 * keeps a page number, the story's names and its own copy of the image instead of pointers into
 * the book, so Undo looks the story up afresh in the workspace. Undo builds its counterpart from
 * the image now in place, swaps in the saved one, marks the document modified, turns to the page
 * and refreshes the box whose frame holds the story.
 */
#include "ui/UI_ImageUndoCommand.h"

#include "ui/UI_BookDoc.h"
#include "ui/UI_BrowserClient.h"
#include "ui/UI_PageItemBox.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Sections/Page.h"
#include "Graphic/Image.h"

namespace {

// The names stay as constructed when there is no workspace or the content is not an
// ArticleFlowEntry.
ArticleFlowNames NamesOf(UI_BookDoc& doc, ArticleFlowEntryInterface& content) {
    ArticleFlowNames names;
    const auto* flow = dynamic_cast<const ArticleFlowEntry*>(&content);
    if (doc.GetWorkspace() != nullptr && flow != nullptr) {
        (void)FindArticleFlowLocation(*doc.GetWorkspace(), *flow, names);
    }
    return names;
}

// Pages count from 1, and the first page holding the item wins. 0 means that no page holds it, and
// Undo then does nothing.
int32_t PageNumberOf(const UI_BookDoc& doc, const PageItemInterface& item) {
    for (int32_t n = 1; n <= doc.GetPageCount(); ++n) {
        if (doc.PageHoldsItem(doc.GetPage(n), &item)) {
            return n;
        }
    }
    return 0;
}

// Null stays null, which Undo later reads as a story that had no image.
std::unique_ptr<Image> CopyOf(const Image* image) {
    return image != nullptr ? std::make_unique<Image>(*image) : nullptr;
}

} // namespace

ArticleFlowEntryInterface* UI_FindStoryByNames(UI_BookDoc& doc, const ArticleFlowNames& names) {
    if (doc.GetWorkspace() == nullptr) {
        return nullptr;
    }
    ArticleFlowDirectory::Section* section = nullptr;
    ArticleFlowDirectory::Article* article = nullptr;
    ArticleFlowEntry* flow = nullptr;
    if (!FindArticleFlowByNames(*doc.GetWorkspace(), names, section, article, flow)) {
        return nullptr;
    }
    return flow;
}

UI_ImageUndoCommand::UI_ImageUndoCommand(UI_BookDoc& doc, const PageItemInterface& item,
                                         ArticleFlowEntryInterface& content, const Image* previous,
                                         std::string_view name)
    : UI_ImageUndoCommand(doc, PageNumberOf(doc, item), content, previous, name) {}

UI_ImageUndoCommand::UI_ImageUndoCommand(UI_BookDoc& doc, int32_t page,
                                         ArticleFlowEntryInterface& content, const Image* previous,
                                         std::string_view name)
    : UI_ImageUndoCommand(doc, page, NamesOf(doc, content), CopyOf(previous), name, 0) {}

UI_ImageUndoCommand::UI_ImageUndoCommand(UI_BookDoc& doc, int32_t page, ArticleFlowNames names,
                                         std::unique_ptr<Image> saved, std::string_view name,
                                         uint16_t groupId)
    : UT_UndoCommand(name, groupId), doc_(doc), page_(page), names_(std::move(names)),
      saved_(std::move(saved)) {}

UI_ImageUndoCommand::~UI_ImageUndoCommand() = default;

// Meant to run once per command: the saved image is moved out to the story, and an empty saved_
// means removing the image.
void UI_ImageUndoCommand::Undo() {
    if (page_ == 0) {
        return;
    }
    ArticleFlowEntryInterface* flow = UI_FindStoryByNames(doc_, names_);
    // Both early returns come before the counterpart is built, so an undo that cannot find its
    // target leaves no redo entry and no modified flag.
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
    // The book may have fewer pages now than when the command was recorded.
    if (page_ >= 1 && page_ <= doc_.GetPageCount()) {
        const ::Page* page = doc_.GetPage(page_);
        PageItemInterface* item =
            page == nullptr ? nullptr
                            : UI_BrowserClient::FindPageItem(
                                  page->GetItems(), [flow](PageItemInterface& candidate) {
                                      const FrameItem* frame = candidate.GetFrameItem();
                                      return frame != nullptr && frame->GetArticleFlow() == flow;
                                  });
        if (item != nullptr) {
            // The box is a temporary one, destroyed at the end of this statement.
            if (std::unique_ptr<UI_PageItemBox> box = doc_.CreateBoxFor(*item)) {
                box->Refresh();
            }
        }
    }
}
