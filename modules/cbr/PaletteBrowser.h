#pragma once

#include "bd/Browser.h"
#include "bd/InstructionsPane.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "db/DB_ItemChildRec.h"

#include <cstdint>
#include <string>

class BookWorkspaceInterface;
class BrowserClient;
class OdbcConnection;

// The colour schemes of the book's design: the palette records the content database hangs
// under the book item of the book's name, in their order there. A scheme whose name or
// description is a generated one ("Palette", "Palette2", ...) is captioned by its place in the
// list instead.
class ColourSchemeThumbnails : public RecordThumbnailView {
public:
    // No connection: the shared one.
    explicit ColourSchemeThumbnails(OdbcConnection* connection = nullptr);

    // Selects the schemes of the book's design, keeps the name of the book's current scheme
    // and resets the view onto it (the first scheme when it is not listed).
    void Load(BookWorkspaceInterface* workspace);

    BrowserRecord* GetCountSource() override;
    BrowserRecord* GetItemSource() override;
    bool GetNoun(std::string& out) override;
    // The scheme's name, or "Color Scheme <index + 1>" for a generated name or no scheme.
    bool GetCaption(int32_t index, std::string& out) override;
    // The scheme's description, or the caption for none or a generated one.
    bool GetItemText(int32_t index, std::string& out) override;
    // The first scheme named like the book's current one; 0 when none is.
    int32_t GetInitialIndex() override;

    // The name of the record at the current index (never the caption made for it).
    bool GetCurrentName(std::string& out);
    const std::string& KeptSchemeName() const { return currentScheme_; }

private:
    DB_PaletteRec palettes_;
    std::string currentScheme_;
};

class PaletteItemList : public BrowserItemList {
public:
    explicit PaletteItemList(OdbcConnection* connection = nullptr) : thumbnails_(connection) {}

    ThumbnailView* GetThumbnailView() override { return &thumbnails_; }
    bool GetSelectedName(std::string& out) { return thumbnails_.GetCurrentName(out); }
    void Load(BookWorkspaceInterface* workspace) { thumbnails_.Load(workspace); }
    ColourSchemeThumbnails& Thumbnails() { return thumbnails_; }

private:
    ColourSchemeThumbnails thumbnails_;
};

class PaletteInstructionsPane : public InstructionsPane {
public:
    bool GetTitle(std::string& out) override;
    bool GetInstructions(std::string& out) override;
    bool IsSimple() override { return true; }
};

// Picks one of the colour schemes of the book's design and makes it the book's current scheme.
// Neither the workspace nor the client is owned.
class PaletteBrowser : public Browser {
public:
    static constexpr int32_t kHelpContext = 99;

    PaletteBrowser(BookWorkspaceInterface* workspace, BrowserClient* client,
                   OdbcConnection* connection = nullptr);

    // The main view's refresh of its colour-scheme pane: the book to serve, its schemes read
    // again.
    void SetDocumentPalette(BookWorkspaceInterface* workspace);

    BrowserItemList* GetItemList() override { return &items_; }
    BrowserPane* GetPane() override { return &pane_; }
    bool GetInstructions(std::string& out) override;
    bool OnOK() override { return ApplyScheme(); }
    bool OnApply() override { return ApplyScheme(); }
    // A scheme is highlighted and it is not the book's current one.
    bool CanApply() override;
    int32_t GetHelpContext() override { return kHelpContext; }

    // Makes the highlighted scheme the book's current one. True when it is (also when it was
    // already); false, with an error box, when none is highlighted or the book has no scheme of
    // that name.
    bool ApplyScheme();

private:
    PaletteItemList items_;
    PaletteInstructionsPane pane_;
    BookWorkspaceInterface* workspace_;
    BrowserClient* client_;
};
