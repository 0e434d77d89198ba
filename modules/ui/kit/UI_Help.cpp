/*
 * Takes help requests from the application services, shows a control's text by the pointer, and
 * otherwise has the help table name a page for the viewer, which is made once and kept.
 */
#include "ui/kit/UI_Help.h"

#include "ui/kit/UI_HelpTable.h"
#include "ui/kit/UI_HelpViewer.h"
#include "widgets/UT_QtApplicationServices.h"

#include <QCursor>
#include <QWhatsThis>

#include <utility>

UI_HelpRouter::UI_HelpRouter() = default;

// Defined here, where UI_HelpViewer is a complete type, as unique_ptr needs to delete it.
UI_HelpRouter::~UI_HelpRouter() = default;

bool UI_HelpRouter::Show(UT_HelpCommand command, uint32_t context) {
    if (command == UT_HelpCommand::ContextPopup) {
        if (std::optional<std::string> text = UI_HelpPopupText(context)) {
            lastPopup_ = std::move(*text);
            QWhatsThis::showText(QCursor::pos(), QString::fromStdString(lastPopup_));
            return true;
        }
    }
    // A pop-up request without a text also comes here, and UI_HelpPageFor answers it with the
    // contents page.
    const std::optional<std::string> page = UI_HelpPageFor(command, context);
    if (!page) {
        return false;
    }
    if (!viewer_) {
        viewer_ = std::make_unique<UI_HelpViewer>();
    }
    return viewer_->ShowPage(*page);
}

void UI_InstallHelp(UT_QtApplicationServices& services, UI_HelpRouter& router) {
    services.SetHelpHandler([&router](UT_HelpCommand command, uint32_t context) {
        return router.Show(command, context);
    });
}
