#pragma once

#include "PersistentStorage/Persistent.h"

class BookHost;
class PageBundle;

// A page as the book's page list sees it: stored with its version, told which book workspace
// lists it, asked for its section and compared with another page by the frame sets they show.
// The book's pages implement it.
class ListedPage : public PersistentObject {
public:
    ~ListedPage() override = default;

    virtual void SetWorkspace(BookHost* workspace) = 0;
    // The section whose set references hold the page's; null for a page of no section.
    virtual PageBundle* GetBundle() const = 0;
    // True when both pages show equal frame sets, or neither shows one.
    virtual bool CompareFrameSets(const ListedPage& other) const = 0;
};
