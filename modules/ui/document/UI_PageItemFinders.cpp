/*
 * Searches the pages of a document for the item or frame that shows a given story, and turns a
 * story into its names and back. FindPageItem is the one recursive walk. GetPageItemEntry runs it
 * on a single page with a test on the frame's story, FindItemOnPage refreshes the hit through a
 * box, and FindItemInBook repeats that page by page. Nothing is kept between calls, so each search
 * sees the book as it stands.
 */
#include "ui/document/UI_PageItemFinders.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_PageItemBox.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/ListPageItems.h"
#include "Book/Items/PageItem.h"
#include "Book/Sections/Page.h"

PageItemInterface* FindPageItem(ListPageItems* items,
                                const std::function<bool(PageItemInterface&)>& matches) {
    if (items == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < items->Count(); ++i) {
        PageItem* item = items->ItemAt(i);
        if (item == nullptr) {
            continue;
        }
        if (matches(*item)) {
            return item;
        }
        // The group itself has been tested just before, so a match on the group wins over one on
        // its members.
        if (item->IsGroup()) {
            if (PageItemInterface* member = FindPageItem(item->GetMemberList(), matches)) {
                return member;
            }
        }
    }
    return nullptr;
}

// Pages count from 1, which leaves 0 free to mean that no page holds the item.
int32_t PageNumberOfItem(const UI_BookDoc& document, const PageItemInterface& item) {
    for (int32_t n = 1; n <= document.GetPageCount(); ++n) {
        if (document.PageHoldsItem(document.GetPage(n), &item)) {
            return n;
        }
    }
    return 0;
}

ArticleFlowNames StoryNames(const UI_BookDoc& document, const ArticleFlowEntryInterface& content) {
    ArticleFlowNames names;
    // Only a story that is an ArticleFlowEntry can be looked up; for another kind, or without a
    // workspace, the names stay empty.
    const auto* flow = dynamic_cast<const ArticleFlowEntry*>(&content);
    if (document.GetWorkspace() != nullptr && flow != nullptr) {
        (void)FindArticleFlowLocation(*document.GetWorkspace(), *flow, names);
    }
    return names;
}

ArticleFlowEntry* StoryByNames(const UI_BookDoc& document, const ArticleFlowNames& names) {
    ArticleFlowDirectory::Section* section = nullptr;
    ArticleFlowDirectory::Article* article = nullptr;
    ArticleFlowEntry* flow = nullptr;
    if (document.GetWorkspace() == nullptr ||
        !FindArticleFlowByNames(*document.GetWorkspace(), names, section, article, flow)) {
        return nullptr;
    }
    return flow;
}

PageItemInterface* GetPageItemEntry(UI_BookDoc& document, const ArticleFlowEntryInterface& content,
                                    int32_t page) {
    const Page* shown = document.GetPage(page);
    if (shown == nullptr) {
        return nullptr;
    }
    // Stories are compared by address, so two stories with equal content stay distinct.
    return FindPageItem(shown->GetItems(), [&content](PageItemInterface& item) {
        const auto* frame = dynamic_cast<const FrameItemInterface*>(&item);
        return frame != nullptr && frame->GetArticleFlow() == &content;
    });
}

bool FindItemOnPage(UI_BookDoc& document, const ArticleFlowEntryInterface& content, int32_t page) {
    if (page < 1 || page > document.GetPageCount()) {
        return false;
    }
    PageItemInterface* item = GetPageItemEntry(document, content, page);
    if (item == nullptr) {
        return false;
    }
    // The box borrows the item and is gone after the refresh. The answer is true even when no box
    // could be made, because it reports the find.
    if (std::unique_ptr<UI_PageItemBox> box = document.CreateBoxFor(*item)) {
        box->Refresh();
    }
    return true;
}

bool FindItemInBook(UI_BookDoc& document, const ArticleFlowEntryInterface& content) {
    for (int32_t page = 1; page <= document.GetPageCount(); ++page) {
        if (FindItemOnPage(document, content, page)) {
            return true;
        }
    }
    return false;
}
