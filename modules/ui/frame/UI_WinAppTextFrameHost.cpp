/*
 * Answers what the text frames ask of the running application. Three of the four methods fetch
 * UI_WinApp::Current() on each call and keep no pointer, so they also work before the application
 * object exists or after it has gone: they then report false or null. The external editor is the
 * exception, being taken from UI_ExternalEditor without the application.
 */
#include "ui/frame/UI_WinAppTextFrameHost.h"

#include "ui/frame/UI_MainView.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/kit/UI_ExternalEditor.h"

#include <QWidget>

bool UI_WinAppTextFrameHost::ShowTextBrowser() {
    UI_WinApp* app = UI_WinApp::Current();
    if (app == nullptr || app->MainView() == nullptr || app->Browsers() == nullptr) {
        return false;
    }
    (void)app->Browsers()->Show(UI_MainViewBrowsers::kText);
    return true;
}

bool UI_WinAppTextFrameHost::ShowsBrowserWindow() {
    UI_WinApp* app = UI_WinApp::Current();
    UI_MainViewBrowsers* browsers = app != nullptr ? app->Browsers() : nullptr;
    if (browsers == nullptr) {
        return false;
    }
    // A browser that has no window gives null here and is passed over; the first visible window
    // settles the answer.
    for (int32_t b = 0; b < UI_MainViewBrowsers::kCount; ++b) {
        const QWidget* window = browsers->FrameWindow(static_cast<UI_MainViewBrowsers::Browser>(b));
        if (window != nullptr && window->isVisible()) {
            return true;
        }
    }
    return false;
}

TextBrowserClient* UI_WinAppTextFrameHost::BrowserClient() {
    UI_WinApp* app = UI_WinApp::Current();
    return app != nullptr && app->MainView() != nullptr ? &app->MainView()->Client() : nullptr;
}

UI_ExternalEditor& UI_WinAppTextFrameHost::ExternalEditor() {
    return UI_ExternalEditor::Program();
}
