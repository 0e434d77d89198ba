#pragma once

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Sets/SetRef.h"
#include "PersistentStorage/PersistentRef.h"

#include <cstdint>
#include <memory>
#include <vector>

class PageBundle;

// What the book needs to put a removed page back (the document's undo of deleting a page). A
// page that was the only one of its section took the whole section out: the record then holds
// the section, and deletes it when it goes unrestored. Otherwise the page's set reference left
// its section: the record counts it and keeps its index and the story pairs that went with it.
struct PageRemovalRecord {
    enum Kind : int32_t {
        SetRefRemoved = 0,
        SectionRemoved = 1,
    };

    PageRemovalRecord() = default;
    PageRemovalRecord(const PageRemovalRecord&) = delete;
    PageRemovalRecord& operator=(const PageRemovalRecord&) = delete;
    ~PageRemovalRecord();

    PageBundle* section = nullptr;
    PersistentRef<SetRef> setRef;
    int32_t setRefIndex = -1;
    int32_t pageNumber = 0;
    std::vector<std::unique_ptr<FlowLinkRecord>> removedPairs;
    Kind kind = SetRefRemoved;
    bool restored = false;
};
