#pragma once

#include "bd/Browser.h"
#include "bd/InstructionsPane.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "db/DB_ItemChildRec.h"

#include <cstdint>
#include <functional>
#include <string>

class BookWorkspaceInterface;
class BrowserClient;
class OdbcConnection;

// Where a page set dragged out of the list goes: the program's drag of the book's section of
// that name. The answer is what the drop did (1 copy, 2 move, anything else nothing).
using PageSetDragStarter = std::function<int32_t(const std::string& pageSet)>;

// The page sets of one design: the section groups at position 1 under its book item, without
// the alternative layouts' groups. Queried only when the design changes. A page set dragged
// out goes where the drag starter takes it.
class PageSetThumbnails : public RecordThumbnailView {
public:
    explicit PageSetThumbnails(OdbcConnection* connection = nullptr) : groups_(connection) {}

    BrowserRecord* GetCountSource() override;
    BrowserRecord* GetItemSource() override;
    bool GetNoun(std::string& out) override;
    bool CanDrag() override { return static_cast<bool>(dragStarter_); }
    void StartDrag(int32_t index) override;
    void SetDragStarter(PageSetDragStarter starter) { dragStarter_ = std::move(starter); }

    // 0 when the name is the one listed already (compared with case); otherwise the page sets
    // of that design are listed (none for an empty name) and the answer is 1.
    int32_t SetDesignName(const std::string& name);
    const std::string& DesignName() const { return designName_; }

private:
    std::string designName_;
    DB_SecGroupRec groups_;
    PageSetDragStarter dragStarter_;
};

class PageSetItemList : public BrowserItemList {
public:
    explicit PageSetItemList(OdbcConnection* connection = nullptr) : thumbnails_(connection) {}
    ThumbnailView* GetThumbnailView() override { return &thumbnails_; }
    PageSetThumbnails& Thumbnails() { return thumbnails_; }

private:
    PageSetThumbnails thumbnails_;
};

class PageSetInstructionsPane : public InstructionsPane {
public:
    bool GetTitle(std::string& out) override;
    bool GetInstructions(std::string& out) override;
    bool IsSimple() override { return true; }
};

// Adds one of the design's page sets to the book, before the current page. Neither the
// workspace nor the client is owned.
class PageSetBrowser : public Browser {
public:
    static constexpr int32_t kHelpContext = 103;

    // The design is `designName`, or when that is empty the workspace's book. No connection:
    // the shared one.
    PageSetBrowser(const std::string& designName, BookWorkspaceInterface* workspace,
                   BrowserClient* client, OdbcConnection* connection = nullptr);

    // The book to serve; its design's page sets are listed unless they are already (1 when the
    // list changed, else 0).
    int32_t SetDocument(BookWorkspaceInterface* workspace);
    // The window side's drag of a page set out of the list, onto the page tabs.
    void SetDragStarter(PageSetDragStarter starter) {
        items_.Thumbnails().SetDragStarter(std::move(starter));
    }

    bool HasApplyButton() override { return false; }
    BrowserItemList* GetItemList() override { return &items_; }
    BrowserPane* GetPane() override { return &pane_; }
    bool GetInstructions(std::string& out) override;
    // Asks the client to insert the highlighted page set; the frame closes in every case.
    bool OnOK() override;
    bool OnApply() override { return OnOK(); }
    bool GetTitle(std::string& out) override;
    int32_t GetHelpContext() override { return kHelpContext; }

private:
    PageSetItemList items_;
    PageSetInstructionsPane pane_;
    BookWorkspaceInterface* workspace_;
    BrowserClient* client_;
};
