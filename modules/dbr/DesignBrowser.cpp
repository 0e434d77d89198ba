/*
 * Runs the choice of a design: tabs list an attribute's values, thumbnails list the designs of the
 * current tab or the pages of one design, and the browser turns the highlighted one into a file
 * path. Changes travel by notification: ApplyOptions stores the attribute and announces it,
 * DesignSelection reads the new values and announces new choices, and DesignThumbnails selects
 * designs for the tab that is now current. The thumbnails read the tabs as soon as they are built,
 * so the tabs must exist first. The chosen file is looked up by the design's name, not by its
 * position.
 */
#include "dbr/DesignBrowser.h"

#include "bd/BrowserClient.h"

#include <algorithm>

namespace {

// Folds the letters A to Z only: 'K' and 'k' match, accented letters must be identical. The
// four-iterator form of equal returns false for different lengths, so neither text is read past
// its end.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        return fold(x) == fold(y);
    });
}

} // namespace

// The attribute comes as a parameter because the browser is still being constructed when this
// runs; here its reference is just stored and used to register the listener.
DesignSelection::DesignSelection(DesignBrowser& browser, const std::string& attribute,
                                 int32_t current, OdbcConnection* connection)
    : RecordSelection(current), browser_(browser), values_(connection) {
    (void)values_.SelectByAttributeName(attribute);
    browser_.AddListener(this);
}

int32_t DesignSelection::FindByName(const std::string& name) {
    (void)EntryAt(GetEntryCount() - 1);
    return RecordSelection::FindByName(name);
}

void DesignSelection::OnNotify(UT_Notifier* notifier, int32_t event) {
    if (notifier != &browser_ || event != DesignBrowser::kTabAttributeChanged) {
        return;
    }
    std::string attribute;
    browser_.GetTabAttributeName(attribute);
    // The entries read so far belong to the old attribute, so they go before the new values are
    // selected. Listeners are told last, when tab 0 is already current.
    ClearEntries();
    (void)values_.SelectByAttributeName(attribute);
    Select(0);
    NotifyListeners(ChoicesChanged);
}

void DesignSelection::Reload() {
    std::string current;
    // The name must be taken before the entries are cleared. The tab is found again by name
    // because its index may shift: with a new value sorted in before it, tab 2 becomes tab 3.
    const bool named = GetTabCount() > 0 && GetTabName(GetCurrent(), current);
    std::string attribute;
    browser_.GetTabAttributeName(attribute);
    ClearEntries();
    (void)values_.SelectByAttributeName(attribute);
    const int32_t index = named ? FindByName(current) : -1;
    // FindByName's -1 for a name that is gone, or no name at all, becomes 0, the first tab.
    Select(std::max(index, 0));
    NotifyListeners(ChoicesChanged);
}

BrowserRecord* DesignSelection::GetCountSource() {
    return values_.IsOpen() ? &values_ : nullptr;
}

BrowserRecord* DesignSelection::GetEntrySource() {
    return values_.IsOpen() ? &values_ : nullptr;
}

DesignThumbnails::DesignThumbnails(DesignSelection& tabs, OdbcConnection* connection)
    : tabs_(tabs), books_(connection), pages_(connection) {
    SelectDesigns();
}

BrowserRecord* DesignThumbnails::GetCountSource() {
    // The two recordsets have different types, so both sides are cast to their shared base; the
    // result is a reference to the member itself, not a copy.
    DB_SelectRecordset& records = IsSecondView() ? static_cast<DB_SelectRecordset&>(pages_)
                                                 : static_cast<DB_SelectRecordset&>(books_);
    return records.IsOpen() ? &records : nullptr;
}

BrowserRecord* DesignThumbnails::GetItemSource() {
    return GetCountSource();
}

bool DesignThumbnails::GetNoun(std::string& out) {
    out = IsSecondView() ? "Page Type" : "Design";
    return true;
}

// The saved index serves once, then the flag is cleared. It is clamped because the list may have
// shrunk meanwhile: a saved 9 with 4 designs gives 3, and with none gives 0.
int32_t DesignThumbnails::GetInitialIndex() {
    if (!restoreFirstView_) {
        return 0;
    }
    restoreFirstView_ = false;
    return std::clamp(firstViewIndex_, 0, std::max(GetCount() - 1, 0));
}

void DesignThumbnails::SelectDesigns() {
    const int32_t value = tabs_.GetSelectedId();
    // A negative id means that no tab is selected. Closing the recordset makes GetCountSource
    // return null, so the designs of an earlier tab do not linger.
    if (value < 0) {
        books_.Close();
        return;
    }
    (void)books_.SelectByAttributeValue(value);
}

bool DesignThumbnails::BeforeNotify(UT_Notifier* /*notifier*/, int32_t /*event*/) {
    if (IsSecondView()) {
        return false;
    }
    SelectDesigns();
    return true;
}

bool DesignThumbnails::BeforeViewMode(bool second) {
    if (!second) {
        // Back to the designs, onto the one whose pages were shown; the tabs' return to all
        // their names selects them again and resets the view once more.
        SelectDesigns();
        restoreFirstView_ = true;
        return true;
    }
    // The name and index are taken while the captions still come from the designs. A false from
    // the page selection is passed on, so that a design whose pages cannot be selected does not
    // open the second view.
    std::string name;
    if (IsSecondView() || GetCount() <= 0 || !GetCaption(GetCurrent(), name)) {
        return false;
    }
    firstViewIndex_ = GetCurrent();
    designName_ = name;
    return pages_.SelectByBookName(designName_);
}

bool DesignItemList::GetFirstViewName(std::string& out) {
    out = "Designs";
    return true;
}

bool DesignItemList::GetSecondViewName(std::string& out) {
    out = "Pages";
    return true;
}

// Members are initialised in the order the class declares them, tabs_ before items_, which the
// thumbnails rely on. An attribute of "kit" or "KIT" sets the options to 1, any other name to 0.
DesignBrowser::DesignBrowser(const std::string& attribute, std::unique_ptr<BrowserClient> client,
                             int32_t tabIndex, OdbcConnection* connection)
    : client_(std::move(client)), connection_(connection),
      optionsChoice_(SameIgnoringCase(attribute, kKit) ? 1 : 0),
      tabs_(*this, attribute, tabIndex, connection), items_(tabs_, connection) {}

// Defined here, where BrowserClient is a complete type, as the unique_ptr needs to delete it.
DesignBrowser::~DesignBrowser() = default;

bool DesignBrowser::GetInstructions(std::string& out) {
    if (HasDesigns()) {
        out = "Highlight the desired Design then press OK.";
    } else if (tabs_.GetTabCount() <= 0) {
        out = "The content database holds no designs: there is nothing to choose. Press Close.";
    } else {
        out = "There are no designs under this tab: choose another tab, or press Close.";
    }
    return true;
}

// The second view is entered only from a current design, so it counts as having one even if its
// page list is empty.
bool DesignBrowser::HasDesigns() {
    ThumbnailView& thumbnails = *items_.GetThumbnailView();
    return thumbnails.IsSecondView() || thumbnails.GetCount() > 0;
}

bool DesignBrowser::OnOK() {
    // OK is off without a design; a stray OK keeps the browser open with nothing chosen.
    if (!HasDesigns()) {
        return false;
    }
    chosen_ = 1;
    return !IsOpenDocument();
}

bool DesignBrowser::OnCancel() {
    chosen_ = 0;
    return true;
}

// In the second view the captions are page types, so the design's remembered name is used instead.
// The lookup has its own record and does not move the one the thumbnails read from.
bool DesignBrowser::GetSelectedPath(FileName& path) {
    DesignThumbnails& thumbnails = items_.Thumbnails();
    std::string name;
    if (thumbnails.IsSecondView()) {
        name = thumbnails.DesignName();
    } else {
        (void)thumbnails.GetCaption(thumbnails.GetCurrent(), name);
    }
    DB_BookRec books(connection_);
    if (!books.SelectByName(name)) {
        return false;
    }
    path = books.FilePath();
    return true;
}

int32_t DesignBrowser::GetTabAttributeName(std::string& out) const {
    out = optionsChoice_ != 0 ? kKit : kDocumentType;
    return 1;
}

void DesignBrowser::ApplyOptions(int32_t choice) {
    // Stored before the notification, because DesignSelection answers it by asking
    // GetTabAttributeName, which reads this value.
    optionsChoice_ = choice;
    // The tabs of the new attribute list designs: a design's pages are left first, since
    // while they are shown the tabs offer only that design's name.
    if (items_.Thumbnails().IsSecondView()) {
        items_.SwitchView(false);
    }
    NotifyListeners(kTabAttributeChanged);
}

bool DesignBrowser::IsOpenDocument() {
    FileName path;
    if (!GetSelectedPath(path) || client_ == nullptr) {
        return false;
    }
    // Paths compare as the file system compares them: with case.
    const std::string& design = path.FullPath();
    // Two empty paths do not count as the same book.
    return !design.empty() && design == client_->GetDocumentPath();
}
