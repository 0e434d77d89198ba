/*
 * Plays a person's drag by sending the X server one pointer, button or key event per timer tick,
 * and works out where on the screen such a drag can start and end. DragPageSet looks up both
 * points, creates the PointerDrag and starts its timer. Step then runs the whole gesture from the
 * event loop, so the caller has to keep the hand alive until Done().
 */
#include "SectionDrag.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/frame/UI_MainViewBrowserSet.h"
#include "ui/frame/UI_WinApp.h"
#include "ui/views/UI_PageTabList.h"
#include "ui/views/UI_PageTabView.h"

#include "bw/BrowserFrame.h"
#include "bw/BrowserListView.h"
#include "bw/BrowserPaintView.h"
#include "bw/BrowserScrollView.h"

#include <QApplication>
#include <QWidget>

// Xlib's macros (None, Bool, Status) come last, after every header that could use the names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace person_path {

// The display connection is null when it cannot be opened. The event senders use it unchecked, so
// Usable() has to be asked before Start().
PointerDrag::PointerDrag(QPoint from, QPoint to, bool withCtrl)
    : display_(XOpenDisplay(nullptr)), from_(from), to_(to), withCtrl_(withCtrl) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
}

PointerDrag::~PointerDrag() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

bool PointerDrag::Usable() const {
    int event = 0, error = 0, major = 0, minor = 0;
    return display_ != nullptr &&
           XTestQueryExtension(display_, &event, &error, &major, &minor) != 0;
}

void PointerDrag::MoveTo(const QPoint& point) {
    // The -1 means the screen the pointer is already on. Xlib buffers requests, so without the
    // flush the event could wait here unsent.
    XTestFakeMotionEvent(display_, -1, point.x(), point.y(), CurrentTime);
    XFlush(display_);
}

void PointerDrag::Button(bool down) {
    XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
    XFlush(display_);
}

void PointerDrag::Ctrl(bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XK_Control_L), down ? True : False,
                      CurrentTime);
    XFlush(display_);
}

// Step 0 goes to the start, step 1 presses, then the moves, the rest, and the release.
void PointerDrag::Step() {
    const int step = step_++;
    if (step == 0) {
        MoveTo(from_);
    } else if (step == 1) {
        Button(true);
    } else if (step < 2 + kMoves) {
        // Steps 2 to 17 give moved 1 to 16, so the last move lands exactly on to_. Multiplying
        // before dividing keeps the rounding small: for a distance of 100, move 3 is 300 / 16,
        // about 19.
        const int moved = step - 1;
        // Ctrl goes down once the pointer has left the cell, so the press stays a plain one.
        if (withCtrl_ && moved == 3) {
            Ctrl(true);
        }
        MoveTo(from_ + (to_ - from_) * moved / kMoves);
    } else if (step < 2 + kMoves + kResting) {
        // Swinging by one pixel keeps motion events coming while the hand rests, as a still
        // pointer makes none.
        MoveTo(to_ + QPoint(step % 2, 0));
    } else {
        timer_.stop();
        // The drop may ask the person something; the release comes back from there first.
        Button(false);
        // Ctrl goes up after the button, so it is still held at the drop.
        if (withCtrl_) {
            Ctrl(false);
        }
        // Tells only that the events were sent; the program may still be handling the drop.
        done_ = true;
    }
}

UI_PageTabList& TabStrip() {
    return *App()->MainFrame()->PageTabView()->Strip();
}

std::optional<QPoint> VisibleTab(int32_t page) {
    const std::optional<QPoint> centre = PageTabCentre(TabStrip(), page);
    if (!centre) {
        return std::nullopt;
    }
    const QPoint global = TabStrip().mapToGlobal(*centre);
    return QApplication::widgetAt(global) == &TabStrip() ? std::optional<QPoint>(global)
                                                         : std::nullopt;
}

std::optional<QPoint> VisibleEnd() {
    const std::optional<QPoint> last = PageTabCentre(TabStrip(), App()->Document()->GetPageCount());
    if (!last) {
        return std::nullopt;
    }
    // With a strip 1000 wide the point is at 800, and the last tab's centre has to lie left of
    // 700.
    const QPoint end(TabStrip().width() * 4 / 5, last->y());
    const QPoint global = TabStrip().mapToGlobal(end);
    return end.x() > last->x() + 100 && QApplication::widgetAt(global) == &TabStrip()
               ? std::optional<QPoint>(global)
               : std::nullopt;
}

std::optional<QPoint> PageSetCell() {
    BrowserFrame* frame = App()->Browsers()->Frame(UI_MainViewBrowsers::kSection);
    BrowserPaintView* cell = frame != nullptr ? frame->ItemView()->Grid()->CellAt(0) : nullptr;
    if (cell == nullptr || !cell->Widget()->isVisible()) {
        return std::nullopt;
    }
    const QPoint centre = cell->Widget()->mapToGlobal(cell->Widget()->rect().center());
    const QWidget* under = QApplication::widgetAt(centre);
    // Windows are compared, not widgets, so a child widget of the browser under the point counts
    // too.
    return under != nullptr && under->window() == frame->Window() ? std::optional<QPoint>(centre)
                                                                  : std::nullopt;
}

void DragPageSet(PersonPath& path, std::unique_ptr<PointerDrag>& hand, std::optional<int32_t> page,
                 bool ctrl) {
    const std::optional<QPoint> cell = PageSetCell();
    const std::optional<QPoint> tab = page ? VisibleTab(*page) : VisibleEnd();
    if (!cell || !tab) {
        path.Fail(!cell ? "no page set cell in sight" : "the drop point is hidden");
        return;
    }
    // Replacing the hand destroys the previous drag and closes its connection.
    hand = std::make_unique<PointerDrag>(*cell, *tab, ctrl);
    if (!hand->Usable()) {
        path.Fail("the X server has no test extension");
        return;
    }
    hand->Start();
}

} // namespace person_path
