#pragma once

#include "te/TextFrameStepper.h"

#include "Book/Sections/ArticleFlowEntryIterator.h"

#include <cstdint>

class ArticleFlowEntry;
class BookHost;
class FrameItem;

// The text browser's walk over the open book: the stories that run through text frames, page
// by page from a start page, as the text iterator collects them. The frame the browser edits is
// the story's first text frame on the story's page, which the browser client finds on the pages
// and whose story it changes undoably. Valid while the book does not change: the main view gives
// the browser a new walk after every change of the book's structure.
class UI_BookTextStepper final : public TextFrameStepper {
public:
    // `takeOverOnly`: only the stories that take new content (the reader's walk; authors walk
    // every one).
    UI_BookTextStepper(BookHost& book, int32_t startPage, const ArticleFlowEntry* start,
                       bool takeOverOnly)
        : book_(book), stories_(book, startPage, start, takeOverOnly) {}

    // The first text frame of the page (groups searched too) that shows the story; null when
    // none does.
    static FrameItem* FindTextFrame(BookHost& book, int32_t page, const ArticleFlowEntry* story);

    PersistentObject* CurrentFrame() override;
    Text* CurrentText() override;
    void GiveText(std::unique_ptr<Text> text) override;
    StyleTable* FrameStyleTable() override;
    void UpdateFlow() override;
    int32_t PageIndex() override { return stories_.GetPageIndex(); }
    bool Advance() override { return stories_.Advance(); }
    bool SeekTo(PersistentObject* frame) override;
    int32_t ItemCount() override { return static_cast<int32_t>(stories_.GetCount()); }
    int32_t Round() override { return static_cast<int32_t>(stories_.GetPosition()); }

private:
    BookHost& book_;
    ArticleTextIterator stories_;
};
