/*
 * Pushes a wait cursor onto Qt's stack of override cursors and pops it again, with shown_ keeping
 * this object's pushes and pops paired.
 */
#include "bw/BrowserWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

BrowserWaitCursor::BrowserWaitCursor() {
    Show();
}

BrowserWaitCursor::~BrowserWaitCursor() {
    Restore();
}

void BrowserWaitCursor::Restore() {
    if (shown_) {
        QGuiApplication::restoreOverrideCursor();
        shown_ = false;
    }
}

void BrowserWaitCursor::Show() {
    if (!shown_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        shown_ = true;
    }
}
