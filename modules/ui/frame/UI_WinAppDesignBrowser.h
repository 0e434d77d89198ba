#pragma once

#include "ui/frame/UI_BrowserClient.h"
#include "ui/frame/UI_WinApp.h"

#include "bw/BrowserFrame.h"
#include "dbr/DesignBrowser.h"
#include "dbr/DesignBrowserFrame.h"

#include <memory>

// The application's design browser: its client, the browser, the callback its frame calls on
// closing, and the frame. Made by the first File New outside authoring mode and kept to the
// end of the run; the frame goes before the browser it shows.
struct UI_WinApp::DesignBrowserParts {
    // The client's view of the application: the main window's book.
    struct ClientHost final : UI_BrowserClientHost {
        explicit ClientHost(UI_WinApp& app) : app(app) {}
        UI_BookDoc* ActiveDocument() override;
        // The main view's text browser, as every browser of the program sees it.
        bool IsTextBrowserClean() override;
        UI_WinApp& app;
    };
    struct ClosedCallback final : BrowserFrameCloseCallback {
        explicit ClosedCallback(UI_WinApp& app) : app(app) {}
        void OnFrameClosed(BrowserFrame&) override { app.OnDesignBrowserClosed(); }
        UI_WinApp& app;
    };

    explicit DesignBrowserParts(UI_WinApp& app) : host(app), callback(app) {}

    ClientHost host;
    ClosedCallback callback;
    bool profileRead = false;
    std::string tab;
    std::unique_ptr<DesignBrowser> browser;
    std::unique_ptr<DesignBrowserFrame> frame;
};
