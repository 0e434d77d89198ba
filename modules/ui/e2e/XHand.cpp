/*
 * Opens its own connection to the default X display and fakes pointer, wheel and key events on it
 * through XTest. Each action queues its events and flushes them at the end, without waiting for
 * the receiving program to react, so callers watch for the effect themselves. Usable must have
 * answered true before any action is called.
 */
#include "XHand.h"

#include <QWidget>

// Xlib's macros (None, Bool, Status) come last, after every header that could use the names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace person_path {

XHand::XHand() : display_(XOpenDisplay(nullptr)) {}

XHand::~XHand() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

bool XHand::Usable() const {
    int event = 0, error = 0, major = 0, minor = 0;
    return display_ != nullptr &&
           XTestQueryExtension(display_, &event, &error, &major, &minor) != 0;
}

void XHand::Click(const QWidget& widget, const QPoint& at) {
    const QPoint global = widget.mapToGlobal(at);
    // Screen -1 means the one the pointer is on now. The motion comes first because a button event
    // lands wherever the pointer is.
    XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
}

void XHand::Key(unsigned long keysym) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
}

void XHand::Notch(const QPoint& at, unsigned button, bool withCtrl) {
    XTestFakeMotionEvent(display_, -1, at.x(), at.y(), CurrentTime);
    const KeyCode ctrl = XKeysymToKeycode(display_, XK_Control_L);
    if (withCtrl) {
        XTestFakeKeyEvent(display_, ctrl, True, CurrentTime);
    }
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    // Released after the button, so the next notch without Ctrl arrives as a plain one.
    if (withCtrl) {
        XTestFakeKeyEvent(display_, ctrl, False, CurrentTime);
    }
    XFlush(display_);
}

} // namespace person_path
