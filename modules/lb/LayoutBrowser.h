#pragma once

#include "bd/Browser.h"
#include "bd/InstructionsPane.h"
#include "br/BrowserItem.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "db/DB_ItemChildRec.h"

#include <cstdint>
#include <memory>
#include <string>

class BookWorkspaceInterface;
class BrowserClient;
class OdbcConnection;
class Page;
class PageBundle;

// Positions in the content database count from 1: a page's place in its section and a layout's
// place in the page's frame set. The book counts both from 0.
inline constexpr int32_t kFirstContentPosition = 1;

// A walk over the pages of a book from a start page (numbers from 1). The first Advance only
// starts the walk; each later one moves to the next page, back to page 1 after the last, and
// tells whether the walk is away from its start.
class LayoutPageCursor {
public:
    LayoutPageCursor(BookWorkspaceInterface& workspace, int32_t startPage)
        : workspace_(workspace), start_(startPage), current_(startPage) {}

    bool Advance();
    bool Started() const { return started_; }
    int32_t PageNumber() const { return current_; }

    // The current page and its section; null when the page is not in the book.
    Page* GetPage() const;
    PageBundle* GetSection() const;
    std::string SectionName() const;
    // The section's title, or its name when it has none.
    std::string GroupName() const;
    // The section is an alternate layout: its title begins with the alternate prefix.
    bool IsAlternate() const;
    // The page's place in its section, and its current page frame's in its frame set, from 0;
    // -1 when there is none.
    int32_t SetRefIndex() const;
    int32_t FrameIndex() const;

private:
    BookWorkspaceInterface& workspace_;
    int32_t start_;
    int32_t current_;
    bool started_ = false;
};

// The pane: the page whose layouts are listed, with its thumbnail, and a button that walks the
// book's pages and takes the document along.
class LayoutInstructionsPane : public InstructionsPane {
public:
    // A new walk from `page` when the workspace has pages; listeners hear event 0.
    void SetSection(BookWorkspaceInterface* workspace, int32_t page, BrowserClient* client);

    bool GetTitle(std::string& out) override;
    bool GetButtonText(std::string& out) override;
    bool GetInstructions(std::string& out) override;
    // The current page's thumbnail stretched into the area of the surface (a WU_DrawingSurface).
    bool Draw(void* surface, const UT_IntRect& area) override;
    int32_t GetCount() override;
    int32_t GetCurrent() override;
    // Moves the walk to the next page and the document with it.
    bool CanAdvance() override;

    BookWorkspaceInterface* Workspace() const { return workspace_; }
    // Null while the book has no pages.
    LayoutPageCursor* Cursor() const { return cursor_.get(); }

private:
    BookWorkspaceInterface* workspace_ = nullptr;
    BrowserClient* client_ = nullptr;
    std::unique_ptr<LayoutPageCursor> cursor_;
};

// One layout of a page: a page alternative with the section it belongs to and its place in the
// page's frame set.
class LayoutItem : public ThumbnailItem {
public:
    LayoutItem(DB_PageAltRec& record, int screenBitsPerPixel);
    const std::string& SectionName() const { return sectionName_; }
    int32_t Position() const { return position_; }

private:
    std::string sectionName_;
    int32_t position_;
};

// What the last layout query of the process asked, so that walking within a section, or
// switching its page frame, does not query again.
struct LayoutQueryCache {
    std::string bookName;
    std::string groupName;
    int32_t position = 0;
    bool succeeded = false;
};
LayoutQueryCache& GetLayoutQueryCache();
void ResetLayoutQueryCacheForTesting();

// The layouts the design offers for the pane's page: the page alternatives of the page set its
// section is titled with, at its place in the section; the page's own layout current.
class LayoutThumbnails : public RecordThumbnailView {
public:
    LayoutThumbnails(LayoutInstructionsPane& pane, OdbcConnection* connection);

    BrowserRecord* GetCountSource() override;
    BrowserRecord* GetItemSource() override;
    std::unique_ptr<BrowserItemInterface> CreateItem() override;
    // A name beginning with "Layout" is shown as "Layout <place in the list from 1>".
    bool GetCaption(int32_t index, std::string& out) override;
    // A description beginning with "Section" is shown as the caption.
    bool GetItemText(int32_t index, std::string& out) override;
    // The page's own layout, else 0.
    int32_t GetInitialIndex() override;

    LayoutItem* LayoutAt(int32_t index);
    // The index of the page's own layout; -1 when none is listed.
    int32_t FindCurrentLayout();
    bool IsCurrentLayout(const LayoutItem& item) const;

protected:
    // The pane moved: the layouts are queried again unless the same ones are listed, and the
    // page's own layout made current.
    bool BeforeNotify(UT_Notifier* notifier, int32_t event) override;

private:
    // True when a new query ran (the list is reset), false when the cache kept the list.
    bool Query();

    LayoutInstructionsPane& pane_;
    DB_PageAltRec alternatives_;
};

class LayoutItemList : public BrowserItemList {
public:
    LayoutItemList(LayoutInstructionsPane& pane, OdbcConnection* connection)
        : thumbnails_(pane, connection) {}
    ThumbnailView* GetThumbnailView() override { return &thumbnails_; }
    bool GetNoun(std::string& out) override;
    LayoutThumbnails& Thumbnails() { return thumbnails_; }

private:
    LayoutThumbnails thumbnails_;
};

// Switches the current page to another layout: another page frame of its frame set, or, for a
// page of an alternate section, a copy of the published section that holds the layout. Neither
// the workspace nor the client is owned.
class LayoutBrowser : public Browser {
public:
    static constexpr int32_t kHelpContext = 98;

    LayoutBrowser(BookWorkspaceInterface* workspace, int32_t page, BrowserClient* client,
                  OdbcConnection* connection = nullptr);

    // The book, page and client to serve from now on.
    void SetSection(BookWorkspaceInterface* workspace, int32_t page, BrowserClient* client);

    BrowserItemList* GetItemList() override { return &items_; }
    BrowserPane* GetPane() override { return &pane_; }
    bool GetInstructions(std::string& out) override;
    bool OnOK() override { return ApplyLayout(); }
    bool OnApply() override { return ApplyLayout(); }
    // A layout is highlighted and it is not the page's own.
    bool CanApply() override;
    bool GetTitle(std::string& out) override;
    int32_t GetHelpContext() override { return kHelpContext; }

    // Gives the page the highlighted layout. True when it has it (also when it had it already
    // or the book has no pages); false when nothing is highlighted, the person keeps the text
    // browser's changes or refuses the image-frame dialog, and, with an error box and the undo
    // history kept, when the section cannot be replaced.
    bool ApplyLayout();

private:
    LayoutInstructionsPane pane_;
    LayoutItemList items_;
    BookWorkspaceInterface* workspace_;
    BrowserClient* client_;
};
