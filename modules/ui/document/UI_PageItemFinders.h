#pragma once

#include "Book/Sets/ArticleFlowLocation.h"

#include <cstdint>
#include <functional>

class ArticleFlowEntry;
class ArticleFlowEntryInterface;
class ListPageItems;
class PageItemInterface;
class UI_BookDoc;

// Finding the frame that shows a story, so that it can be laid out and drawn again after its
// content changed (undo, the browsers), and finding a story again by its names.

// The first item of the list, members of groups searched in place, that matches.
PageItemInterface* FindPageItem(ListPageItems* items,
                                const std::function<bool(PageItemInterface&)>& matches);

// The number of the first page (of the document's page mode) that holds the item, groups
// included; 0 for none.
int32_t PageNumberOfItem(const UI_BookDoc& document, const PageItemInterface& item);
// Where the story stands in the book: its section, article and flow names; all empty when the
// book's placed sections hold it nowhere.
ArticleFlowNames StoryNames(const UI_BookDoc& document, const ArticleFlowEntryInterface& content);
// The story of those names in the book as it is now; null when there is none.
ArticleFlowEntry* StoryByNames(const UI_BookDoc& document, const ArticleFlowNames& names);

// The first item of page `page` (of the document's page mode) whose frame shows the story:
// the page's items in order, each group searched depth first before the next item; null when
// there is none or no such page.
PageItemInterface* GetPageItemEntry(UI_BookDoc& document, const ArticleFlowEntryInterface& content,
                                    int32_t page);
// The frame of the story on page `page` (1 to the page count) is laid out again and redrawn
// through a box made for it; false when the page shows no frame of the story.
bool FindItemOnPage(UI_BookDoc& document, const ArticleFlowEntryInterface& content, int32_t page);
// FindItemOnPage on every page in turn, up to the first that shows the story.
bool FindItemInBook(UI_BookDoc& document, const ArticleFlowEntryInterface& content);
