#pragma once

#include "bd/Browser.h"
#include "bd/RecordSelection.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "db/DB_BookRec.h"
#include "db/DB_ItemChildRec.h"

#include <cstdint>
#include <memory>
#include <string>

class BrowserClient;
class DesignBrowser;
class FileName;
class OdbcConnection;

// The tabs of the design browser: the values of one attribute ("Document Type": "Brochure",
// "Flyer", ...) in name order, each tab's id the value's item id. It follows its browser: when
// the browser announces a new tab attribute (event 1) it lists that attribute's values and
// makes the first current.
class DesignSelection : public RecordSelection {
public:
    DesignSelection(DesignBrowser& browser, const std::string& attribute, int32_t current,
                    OdbcConnection* connection);

    // Reads every value first, so that a name further on than the tabs shown so far is found.
    int32_t FindByName(const std::string& name) override;
    void OnNotify(UT_Notifier* notifier, int32_t event) override;
    // Reads the values again, from the database as it is now, onto the tab of the same name
    // when it is still there (else the first), and selects that tab's designs again.
    void Reload();

protected:
    BrowserRecord* GetCountSource() override;
    BrowserRecord* GetEntrySource() override;

private:
    DesignBrowser& browser_;
    DB_AttrValueRec values_;
};

// The designs of the current tab, or, in the second view, the page types of one design (its
// page alternatives).
class DesignThumbnails : public RecordThumbnailView {
public:
    DesignThumbnails(DesignSelection& tabs, OdbcConnection* connection);

    BrowserRecord* GetCountSource() override;
    BrowserRecord* GetItemSource() override;
    // "Design", or "Page Type" in the second view.
    bool GetNoun(std::string& out) override;
    // After a return from the second view, the design that was current there; else 0.
    int32_t GetInitialIndex() override;

    // The design whose pages the second view shows (empty before it was first entered).
    const std::string& DesignName() const { return designName_; }

protected:
    // A change of tab selects that tab's designs; ignored in the second view.
    bool BeforeNotify(UT_Notifier* notifier, int32_t event) override;
    // Into the second view only with a design current whose pages can be selected.
    bool BeforeViewMode(bool second) override;

private:
    void SelectDesigns();

    DesignSelection& tabs_;
    DB_BookRec books_;
    DB_PageAltRec pages_;
    std::string designName_;
    int32_t firstViewIndex_ = 0;
    bool restoreFirstView_ = false;
};

class DesignItemList : public BrowserItemList {
public:
    DesignItemList(DesignSelection& tabs, OdbcConnection* connection)
        : thumbnails_(tabs, connection) {}

    bool HasTwoViews() override { return true; }
    bool GetFirstViewName(std::string& out) override;
    bool GetSecondViewName(std::string& out) override;
    ThumbnailView* GetThumbnailView() override { return &thumbnails_; }
    DesignThumbnails& Thumbnails() { return thumbnails_; }

private:
    DesignThumbnails thumbnails_;
};

// File New's choice of a design. The application makes it once and shows it again for every
// File New; after the frame closes it reads HasSelection and GetSelectedPath, and at exit
// GetTabAttributeName and the current tab's name.
//
// Events: 1, the tab attribute changed (after OK in the options dialog).
class DesignBrowser : public Browser {
public:
    static constexpr const char* kDocumentType = "Document Type";
    static constexpr const char* kKit = "Kit";
    static constexpr int32_t kHelpContext = 97;
    static constexpr int32_t kOptionsHelpContext = 102;
    static constexpr int32_t kTabAttributeChanged = 1;

    // The tabs are the values of `attribute` with tab `tabIndex` current; the browser owns the
    // client. No connection: the shared one.
    DesignBrowser(const std::string& attribute, std::unique_ptr<BrowserClient> client,
                  int32_t tabIndex = 0, OdbcConnection* connection = nullptr);
    ~DesignBrowser() override;

    bool HasApplyButton() override { return false; }
    BrowserSelection* GetTabSource() override { return &tabs_; }
    BrowserItemList* GetItemList() override { return &items_; }
    // What to do, or, with no design to choose, why there is none.
    bool GetInstructions(std::string& out) override;
    // Refused (the frame stays open) for the design that is the open book.
    bool OnOK() override;
    bool OnCancel() override;
    // OK is off with no design to choose, and for the design that is the open book.
    bool CanApply() override { return HasDesigns() && !IsOpenDocument(); }
    int32_t GetHelpContext() override { return kHelpContext; }

    // 1 after OK, 0 after Cancel (and before either).
    int32_t HasSelection() const { return chosen_; }
    // The file of the highlighted design (in the second view, of the design whose pages are
    // shown), found by the design's name; false, with `path` untouched, when none is.
    bool GetSelectedPath(FileName& path);
    // "Kit" when the options choose it, else "Document Type"; always 1.
    int32_t GetTabAttributeName(std::string& out) const;

    // The options dialog's choice: 0 "Document Type", any other value "Kit". It starts from
    // the attribute the browser was made with, so that a person who chose "Kit" keeps it.
    int32_t GetOptionsChoice() const { return optionsChoice_; }
    // The options dialog's OK: the choice is kept and the tabs list that attribute's values, the
    // first current, with its designs (also when a design's pages were shown).
    void ApplyOptions(int32_t choice);

    // Reads the tabs and the designs again, so that designs others added or removed since show
    // as they are now; the current tab stays when it is still there. In the Pages view the
    // designs are read again on the way back to them.
    void Refresh() { tabs_.Reload(); }

    // Whether the highlighted design is the book open now.
    bool IsOpenDocument();
    // Whether the current tab shows a design to choose (or a design's pages).
    bool HasDesigns();

private:
    std::unique_ptr<BrowserClient> client_;
    OdbcConnection* connection_;
    int32_t optionsChoice_;
    int32_t chosen_ = 0;
    DesignSelection tabs_;
    DesignItemList items_;
};
