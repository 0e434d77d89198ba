#pragma once

#include "ui/frame/UI_Automation.h"

#include <functional>

class UI_WinApp;

// The automation object's way into the running program: the application object, and the main
// window's workspace view as the program finds it.
class UI_AutomationAppHost final : public UI_AutomationHost {
public:
    // The workspace view of the main window; null while the window has none.
    using WorkspaceFinder = std::function<UI_WorkspaceFileTarget*()>;

    UI_AutomationAppHost(UI_WinApp& app, WorkspaceFinder workspace)
        : app_(app), workspace_(std::move(workspace)) {}

    void SelectDesignTabAndNew(const std::string& tab) override;
    bool OpenDesign(const std::string& path) override;
    void FileNew() override;
    UI_WorkspaceFileTarget* Workspace() override;
    bool IsRendering() override;

private:
    UI_WinApp& app_;
    WorkspaceFinder workspace_;
};
