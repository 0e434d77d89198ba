/*
 * Carries automation commands into the running application, asking the application object afresh
 * on each call for its browser, job queue or main window. A tab name the browser does not know
 * leaves the tab selection alone, and the new file is still started.
 */
#include "ui/frame/UI_AutomationAppHost.h"

#include "ui/frame/UI_WinApp.h"

#include "bd/BrowserSelection.h"
#include "dbr/DesignBrowser.h"

void UI_AutomationAppHost::SelectDesignTabAndNew(const std::string& tab) {
    if (DesignBrowser* browser = app_.GetDesignBrowser()) {
        BrowserSelection& tabs = *browser->GetTabSource();
        if (const int32_t index = tabs.FindByName(tab); index >= 0) {
            (void)tabs.Select(index);
        }
    }
    app_.OnFileNew();
}

bool UI_AutomationAppHost::OpenDesign(const std::string& path) {
    return app_.OpenDesign(path);
}

void UI_AutomationAppHost::FileNew() {
    app_.OnFileNew();
}

UI_WorkspaceFileTarget* UI_AutomationAppHost::Workspace() {
    // Calling an empty std::function would throw, so the finder is tested along with the main
    // window.
    if (app_.MainWindow() == nullptr || !workspace_) {
        return nullptr;
    }
    return workspace_();
}

bool UI_AutomationAppHost::IsRendering() {
    return app_.GetJobQueue().IsBusy();
}
