/*
 * Shows the colour schemes stored for a book and makes the highlighted one current in the book's
 * palette. SetDocumentPalette loads the list: the records are selected by the book's title, the
 * book's current scheme name is kept, and listeners are told. OK and Apply both end in
 * ApplyScheme, which finds the highlighted record's name and asks the palette for a scheme of that
 * name. The name is the only tie between the database records and the book's palette.
 */
#include "cbr/PaletteBrowser.h"

#include "Book/BookWorkspace/BookWorkspaceInterface.h"
#include "Graphic/Palette.h"
#include "Utility/UT_Messages.h"
#include "bd/BrowserClient.h"

namespace {

// Numbered strings of the colour-scheme browser.
constexpr uint32_t kPaneInstructions = 10133;
constexpr uint32_t kFrameInstructions = 10134;
constexpr uint32_t kNoSchemeNamed = 15046;
constexpr uint32_t kNoSchemeSelected = 15047;

// The names a palette generates for schemes nobody named.
bool IsGeneratedName(const std::string& text) {
    // A prefix test, so "Palette7" counts as generated, and so does a longer text such as "Palette
    // of the poster".
    return text.starts_with("Palette");
}

} // namespace

ColourSchemeThumbnails::ColourSchemeThumbnails(OdbcConnection* connection)
    : palettes_(connection) {}

void ColourSchemeThumbnails::Load(BookWorkspaceInterface* workspace) {
    std::string book;
    if (workspace != nullptr) {
        workspace->GetTitle(book);
    }
    (void)palettes_.SelectByBookName(book);
    // The kept name is replaced only when the palette gives one; otherwise the name from an
    // earlier load stays.
    if (workspace != nullptr) {
        std::string current;
        if (workspace->GetPalette().CurrentSchemeName(current).IsOk()) {
            currentScheme_ = current;
        }
    }
    // Comes last because GetInitialIndex needs both the new records and the kept scheme name.
    NotifyListeners(kContentsChanged);
}

BrowserRecord* ColourSchemeThumbnails::GetCountSource() {
    return palettes_.IsOpen() ? &palettes_ : nullptr;
}

BrowserRecord* ColourSchemeThumbnails::GetItemSource() {
    return palettes_.IsOpen() ? &palettes_ : nullptr;
}

bool ColourSchemeThumbnails::GetNoun(std::string& out) {
    out = "Color Scheme";
    return true;
}

bool ColourSchemeThumbnails::GetCaption(int32_t index, std::string& out) {
    std::string name;
    BrowserItemInterface* item = ItemAt(index);
    // The index counts from 0 and the caption from 1: a generated name at index 2 becomes "Color
    // Scheme 3".
    if (item == nullptr || !item->GetName(name) || IsGeneratedName(name)) {
        out = "Color Scheme " + std::to_string(index + 1);
        return true;
    }
    out = name;
    return true;
}

bool ColourSchemeThumbnails::GetItemText(int32_t index, std::string& out) {
    std::string description;
    BrowserItemInterface* item = ItemAt(index);
    // Only the description is tested here, so "Palette7" described as "Warm tones" still shows
    // "Warm tones".
    if (item == nullptr || !item->GetDescription(description) || IsGeneratedName(description)) {
        return GetCaption(index, out);
    }
    out = description;
    return true;
}

int32_t ColourSchemeThumbnails::GetInitialIndex() {
    const int32_t count = GetCount();
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        BrowserItemInterface* item = ItemAt(i);
        if (item != nullptr && item->GetName(name) && name == currentScheme_) {
            return i;
        }
    }
    return 0;
}

bool ColourSchemeThumbnails::GetCurrentName(std::string& out) {
    BrowserItemInterface* item = ItemAt(GetCurrent());
    // Cleared before the lookup, so a failure leaves an empty name; ApplyScheme ignores the result
    // and relies on that.
    out.clear();
    return item != nullptr && item->GetName(out);
}

bool PaletteInstructionsPane::GetTitle(std::string& out) {
    out = "Instructions";
    return true;
}

bool PaletteInstructionsPane::GetInstructions(std::string& out) {
    out = FormatResourceString(kPaneInstructions).value_or("");
    return true;
}

PaletteBrowser::PaletteBrowser(BookWorkspaceInterface* workspace, BrowserClient* client,
                               OdbcConnection* connection)
    : items_(connection), workspace_(workspace), client_(client) {}

void PaletteBrowser::SetDocumentPalette(BookWorkspaceInterface* workspace) {
    workspace_ = workspace;
    items_.Load(workspace);
}

bool PaletteBrowser::GetInstructions(std::string& out) {
    out = FormatResourceString(kFrameInstructions).value_or("");
    return true;
}

bool PaletteBrowser::CanApply() {
    std::string selected;
    if (!items_.GetSelectedName(selected) || selected.empty()) {
        return false;
    }
    // The name kept at the last load is only the fallback. The book's live name replaces it, so
    // this turns false right after an apply, without a reload.
    std::string current = items_.Thumbnails().KeptSchemeName();
    if (workspace_ != nullptr) {
        (void)workspace_->GetPalette().CurrentSchemeName(current);
    }
    return selected != current;
}

bool PaletteBrowser::ApplyScheme() {
    std::string selected;
    (void)items_.GetSelectedName(selected);
    if (selected.empty()) {
        (void)ShowErrorMessage(kNoSchemeSelected);
        return false;
    }
    if (workspace_ == nullptr) {
        return false;
    }
    Palette& palette = workspace_->GetPalette();
    std::string current;
    // Already current counts as success, but returns before the client is told, so the book is not
    // marked as modified.
    if (palette.CurrentSchemeName(current).IsOk() && current == selected) {
        return true;
    }
    // The list comes from the database and the schemes from the book, so a listed name can be
    // unknown to the palette.
    if (!palette.SelectScheme(selected).IsOk()) {
        (void)ShowErrorMessage(kNoSchemeNamed, selected);
        return false;
    }
    if (client_ != nullptr) {
        client_->ItemsChanged();
        client_->SetModified();
    }
    return true;
}
