/*
 * Leads the text browser through the stories of a book by turning the story iterator's position
 * into the frame, text and style table to work on. The iterator alone holds the position; the
 * frame is searched for anew on the iterator's page at each request. SeekTo goes the other way,
 * from a frame to its story, and moves the iterator there.
 */
#include "ui/document/UI_BookTextStepper.h"

#include "ui/document/UI_PageItemFinders.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Articles/ArticleFlowFrameIterator.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Sections/BookHost.h"
#include "Book/Sections/ListPage.h"
#include "Book/Sections/Page.h"
#include "BookInterface/ItemInterfaceRef.h"
#include "Text/Text.h"

FrameItem* UI_BookTextStepper::FindTextFrame(BookHost& book, int32_t page,
                                             const ArticleFlowEntry* story) {
    ListPage* pages = book.GetPageList();
    // A page number without a page, or an entry that is not a Page, ends in null here.
    auto* shown = pages != nullptr ? dynamic_cast<Page*>(pages->PageAt(page)) : nullptr;
    if (shown == nullptr || story == nullptr) {
        return nullptr;
    }
    PageItemInterface* item =
        FindPageItem(shown->GetItems(), [story](PageItemInterface& candidate) {
            const ItemInterfaceRef frame(&candidate);
            return frame && frame->IsTextFrame() && frame->GetArticleFlow() == story;
        });
    return item != nullptr ? item->GetFrameItem() : nullptr;
}

PersistentObject* UI_BookTextStepper::CurrentFrame() {
    return FindTextFrame(book_, stories_.GetPageIndex(), stories_.GetCurrent());
}

Text* UI_BookTextStepper::CurrentText() {
    return stories_.GetCurrentText();
}

// Without a current story the text is destroyed when the function returns.
void UI_BookTextStepper::GiveText(std::unique_ptr<Text> text) {
    if (ArticleFlowEntry* story = stories_.GetCurrent()) {
        (void)story->SetText(std::move(text));
    }
}

StyleTable* UI_BookTextStepper::FrameStyleTable() {
    ArticleFlowEntry* story = stories_.GetCurrent();
    return story != nullptr ? story->StyleTablePointer() : nullptr;
}

void UI_BookTextStepper::UpdateFlow() {
    // The first frame of the edited frame's story brings its link to the story's text up to
    // date, so that the text read is the one shown.
    FrameItem* edited = FindTextFrame(book_, stories_.GetPageIndex(), stories_.GetCurrent());
    const ArticleFlowEntry* story =
        edited != nullptr ? AsArticleFlowEntry(edited->GetArticleFlow()) : nullptr;
    if (story == nullptr) {
        return;
    }
    std::unique_ptr<ArticleFlowFrameIterator> frames = story->NewChainIterator();
    // The iterator has to advance once before it has a current frame; a story without frames
    // leaves nothing to update.
    if (FrameItem* first = frames->Advance() ? frames->CurrentFrame() : nullptr) {
        (void)first->UpdateFlowLink();
    }
}

bool UI_BookTextStepper::SeekTo(PersistentObject* frame) {
    auto* item = dynamic_cast<FrameItem*>(frame);
    auto* story =
        item != nullptr ? dynamic_cast<ArticleFlowEntry*>(item->GetArticleFlow()) : nullptr;
    // The story is tested before the move, so a refused seek leaves the position as it was.
    if (story == nullptr || !stories_.Contains(story)) {
        return false;
    }
    (void)stories_.MoveTo(story);
    return true;
}
