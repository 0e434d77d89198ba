#pragma once

// The offscreen platform says on every raise, size hint or keyboard grab that it cannot do it.
// A test program that opens many windows prints thousands of these lines, and a failing
// program's output is cut to its beginning: the sanitizer's report or the failed assertion at
// its end would be lost. Inline, as QtWindowShot.h, so that the piece's library links no Qt.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace screen_testing {

inline QtMessageHandler& QuietPlatformNext() {
    static QtMessageHandler next = nullptr;
    return next;
}

inline void QuietPlatformHandler(QtMsgType type, const QMessageLogContext& context,
                                 const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support"))) {
        return;
    }
    QuietPlatformNext()(type, context, text);
}

// Drops the platform's notes of what it cannot do; every other message goes on as before.
inline void QuietPlatformNotes() {
    QuietPlatformNext() = qInstallMessageHandler(QuietPlatformHandler);
}

} // namespace screen_testing
