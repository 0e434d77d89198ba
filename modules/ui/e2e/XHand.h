#pragma once

// A person's hand on the X server: clicks, keys and wheel notches sent through the server's test
// extension, so the program receives them as it receives a person's. Xlib stays out of this
// header: its macros (None, Bool, Status) would rename what the files that include it declare.

#include <QPoint>

struct _XDisplay;
class QWidget;

namespace person_path {

class XHand {
public:
    XHand();
    ~XHand();
    XHand(const XHand&) = delete;
    XHand& operator=(const XHand&) = delete;

    bool Usable() const;
    // A left click at a point of the widget.
    void Click(const QWidget& widget, const QPoint& at);
    // A key's press and release; `keysym` is one of X's XK_ values.
    void Key(unsigned long keysym);
    // The pointer to the screen point, then one notch of the wheel (a press and release of its
    // button), with Ctrl held when asked.
    void Notch(const QPoint& at, unsigned button, bool withCtrl);

private:
    _XDisplay* display_;
};

} // namespace person_path
