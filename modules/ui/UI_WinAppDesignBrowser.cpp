// File New outside authoring mode: the design browser and what its closing decides.

#include "ui/UI_WinAppDesignBrowser.h"

#include "ui/UI_BookDoc.h"
#include "ui/UI_MainFrame.h"
#include "ui/UI_MainView.h"
#include "ui/UI_Profile.h"

#include "Book/BookWorkspace/BookWorkspace.h"
#include "FileStorage/FileName.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_Settings.h"
#include "bd/BrowserSelection.h"

namespace {

constexpr uint32_t kDesignWithoutFileMessage = 15057;
// CreateDesignBrowser restores the window's place under this prefix and SaveDesignBrowserState
// stores it there, so both must pass the same one.
constexpr std::string_view kDesignFramePrefix = "Design Browser : ";

} // namespace

UI_BookDoc* UI_WinApp::DesignBrowserParts::ClientHost::ActiveDocument() {
    return app.MainFrame() != nullptr ? app.MainFrame()->Document() : nullptr;
}

bool UI_WinApp::DesignBrowserParts::ClientHost::IsTextBrowserClean() {
    return app.MainView() == nullptr || app.MainView()->IsTextBrowserClean();
}

// Null until CreateDesignBrowser has run; the browser can exist while the frame is still missing.
DesignBrowser* UI_WinApp::GetDesignBrowser() const {
    return design_ != nullptr ? design_->browser.get() : nullptr;
}

DesignBrowserFrame* UI_WinApp::GetDesignBrowserFrame() const {
    return design_ != nullptr ? design_->frame.get() : nullptr;
}

void UI_WinApp::OnFileNew() {
    if (options_.authoring) {
        NewDocument();
        return;
    }
    if (!CreateDesignBrowser()) {
        // No main window or no browser: the person still gets a book to work on.
        NewDocument();
        return;
    }
    // The frame needs no check here: CreateDesignBrowser returns true only when both browser and
    // frame exist.
    design_->frame->EnableControls(true);
    design_->frame->Window()->show();
    design_->frame->Window()->raise();
}

// Makes only what is missing, so it may be called again at any time. Without a main window it
// makes the browser, returns false, and a later call can add the frame.
bool UI_WinApp::CreateDesignBrowser() {
    if (design_ == nullptr) {
        design_ = std::make_unique<DesignBrowserParts>(*this);
    }
    DesignBrowserParts& parts = *design_;
    const bool first = !parts.profileRead;
    std::string attribute = DesignBrowser::kDocumentType;
    if (first) {
        // The profile is read once. Later calls leave the tab alone, so reopening the browser
        // keeps the one last selected.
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
    // The frame refers to the browser, so the browser has to be made before it.
    if (parts.frame == nullptr && mainWindow_ != nullptr) {
        parts.frame = std::make_unique<DesignBrowserFrame>(mainWindow_.get(), *parts.browser,
                                                           nullptr, 0, &parts.callback, true);
        (void)UI_MainFrame::RestoreWindowRect(environment_.Settings(), ui_profile::kWindowLayout,
                                              kDesignFramePrefix, *parts.frame->Window());
    }
    if (first && !parts.tab.empty()) {
        BrowserSelection& tabs = *parts.browser->GetTabSource();
        // A negative index means that no tab has the stored name; the current tab then stays.
        if (const int32_t index = tabs.FindByName(parts.tab); index >= 0) {
            (void)tabs.Select(index);
        }
    }
    return parts.browser != nullptr && parts.frame != nullptr;
}

bool UI_WinApp::SelectDesignTabAndNew(const std::string& tab) {
    // The browser is made first, so that a start naming the tab finds it.
    if (!options_.authoring && CreateDesignBrowser()) {
        BrowserSelection& tabs = *design_->browser->GetTabSource();
        if (const int32_t index = tabs.FindByName(tab); index >= 0) {
            (void)tabs.Select(index);
        }
    }
    // OnFileNew calls CreateDesignBrowser again, but the profile has been read by then, so its
    // stored tab does not replace the one selected here.
    OnFileNew();
    return true;
}

void UI_WinApp::OnDesignBrowserClosed() {
    DesignBrowser* browser = GetDesignBrowser();
    if (browser == nullptr) {
        return;
    }
    // Closing without a choice and choosing a design that fails to open part ways below, so the
    // two are kept in separate flags.
    const bool chosen = browser->HasSelection() != 0;
    bool opened = false;
    if (chosen) {
        FileName path;
        if (browser->GetSelectedPath(path) && !path.FullPath().empty()) {
            opened = OpenDesign(path.FullPath());
        } else {
            (void)ShowInfoMessage(kDesignWithoutFileMessage);
        }
    }
    if (opened) {
        // Start-up ends only when a book has opened; until then, closing the browser without a
        // choice leads back to the start-up dialog.
        startupPending_ = false;
        return;
    }
    if (!chosen) {
        // Once start-up is over, closing without a choice changes nothing. During it, a start-up
        // dialog that returns false ends the program.
        if (startupPending_ && !RunStartupDialog()) {
            RequestExit();
        }
        return;
    }
    // A design was chosen but gave no book: choose again.
    if (document_ == nullptr || document_->GetPageCount() == 0) {
        // Reached only when there is no document or it has no pages; a book that still has pages
        // stays open instead.
        OnFileNew();
    }
}

void UI_WinApp::SaveDesignBrowserState() {
    DesignBrowser* browser = GetDesignBrowser();
    if (browser == nullptr) {
        return;
    }
    std::string attribute;
    (void)browser->GetTabAttributeName(attribute);
    // An empty attribute may be written: CreateDesignBrowser replaces it with kDocumentType when
    // it reads the profile.
    Profile().WriteDesignAttribute(attribute);
    BrowserSelection& tabs = *browser->GetTabSource();
    std::string tab;
    // With no tab to name, the profile keeps the tab stored earlier.
    if (tabs.GetTabCount() > 0 && tabs.GetTabName(tabs.GetCurrent(), tab)) {
        Profile().WriteDesignTab(tab);
    }
    if (DesignBrowserFrame* frame = GetDesignBrowserFrame()) {
        UI_MainFrame::SaveWindowRect(environment_.Settings(), ui_profile::kWindowLayout,
                                     kDesignFramePrefix, frame->Window());
    }
}
