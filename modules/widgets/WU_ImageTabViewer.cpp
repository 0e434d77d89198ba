/*
 * Paints the tab strip and turns Qt's mouse and drag events into calls on model_, which holds the
 * pages, the selection and the geometry. Calls that change the strip go to the model first and
 * then ask for a repaint. A left press on a tab selects its page and sends a command through
 * onCommand_; moving on with the button down can lead to OnBeginDrag. The drag and drop handlers
 * here refuse what they are offered.
 */
#include "widgets/WU_ImageTabViewer.h"

#include "widgets/QtConversions.h"

#include "Utility/UT_ApplicationServices.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <initializer_list>

namespace {

using wq::ToQRect;

QPolygon ToPolygon(const std::array<UT_IntPoint, 3>& corners) {
    QPolygon polygon;
    for (const UT_IntPoint& corner : corners) {
        polygon << QPoint(corner.x, corner.y);
    }
    return polygon;
}

// A one-pixel line from `from` to `to`, both ends drawn.
void Line(QPainter& painter, const QColor& colour, QPoint from, QPoint to) {
    painter.setPen(QPen(colour, 0));
    painter.drawLine(from, to);
}

// Joined horizontal and vertical segments through the points, each segment drawn up to but not
// including its end, as a pen moved from point to point draws them: where two colours meet at a
// corner, the later line does not paint over the corner the earlier one ended on.
void Path(QPainter& painter, const QColor& colour, std::initializer_list<QPoint> points) {
    painter.setPen(QPen(colour, 0));
    const QPoint* from = points.begin();
    for (const QPoint* to = from + 1; to != points.end(); from = to++) {
        // step is the direction of travel as -1, 0 or 1 on each axis. From (0, 5) to (0, 0) it is
        // (0, -1), so the line stops at (0, 1). Two equal points give no step and are skipped.
        const QPoint step((to->x() > from->x()) - (to->x() < from->x()),
                          (to->y() > from->y()) - (to->y() < from->y()));
        if (step != QPoint()) {
            painter.drawLine(*from, *to - step);
        }
    }
}

} // namespace

WU_ImageTabViewer::WU_ImageTabViewer(QWidget* parent, int tabWidth, int pictureWidth,
                                     int pictureHeight, const QBrush& background)
    : QWidget(parent), model_(tabWidth, pictureWidth, pictureHeight), background_(background) {
    setWindowTitle(QStringLiteral("WU_ImageTabViewer"));
    setAcceptDrops(true);
}

WU_ImageTabViewer::~WU_ImageTabViewer() = default;

void WU_ImageTabViewer::Create(int width, int height) {
    // Widget and model get the same size because painting and hit testing use the model's numbers
    // as widget coordinates. Call this before AddPage, since Layout starts again with hidden tabs.
    resize(width, height);
    model_.Layout(width, height);
    update();
}

void WU_ImageTabViewer::AddPage() {
    model_.AddPage();
    update();
}

void WU_ImageTabViewer::ShowRange(int start, int end) {
    model_.ShowRange(start, end);
    update();
}

void WU_ImageTabViewer::ScrollTo(int page) {
    model_.ScrollTo(page);
    update();
}

void WU_ImageTabViewer::RemovePage(int page) {
    if (model_.RemovePage(page) == WU_RemovePageResult::OutsideRange) {
        // Without application services the failed removal goes unreported. The strip is unchanged
        // either way, so no repaint is needed.
        if (UT_ApplicationServices* services = UT_GetApplicationServices()) {
            services->ShowMessageBox(UT_MessageKind::Error, WU_ImageTabModel::kOutsideRangeMessage);
        }
        return;
    }
    update();
}

void WU_ImageTabViewer::Reset() {
    model_.Reset();
    update();
}

void WU_ImageTabViewer::SelectPage(int page) {
    model_.SelectPage(page);
    update();
}

void WU_ImageTabViewer::InvalidatePage(int page) {
    for (const WU_ImageTab& tab : model_.Tabs()) {
        // Repaints just the tab that shows the page; a page out of view needs nothing.
        if (tab.shown && tab.page == page) {
            update(ToQRect(tab.rect));
        }
    }
}

void WU_ImageTabViewer::Send(const WU_TabCommand& command) {
    if (onCommand_) {
        onCommand_(command);
    }
}

bool WU_ImageTabViewer::OnDrop(const QMimeData&, Qt::DropAction, const QPoint&) {
    return false;
}

Qt::DropAction WU_ImageTabViewer::OnDragEnter(const QMimeData&, Qt::KeyboardModifiers,
                                              const QPoint&) {
    return Qt::IgnoreAction;
}

Qt::DropAction WU_ImageTabViewer::OnDragOver(const QMimeData&, Qt::KeyboardModifiers,
                                             const QPoint&) {
    return Qt::IgnoreAction;
}

void WU_ImageTabViewer::OnDragLeave() {}

void WU_ImageTabViewer::OnBeginDrag(int, Qt::MouseButtons, Qt::KeyboardModifiers) {}

void WU_ImageTabViewer::DrawPicture(QPainter& painter, int page, const QRect& rect) {
    painter.fillRect(rect, Qt::blue);
    painter.setPen(Qt::black);
    // An outlined rect reaches one pixel past its width and height in Qt, so it is shrunk to stay
    // inside the picture. drawText takes the baseline, hence the ascent added below.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.drawText(rect.topLeft() + QPoint(5, 5 + painter.fontMetrics().ascent()),
                     QString::number(page));
}

void WU_ImageTabViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int width = model_.Width();
    const int height = model_.Height();
    // The order matters: background, arrows, the three lines along the foot, then the tabs,
    // because a selected tab has to paint over the foot lines to look open.
    painter.fillRect(rect(), background_);
    if (model_.IsScrolling()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(ToPolygon(model_.LeftArrow()), Qt::WindingFill);
        painter.drawPolygon(ToPolygon(model_.RightArrow()), Qt::WindingFill);
        // DrawPicture draws its outline with the painter's current brush; left black, it would
        // fill the pictures.
        painter.setBrush(Qt::NoBrush);
    }
    const QColor frame = palette().color(QPalette::WindowText);
    Line(painter, frame, QPoint(0, height - 3), QPoint(width - 1, height - 3));
    Line(painter, Qt::white, QPoint(0, height - 2), QPoint(width - 1, height - 2));
    Line(painter, Qt::white, QPoint(0, height - 1), QPoint(width - 1, height - 1));
    // Neighbours share a column, and the later tab draws its left frame over it, so a single line
    // parts them.
    for (const WU_ImageTab& tab : model_.Tabs()) {
        if (tab.shown) {
            PaintTab(painter, tab);
        }
    }
}

void WU_ImageTabViewer::PaintTab(QPainter& painter, const WU_ImageTab& tab) {
    const QColor frame = palette().color(QPalette::WindowText);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor face = palette().color(QPalette::Button);
    const int l = tab.rect.left;
    const int t = tab.rect.top;
    const int r = tab.rect.right;
    const int b = tab.rect.bottom;
    // A QRect made from two points includes both, while the tab's right and bottom are exclusive,
    // so a tab from 0 to 50 fills columns 0 to 49.
    painter.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), face);
    // A selected tab opens toward the strip below it: no frame across its foot, and its
    // highlight and shadow run on down to the bottom edge.
    Path(painter, frame, {{l, b - 3}, {l, t}, {r - 1, t}, {r - 1, b - 3}});
    if (tab.selected) {
        Path(painter, shadow, {{r - 2, t + 1}, {r - 2, b - 3}, {r - 2, b - 2}});
        Path(painter, shadow, {{r - 3, t + 3}, {r - 3, b - 1}});
        Path(painter, Qt::white, {{l + 1, b - 4}, {l + 1, t + 1}, {r - 2, t + 1}});
        Path(painter, Qt::white, {{l + 1, b - 1}, {l + 1, b - 4}});
        Path(painter, Qt::white, {{l + 2, b - 1}, {l + 2, t + 2}, {r - 2, t + 2}});
        Path(painter, Qt::white, {{r - 3, b - 1}, {r - 1, b - 1}});
        Path(painter, Qt::white, {{r - 3, b - 2}, {r - 1, b - 2}});
    } else {
        // An unselected tab gets the frame line and the two white lines across its foot again, as
        // the face fill has just covered them.
        Path(painter, frame, {{l, b - 3}, {r, b - 3}});
        Path(painter, shadow, {{r - 2, t + 1}, {r - 2, b - 3}});
        Path(painter, Qt::white, {{l + 1, b - 4}, {l + 1, t + 1}, {r - 2, t + 1}});
        Path(painter, Qt::white, {{l, b - 1}, {r, b - 1}});
        Path(painter, Qt::white, {{l, b - 2}, {r, b - 2}});
    }
    if (tab.picture.right > tab.picture.left && tab.picture.bottom > tab.picture.top) {
        // Tab coordinates become strip coordinates: a picture at x 9 in a tab starting at 49 is
        // drawn at 58. Saving and restoring keeps the clip, and the pen DrawPicture sets, from
        // reaching the next tab.
        const QRect picture = ToQRect(tab.picture).translated(l, t);
        painter.save();
        painter.setClipRect(picture);
        DrawPicture(painter, tab.page, picture);
        painter.restore();
    }
}

void WU_ImageTabViewer::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int tab = model_.TabAt(point.x(), point.y());
    if (tab >= 0) {
        // mouseMoveEvent works only while this holds a tab. The point is passed relative to the
        // tab, because TabMoved later compares it with points made the same way.
        pressedTab_ = tab;
        const UT_IntRect& rect = model_.Tabs()[static_cast<size_t>(tab)].rect;
        const WU_TabCommand command =
            model_.TabPressed(tab, point.x() - rect.left, point.y() - rect.top);
        update();
        // Sent last, when the model already holds the new selection for the owner to read.
        Send(command);
        return;
    }
    if (const std::optional<WU_TabCommand> command = model_.StripPressed(point.x(), point.y())) {
        Send(*command);
    }
    // An arrow press returns no command but may have moved the range, so the strip is repainted
    // regardless.
    update();
}

void WU_ImageTabViewer::mouseMoveEvent(QMouseEvent* event) {
    if (pressedTab_ < 0) {
        return;
    }
    const QPoint point = event->position().toPoint();
    const UT_IntRect& rect = model_.Tabs()[static_cast<size_t>(pressedTab_)].rect;
    const WU_TabMoveResult result =
        model_.TabMoved(pressedTab_, point.x() - rect.left, point.y() - rect.top);
    switch (result.kind) {
    case WU_TabMoveResult::Kind::BeginDrag:
        // Cleared before the drag starts, because a drag loop such as QDrag::exec can take the
        // button's release, and mouseReleaseEvent would then not clear it.
        pressedTab_ = -1;
        OnBeginDrag(result.page, event->buttons(), event->modifiers());
        break;
    case WU_TabMoveResult::Kind::PressedAgain:
        Send(WU_TabCommand{WU_TabCommand::kCommand, WU_TabCommand::kPressed});
        break;
    case WU_TabMoveResult::Kind::Nothing:
        break;
    }
}

void WU_ImageTabViewer::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && pressedTab_ >= 0) {
        model_.TabReleased(pressedTab_);
        pressedTab_ = -1;
        return;
    }
    // The handler gets the point in tab coordinates. In Qt, buttons() on a release leaves out the
    // button just let go, so the right button is missing from it.
    if (event->button() == Qt::RightButton && onRightButton_) {
        const int tab = model_.TabAt(point.x(), point.y());
        if (tab >= 0) {
            const UT_IntRect& rect = model_.Tabs()[static_cast<size_t>(tab)].rect;
            onRightButton_(event->buttons(), event->modifiers(),
                           point - QPoint(rect.left, rect.top));
        }
    }
}

void WU_ImageTabViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int tab = model_.TabAt(point.x(), point.y());
    if (event->button() == Qt::LeftButton && tab >= 0) {
        // Qt sends a normal press and release before the double click, so by now that press has
        // normally selected the page and sent its own command.
        Send(model_.TabDoubleClicked(tab));
    }
}

void WU_ImageTabViewer::dragEnterEvent(QDragEnterEvent* event) {
    const Qt::DropAction action =
        OnDragEnter(*event->mimeData(), event->modifiers(), event->position().toPoint());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // The chosen action is set outright, as it need not be the one the source proposed.
    event->setDropAction(action);
    event->accept();
}

void WU_ImageTabViewer::dragMoveEvent(QDragMoveEvent* event) {
    // Asked again on each move, so the answer can depend on the position.
    const Qt::DropAction action =
        OnDragOver(*event->mimeData(), event->modifiers(), event->position().toPoint());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void WU_ImageTabViewer::dragLeaveEvent(QDragLeaveEvent*) {
    OnDragLeave();
}

void WU_ImageTabViewer::dropEvent(QDropEvent* event) {
    if (OnDrop(*event->mimeData(), event->dropAction(), event->position().toPoint())) {
        event->acceptProposedAction();
    } else {
        // Ignoring the event tells the drag's source that nothing was taken.
        event->ignore();
    }
}
