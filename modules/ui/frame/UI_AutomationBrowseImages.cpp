/*
 * Runs the image server's browse command under a wait cursor and reports the outcome once the
 * cursor is restored, so no message appears under it. When the call throws, the result is still
 * Shown, and the stored failure text decides what the user sees.
 */
#include "ui/frame/UI_AutomationBrowseImages.h"

#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_Messages.h"
#include "oa/ImageBrowserDriver.h"

#include <QApplication>

void UI_BrowseImagesWithServer(QDBusConnection bus) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BrowseImagesResult result = BrowseImagesResult::Shown;
    std::string failure;
    try {
        ImageBrowserDriver driver(std::move(bus));
        result = BrowseAllImages(driver);
    } catch (const AutomationError& error) {
        failure = error.what();
    }
    QApplication::restoreOverrideCursor();
    if (result == BrowseImagesResult::NoServer) {
        (void)ShowInfoMessage(kImageServerMissingMessage);
    } else if (!failure.empty()) {
        if (UT_ApplicationServices* services = UT_GetApplicationServices()) {
            services->ShowMessageBox(UT_MessageKind::Error, failure);
        }
    }
}
