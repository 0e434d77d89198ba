#pragma once

#include "Utility/UT_ApplicationServices.h"

#include <cstdint>
#include <memory>
#include <string>

class UI_HelpViewer;
class UT_QtApplicationServices;

// Routes every help request of the program to the help viewer: the table decides the page
// (UI_HelpPageFor), and the viewer, made on the first request that shows something, shows it.
// A dialog control's pop-up request shows its text (UI_HelpPopupText) in a small window by the
// pointer, as What's This does; one without a text opens the viewer as other requests do.
class UI_HelpRouter {
public:
    UI_HelpRouter();
    ~UI_HelpRouter();
    UI_HelpRouter(const UI_HelpRouter&) = delete;
    UI_HelpRouter& operator=(const UI_HelpRouter&) = delete;

    // False, and no window opens, when the request shows nothing.
    bool Show(UT_HelpCommand command, uint32_t context);
    // The viewer; null until a request showed a page.
    UI_HelpViewer* Viewer() { return viewer_.get(); }
    // The text of the last pop-up shown; empty before the first.
    const std::string& LastPopup() const { return lastPopup_; }

private:
    std::unique_ptr<UI_HelpViewer> viewer_;
    std::string lastPopup_;
};

// Makes the services send help requests to `router`, which must outlive them or be uninstalled
// by installing another handler.
void UI_InstallHelp(UT_QtApplicationServices& services, UI_HelpRouter& router);
