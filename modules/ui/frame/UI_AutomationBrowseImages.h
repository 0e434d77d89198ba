#pragma once

#include <QDBusConnection>

#include <cstdint>

inline constexpr uint32_t kImageServerMissingMessage = 15011;

// Browse Images with the image server (when no image frame is selected to take the command):
// the server on the bus is asked to show every image, with the wait cursor up meanwhile. A
// server that cannot be had is told to the user (15011), and a call that fails shows what the
// server said; nothing is thrown.
void UI_BrowseImagesWithServer(QDBusConnection bus);
