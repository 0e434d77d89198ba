#include "ui/styles/UI_StyleInspectorContext.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/styles/UI_StyleTableWnd.h"
#include "ui/styles/UI_StyleUndoCommand.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/PageItem.h"
#include "Style/StyleTable.h"

#include <utility>

UI_BookDocStyleContext::UI_BookDocStyleContext(std::function<UI_BookDoc*()> document)
    : document_(std::move(document)) {}

bool UI_BookDocStyleContext::HasDocument() {
    return document_() != nullptr;
}

std::unique_ptr<UI_PageItemBox> UI_BookDocStyleContext::SelectedBox() {
    UI_BookDoc* document = document_();
    PageItemInterface* item = document != nullptr ? document->GetSelectedItem() : nullptr;
    return item != nullptr ? document->CreateBoxFor(*item) : nullptr;
}

StyleTable* UI_BookDocStyleContext::GetTable(Table which) {
    UI_BookDoc* document = document_();
    if (document == nullptr) {
        return nullptr;
    }
    if (which == kBookTable) {
        BookWorkspace* book = document->GetWorkspace();
        return book != nullptr ? book->GetStyleTable() : nullptr;
    }
    PageItemInterface* selected = document->GetSelectedItem();
    if (selected == nullptr) {
        return nullptr;
    }
    if (which == kItemTable) {
        // An item's own table is made the first time it is asked for, so that a frame without
        // styles of its own (a design's) can be given one with New.
        return selected->GetStyleTableRef().Get();
    }
    FrameItem* frame = selected->GetFrameItem();
    ArticleFlowEntryInterface* flow = frame != nullptr ? frame->GetArticleFlow() : nullptr;
    return flow != nullptr ? flow->GetStyleTable().Get() : nullptr;
}

void UI_BookDocStyleContext::ApplyStyleTableToPage() {
    if (UI_BookDoc* document = document_()) {
        document->ApplyStyleTableToPage();
    }
}

void UI_BookDocStyleContext::RefreshCurrentPage() {
    if (UI_BookDoc* document = document_()) {
        document->RefreshCurrentPage();
    }
}

void UI_BookDocStyleContext::SetModified() {
    if (UI_BookDoc* document = document_()) {
        document->SetModifiedFlag();
    }
}

void UI_BookDocStyleContext::RecordStyleUndo(std::string_view name, StyleTable& table) {
    // The stacks own the command. The styles put back change how the text breaks, so the
    // page's stories are laid out again, not only drawn. The book's table lives as long as the
    // undo history (a new book clears both); an item's or a story's table can go with its item
    // or story, so their undo finds them again by identity and names instead of holding on.
    UI_BookDoc* document = document_();
    if (document != nullptr && &table != GetTable(kBookTable)) {
        new UI_StyleUndoCommand(name, *document);
        return;
    }
    new UI_StyleTableUndoCommand(name, table, [this] { ApplyStyleTableToPage(); });
}

std::optional<std::string> UI_BookDocStyleContext::AskText(uint32_t captionId, uint32_t promptId,
                                                           const std::string& initial) {
    UI_BookDoc* document = document_();
    if (document == nullptr) {
        return std::nullopt;
    }
    return document->Frame().AskText(captionId, promptId, initial);
}
