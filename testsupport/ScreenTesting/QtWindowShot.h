#pragma once

// The grab of a Qt window for the copy of a test that runs under Xvfb (ScreenTesting.h). Inline,
// so that the piece's library links no Qt: only the user-interface modules' tests include it.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "ScreenTesting/ScreenTesting.h"

namespace screen_testing {

// Runs the event loop until `done` answers true or `milliseconds` pass (a render posted after a
// paint can take many rounds on a loaded machine); the last answer.
template <class Done>
bool ProcessEventsUntil(Done done, int milliseconds = 15000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

// Shows `window`, waits until the server has mapped and drawn it, reads its pixels back from the
// screen and saves them as <ScreenshotFolder>/<name>.png. Returns the file, or an empty path when
// the window never appeared or the picture could not be written.
inline std::filesystem::path SaveWindow(QWidget& window, std::string_view name) {
    window.show();
    window.raise();
    const auto exposed = [&window] {
        return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
    };
    QElapsedTimer waited;
    waited.start();
    while (!exposed() && waited.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        ::usleep(10 * 1000);
    }
    if (!exposed()) {
        return {};
    }
    // A few more rounds let the first paint reach the server before it is read back.
    for (int round = 0; round < 20; ++round) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(10 * 1000);
    }
    QScreen* screen = window.screen();
    QPixmap picture = screen != nullptr ? screen->grabWindow(window.winId()) : QPixmap();
    if (picture.isNull()) {
        picture = window.grab();
    }
    const std::filesystem::path file = ScreenshotFolder() / (std::string(name) + ".png");
    if (!picture.save(QString::fromStdString(file.string()), "PNG")) {
        return {};
    }
    return file;
}

// Whether the area of a screenshot holds letters or lines: a few dark pixels (the default
// palette writes dark on light).
inline bool ShowsInk(const QImage& picture, const QRect& area) {
    const QRect inside = area.intersected(picture.rect());
    int dark = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            dark += qGray(picture.pixel(x, y)) < 110 ? 1 : 0;
        }
    }
    return dark >= 8;
}

} // namespace screen_testing
