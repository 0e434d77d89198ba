#pragma once

// A person dragging the section browser's page set onto the page tabs with the X server's own
// pointer: the pointer moves and its button and Ctrl go down and up through the X server's test
// extension, so the drags run in the window system's own drag loop, as a person's do.

#include "PersonPath.h"

#include <QPoint>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

struct _XDisplay;
class UI_PageTabList;

namespace person_path {

// A person's hand on the X server's pointer: it goes to a point, presses, travels to another
// point in small moves (holding Ctrl once the drag is under way, when asked), rests there and
// lets go. Each move is a turn of the event loop apart, so the program's drag loop follows it.
class PointerDrag {
public:
    PointerDrag(QPoint from, QPoint to, bool withCtrl);
    ~PointerDrag();
    PointerDrag(const PointerDrag&) = delete;
    PointerDrag& operator=(const PointerDrag&) = delete;

    bool Usable() const;
    void Start() { timer_.start(kStepMilliseconds); }
    bool Done() const { return done_; }

private:
    static constexpr int kStepMilliseconds = 40;
    static constexpr int kMoves = 16;
    static constexpr int kResting = 6;

    void MoveTo(const QPoint& point);
    void Button(bool down);
    void Ctrl(bool down);
    void Step();

    _XDisplay* display_;
    QPoint from_;
    QPoint to_;
    bool withCtrl_;
    QTimer timer_;
    int step_ = 0;
    bool done_ = false;
};

// The main window's page tab strip.
UI_PageTabList& TabStrip();

// The screen point of the tab of page `page`, when the person can see it there: the strip is
// the widget under that point, not a browser window over it.
std::optional<QPoint> VisibleTab(int32_t page);

// A point of the strip after its last tab, where a drop goes to the end of the book, when the
// person can see it there.
std::optional<QPoint> VisibleEnd();

// The screen point of the section browser's cell of the page set, when the browser is in front
// of the main window there.
std::optional<QPoint> PageSetCell();

// Starts a drag of the page set onto the tab of `page`, or after the last tab without one;
// fails the path when the person could not see either end.
void DragPageSet(PersonPath& path, std::unique_ptr<PointerDrag>& hand, std::optional<int32_t> page,
                 bool ctrl);

} // namespace person_path
