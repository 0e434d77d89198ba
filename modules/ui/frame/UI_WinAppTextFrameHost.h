#pragma once

#include "ui/document/UI_TextFrameBox.h"

// The text frames' host the application installs for its run: the main view's text browser and
// browser client, and the program's one external editor.
class UI_WinAppTextFrameHost final : public UI_TextFrameHost {
public:
    bool ShowTextBrowser() override;
    bool ShowsBrowserWindow() override;
    TextBrowserClient* BrowserClient() override;
    UI_ExternalEditor& ExternalEditor() override;
};
