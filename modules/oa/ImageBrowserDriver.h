#pragma once

#include "oa/AutomationDriver.h"

#include <cstdint>

// The image server's calls (AutomationServers.h). What its handle means is the server's own.
class ImageBrowserDriver : public AutomationDriver {
public:
    explicit ImageBrowserDriver(QDBusConnection bus);

    int32_t Invoke2(int32_t handle);
    int32_t Invoke5(const QString& text);
    int32_t Invoke6(const QString& text, bool flag);
    int32_t Invoke7(int32_t handle);
    double GetVersion();
};

// What Browse Images came to with the image server.
enum class BrowseImagesResult {
    NoServer,     // the server cannot be had: the program tells the user so
    OtherVersion, // a server of a version it does not drive: nothing more is asked
    Shown,        // the server was asked to show every image
};

// Browse Images: finds the image server and, when it is of the version driven, asks it to show
// "All Images"; the server is let go at the end. Throws AutomationError when a call fails.
BrowseImagesResult BrowseAllImages(ImageBrowserDriver& driver);
