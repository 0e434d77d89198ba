// File New outside authoring mode: the design browser and what its closing decides; an
// author's adding of the open book to it.

#include "ui/frame/UI_WinAppDesignBrowser.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_AddDesignDialog.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainView.h"
#include "ui/kit/UI_Profile.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/FileName.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "bd/BrowserSelection.h"
#include "db/ContentDatabase.h"
#include "dbr/DesignAuthoring.h"

#include <QDialog>
#include <QFileInfo>

namespace {

constexpr uint32_t kDesignWithoutFileMessage = 15057;
// The frame's placement is saved and restored under this same prefix in the window-layout
// settings. Changing it makes a saved placement unfindable.
constexpr std::string_view kDesignFramePrefix = "Design Browser : ";
constexpr uint32_t kAddDesignReadOnlyMessage = 15300;
constexpr uint32_t kAddDesignNoDatabaseMessage = 15301;
constexpr uint32_t kAddDesignUnsavedMessage = 15302;
constexpr uint32_t kAddDesignNoCategoryMessage = 15303;
constexpr uint32_t kDesignAddedMessage = 15304;
constexpr uint32_t kDesignNameTakenMessage = 15305;
constexpr uint32_t kDesignOutsideRootsMessage = 15306;
constexpr uint32_t kDesignCategoryGoneMessage = 15307;

} // namespace

UI_BookDoc* UI_WinApp::DesignBrowserParts::ClientHost::ActiveDocument() {
    return app.MainFrame() != nullptr ? app.MainFrame()->Document() : nullptr;
}

// Without a main view the answer is true, so the browser is not held back by text that cannot
// exist yet.
bool UI_WinApp::DesignBrowserParts::ClientHost::IsTextBrowserClean() {
    return app.MainView() == nullptr || app.MainView()->IsTextBrowserClean();
}

DesignBrowser* UI_WinApp::GetDesignBrowser() const {
    return design_ != nullptr ? design_->browser.get() : nullptr;
}

DesignBrowserFrame* UI_WinApp::GetDesignBrowserFrame() const {
    return design_ != nullptr ? design_->frame.get() : nullptr;
}

void UI_WinApp::OnFileNew() {
    // Asked by another program between two bands of a render: the design browser's dialog and
    // the new book wait for the render to stop.
    if (WaitsForRender([this] { OnFileNew(); })) {
        return;
    }
    // The authoring test comes first, so an author's File New neither builds the browser nor reads
    // its settings. In the other case CreateDesignBrowser has both the test and the making as its
    // effect: once it returns true, design_ and its frame are non-null for the lines after this
    // branch.
    if (options_.authoring || !CreateDesignBrowser()) {
        // An empty book (also when there is no main window or no browser: the person still gets
        // a book to work on), once the open book's unsaved changes were asked about.
        if (!document_->IsModified() || document_->SaveModified()) {
            NewDocument();
        }
        return;
    }
    // The call returns with the browser merely on show. No book is replaced here; the chosen
    // design is opened later, in OnDesignBrowserClosed. The frame is kept between uses, so its
    // controls are enabled on each showing.
    design_->frame->EnableControls(true);
    design_->frame->Window()->show();
    design_->frame->Window()->raise();
}

// Makes whatever is still missing, so it can be called repeatedly. Without a main window the
// browser is made but the frame is not, and the result is false; a later call, once the window
// exists, adds the frame to the same browser.
bool UI_WinApp::CreateDesignBrowser() {
    if (design_ == nullptr) {
        design_ = std::make_unique<DesignBrowserParts>(*this);
    }
    DesignBrowserParts& parts = *design_;
    // The saved attribute and tab are taken from the settings on the first call alone. Later calls
    // leave the tab as it stands, so a choice made since then is not overwritten by the saved one.
    const bool first = !parts.profileRead;
    std::string attribute = DesignBrowser::kDocumentType;
    if (first) {
        parts.profileRead = true;
        attribute = Profile().DesignAttribute();
        if (attribute.empty()) {
            attribute = DesignBrowser::kDocumentType;
        }
        parts.tab = Profile().DesignTab();
    }
    if (parts.browser == nullptr) {
        parts.browser = std::make_unique<DesignBrowser>(
            attribute, std::make_unique<UI_BrowserClient>(parts.host), 0,
            environment_.ContentConnection());
    }
    if (parts.frame == nullptr && mainWindow_ != nullptr) {
        parts.frame = std::make_unique<DesignBrowserFrame>(mainWindow_.get(), *parts.browser,
                                                           nullptr, 0, &parts.callback, true);
        (void)UI_MainFrame::RestoreWindowRect(environment_.Settings(), ui_profile::kWindowLayout,
                                              kDesignFramePrefix, *parts.frame->Window());
    }
    if (first && !parts.tab.empty()) {
        BrowserSelection& tabs = *parts.browser->GetTabSource();
        // A saved tab that no longer exists gives a negative index, and the browser's own
        // selection stays.
        if (const int32_t index = tabs.FindByName(parts.tab); index >= 0) {
            (void)tabs.Select(index);
        }
    }
    return parts.browser != nullptr && parts.frame != nullptr;
}

bool UI_WinApp::SelectDesignTabAndNew(const std::string& tab) {
    // The browser is made first, so that a start naming the tab finds it.
    if (!options_.authoring && CreateDesignBrowser()) {
        // This comes after the saved tab was restored in CreateDesignBrowser, so the named tab
        // wins. The second CreateDesignBrowser call, made by OnFileNew, leaves it selected. An
        // unknown name changes nothing, and File New goes on regardless.
        BrowserSelection& tabs = *design_->browser->GetTabSource();
        if (const int32_t index = tabs.FindByName(tab); index >= 0) {
            (void)tabs.Select(index);
        }
    }
    OnFileNew();
    return true;
}

void UI_WinApp::OnDesignBrowserClosed() {
    DesignBrowser* browser = GetDesignBrowser();
    if (browser == nullptr) {
        return;
    }
    const bool chosen = browser->HasSelection() != 0;
    bool opened = false;
    // A design without a file gives no book, whatever book stands open: the person chooses again.
    bool withoutFile = false;
    if (chosen) {
        FileName path;
        if (browser->GetSelectedPath(path) && !path.FullPath().empty()) {
            opened = OpenDesign(path.FullPath());
        } else {
            (void)ShowInfoMessage(kDesignWithoutFileMessage);
            withoutFile = true;
        }
    }
    if (opened) {
        // A book is open, so the start is complete: a later closing of the browser without a
        // choice just returns to that book.
        startupPending_ = false;
        return;
    }
    if (!chosen) {
        // The dialog runs only while the start is pending; its false result means Cancel, which
        // ends the program.
        if (startupPending_ && !RunStartupDialog()) {
            RequestExit();
        }
        return;
    }
    // A design was chosen but gave no book: choose again.
    if (withoutFile || document_ == nullptr || document_->GetPageCount() == 0) {
        // Example: a design's file fails to open while a book of 12 pages is open. The person
        // stays with that book. With 0 pages, or when the design had no file at all, the browser
        // comes up again.
        OnFileNew();
    }
}

void UI_WinApp::SaveDesignBrowserState() {
    DesignBrowser* browser = GetDesignBrowser();
    if (browser == nullptr) {
        return;
    }
    // An empty attribute may be written: CreateDesignBrowser and OnAddDesign read it back as
    // DesignBrowser::kDocumentType.
    std::string attribute;
    (void)browser->GetTabAttributeName(attribute);
    Profile().WriteDesignAttribute(attribute);
    BrowserSelection& tabs = *browser->GetTabSource();
    std::string tab;
    // The count is tested before the current tab is asked for. With no tabs, or no name, the tab
    // saved earlier stays in the settings.
    if (tabs.GetTabCount() > 0 && tabs.GetTabName(tabs.GetCurrent(), tab)) {
        Profile().WriteDesignTab(tab);
    }
    if (DesignBrowserFrame* frame = GetDesignBrowserFrame()) {
        UI_MainFrame::SaveWindowRect(environment_.Settings(), ui_profile::kWindowLayout,
                                     kDesignFramePrefix, frame->Window());
    }
}

int UI_StartupEnvironment::RunAddDesignDialog(UI_AddDesignDialog& dialog) {
    return dialog.exec();
}

void UI_WinApp::OnAddDesign() {
    OdbcConnection* database = GetContentDatabase();
    // A missing database passes this test for an author and is reported by the next one. Outside
    // authoring mode the read-only message comes first, whatever the database's state.
    if (!options_.authoring || (database != nullptr && database->IsReadOnly())) {
        (void)ShowErrorMessage(kAddDesignReadOnlyMessage);
        return;
    }
    if (database == nullptr || !database->IsOpen()) {
        (void)ShowErrorMessage(kAddDesignNoDatabaseMessage);
        return;
    }
    // Others open the design from its file: the book must be there as it is shown.
    if (document_ == nullptr || document_->GetPathName().empty() || document_->IsModified()) {
        (void)ShowInfoMessage(kAddDesignUnsavedMessage);
        return;
    }
    // Taken from the settings, so adding a design works even when no browser was made in this run.
    std::string attribute = Profile().DesignAttribute();
    if (attribute.empty()) {
        attribute = DesignBrowser::kDocumentType;
    }
    std::vector<DesignCategory> categories = DesignCategories(database, attribute);
    if (categories.empty()) {
        (void)ShowErrorMessage(kAddDesignNoCategoryMessage, attribute);
        return;
    }
    std::string title;
    if (BookWorkspace* book = Book()) {
        book->GetTitle(title);
    }
    if (title.empty()) {
        // Only the last suffix is dropped: a file named spring.v2.ext suggests spring.v2.
        title = QFileInfo(QString::fromStdString(document_->GetPathName()))
                    .completeBaseName()
                    .toStdString();
    }
    // The categories are moved into the dialog, so from here on the choice must be read from the
    // dialog, not from the local list.
    UI_AddDesignDialog dialog(mainWindow_.get(), title, attribute, std::move(categories));
    if (environment_.RunAddDesignDialog(dialog) != QDialog::Accepted) {
        return;
    }
    // The sheet size is refreshed before the width and height are copied into the design's record
    // below.
    document_->UpdateSheetSize();
    const DesignCategory category = dialog.Category();
    const NewDesign design{dialog.Name(), document_->GetPathName(), category.id,
                           document_->GetSheetWidth(), document_->GetSheetHeight()};
    // AddDesign has its own refusals, so read-only and missing-category results are handled here
    // although both were tested before the dialog.
    switch (AddDesign(database, design)) {
    case DesignAddResult::Added:
        (void)ShowInfoMessage(kDesignAddedMessage, design.name, category.name);
        return;
    case DesignAddResult::ReadOnly:
        (void)ShowErrorMessage(kAddDesignReadOnlyMessage);
        return;
    case DesignAddResult::NameTaken:
        (void)ShowErrorMessage(kDesignNameTakenMessage, design.name);
        return;
    case DesignAddResult::OutsideSearchRoots:
        (void)ShowErrorMessage(kDesignOutsideRootsMessage, design.file);
        return;
    case DesignAddResult::NoCategory:
        (void)ShowErrorMessage(kDesignCategoryGoneMessage);
        return;
    case DesignAddResult::NoName: // OK is off without a name
    case DesignAddResult::Failed: // the database's error was shown
        return;
    }
}
