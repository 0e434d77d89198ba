/*
 * Shows one item of a thumbnail view as a framed picture with a caption, and turns mouse input on
 * it into selection, dragging and the default command. The child widget passes paint and mouse
 * events to the cell, which works from the item index it holds, -1 standing for no item. Assign
 * fills the caption, places the picture and shows the cell; Clear undoes this and hides it. The
 * caption's colours follow a remembered selection flag, while painting asks the view afresh, so
 * RefreshSelection must run after the current item changes to bring the two together.
 */
#include "bw/BrowserPaintView.h"

#include "br/ThumbnailView.h"
#include "bw/BrowserBackgroundWindow.h"
#include "bw/BrowserCommands.h"
#include "bw/BrowserControlFactory.h"
#include "bw/BrowserFrame3D.h"

#include "widgets/QtConversions.h"
#include "widgets/WU_Controls.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The cell's widget hands its events to the cell.
class CellWidget : public BrowserForwardingWidget<> {
public:
    CellWidget(QWidget* parent, BrowserPaintView& owner) : BrowserForwardingWidget(parent, owner) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

protected:
    BrowserPaintView* Cell() const { return static_cast<BrowserPaintView*>(Owner()); }

    void paintEvent(QPaintEvent* event) override {
        if (Cell() != nullptr && !event->region().isEmpty()) {
            QPainter painter(this);
            const QRect area = event->rect();
            // QRect's right() and bottom() name the last pixel inside, while the cell takes the
            // edge just past it: an area at x 0 and 10 wide has right() 9 and is passed on as 0 to
            // 10.
            Cell()->OnPaint(
                painter, UT_IntRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1});
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (Cell() != nullptr && event->button() == Qt::LeftButton) {
            Cell()->OnButtonDown(Point(*event));
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // A move event carries no button of its own, so the held buttons are tested here, unlike
        // in the press and release handlers.
        if (Cell() != nullptr && (event->buttons() & Qt::LeftButton) != 0) {
            Cell()->OnMouseMove(Point(*event));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (Cell() != nullptr && event->button() == Qt::LeftButton) {
            Cell()->OnButtonUp();
        }
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (Cell() != nullptr && event->button() == Qt::LeftButton) {
            Cell()->OnDoubleClick();
        }
    }

private:
    static UT_IntPoint Point(const QMouseEvent& event) {
        const QPoint point = event.position().toPoint();
        return UT_IntPoint{point.x(), point.y()};
    }
};

constexpr int kCaptionHeight = 15;

} // namespace

BrowserPaintView::BrowserPaintView(uint32_t id, QWidget* parent, ThumbnailView& view,
                                   BrowserCellFactory& factory, const UT_IntRect& rect)
    : BrowserWindowControl(id), view_(view), factory_(factory) {
    auto* cell = new CellWidget(parent, *this);
    Adopt(cell, cell);
    cell->hide();
    if (BeforeCreate()) {
        caption_ = factory_.CreateCellCaption(cell);
        picture_ = factory_.CreatePictureWindow(0, cell, view_, UT_IntRect{});
    }
    // The geometry is set after the caption and picture exist, so that a resize passed to OnSize
    // finds them to place.
    cell->setGeometry(wq::ToQRect(rect));
}

BrowserPaintView::~BrowserPaintView() = default;

void BrowserPaintView::SetFont(const QFont* font, bool redraw) {
    if (BeforeFont(font)) {
        WU_Control::SetFont(font, redraw);
    }
}

void BrowserPaintView::SetCaptionFont(const QFont* font, bool redraw) {
    if (caption_ && BeforeFont(font)) {
        caption_->SetFont(font, redraw);
        // The ellipsis depends on the font's metrics, so the text is cut anew from the full
        // caption.
        ShowCaption();
    }
}

browser_grid::Size BrowserPaintView::GetDesiredSize() {
    return browser_grid::DesiredCellSize(view_.GetPictureSize());
}

bool BrowserPaintView::IsCurrent() const {
    // The test for -1 keeps an empty cell from counting as current should the view itself report
    // -1.
    return index_ != -1 && index_ == view_.GetCurrent();
}

void BrowserPaintView::Assign(int32_t index, bool redraw) {
    // The index is stored before the hook is asked. A hook that returns false therefore leaves
    // caption, picture and visibility as they were, but the cell already answers for the new item.
    index_ = index;
    if (!BeforeAssign(index)) {
        return;
    }
    // The result of GetCaption is ignored, so the text is emptied first; otherwise the previous
    // item's name could stay when the view supplies none.
    captionText_.clear();
    (void)view_.GetCaption(index, captionText_);
    ShowCaption();
    if (picture_) {
        picture_->SetIndex(index, false);
    }
    PlacePicture();
    // This must come before ColourCaption, which picks its colours from selected_.
    selected_ = IsCurrent();
    ColourCaption();
    Show(true);
    if (redraw && Widget() != nullptr) {
        Widget()->update();
        if (picture_ && picture_->Widget() != nullptr) {
            picture_->Widget()->update();
        }
    }
}

void BrowserPaintView::Clear() {
    // A cell that is already empty returns before the hook runs, so clearing it repeatedly costs
    // nothing.
    if (index_ == -1 || !BeforeClear()) {
        return;
    }
    index_ = -1;
    // OnMouseMove does not look at the index, so an armed drag left here could start a drag of
    // item -1.
    dragArmed_ = false;
    captionText_.clear();
    ShowCaption();
    if (picture_) {
        picture_->ClearIndex();
    }
    Show(false);
}

void BrowserPaintView::ShowCaption() {
    if (!caption_ || caption_->Widget() == nullptr) {
        return;
    }
    // A name wider than the cell ends in an ellipsis rather than losing both ends.
    QWidget& label = *caption_->Widget();
    const QString full = wq::ToQString(captionText_);
    const QString shown =
        label.fontMetrics().elidedText(full, Qt::ElideRight, std::max(0, label.width()));
    caption_->SetText(shown.toStdString());
}

void BrowserPaintView::OnSize(int width, int height) {
    if (!BeforeSize(width, height)) {
        return;
    }
    if (caption_) {
        // The caption leaves one pixel free at the sides and bottom for the cell's frame. In a
        // cell 100 wide and 120 high it starts at (1, 104), is 98 wide and ends before row 119.
        caption_->Move(1, height - 16, width - 2, kCaptionHeight);
        ShowCaption();
    }
    PlacePicture();
}

void BrowserPaintView::PlacePicture() {
    if (index_ == -1 || Widget() == nullptr) {
        return;
    }
    PictureSize size;
    (void)view_.GetPictureSizeAt(index_, size);
    // The rectangle is kept as well as applied, because OnPaint draws the frame around it and
    // InvalidateBorder cuts it out of the area to redraw.
    pictureRect_ = browser_grid::PlacePicture(
        view_.IsGridMode(), browser_grid::Size{Widget()->width(), Widget()->height()}, size);
    if (picture_) {
        picture_->Move(pictureRect_.left, pictureRect_.top, pictureRect_.right - pictureRect_.left,
                       pictureRect_.bottom - pictureRect_.top);
    }
}

void BrowserPaintView::OnPaint(QPainter& painter, const UT_IntRect& update) {
    if (index_ == -1 || Widget() == nullptr) {
        return;
    }
    // The view is asked rather than selected_, so the background is right even if a paint arrives
    // before RefreshSelection.
    const bool selected = IsCurrent();
    if (!BeforePaint(painter)) {
        return;
    }
    const QPalette& palette = Widget()->palette();
    const UT_IntRect frame{0, 0, Widget()->width() - 1, Widget()->height() - 1};
    // The right and bottom of pictureRect_ lie just past the picture, while a frame's corners are
    // pixels that get drawn. A picture from 10 to 90 covers pixels 10 to 89, so its frame runs
    // from 9 to 90.
    const UT_IntRect pictureFrame{pictureRect_.left - 1, pictureRect_.top - 1, pictureRect_.right,
                                  pictureRect_.bottom};
    // Selection reverses the relief: the cell looks pressed in and the picture stands out, with
    // its frame one pixel further out than in the plain state.
    if (selected) {
        painter.fillRect(wq::ToQRect(update), palette.color(QPalette::Highlight));
        browser_3d::DrawSunkenFrame(painter, frame, palette);
        browser_3d::DrawRaisedFrame2(painter,
                                     UT_IntRect{pictureFrame.left - 1, pictureFrame.top - 1,
                                                pictureFrame.right + 1, pictureFrame.bottom + 1},
                                     palette);
    } else {
        browser_3d::DrawRaisedFrame(painter, frame, palette);
        browser_3d::DrawSunkenFrame(painter, pictureFrame, palette);
    }
}

void BrowserPaintView::RefreshSelection() {
    const bool selected = IsCurrent();
    // Callers may run this over a whole grid; cells whose state did not change stop here and are
    // not redrawn.
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    ColourCaption();
    InvalidateBorder();
}

void BrowserPaintView::InvalidateBorder() {
    if (Widget() == nullptr) {
        return;
    }
    // Everything but the picture, which looks the same either way.
    QRegion border(Widget()->rect());
    border -= wq::ToQRect(pictureRect_);
    Widget()->update(border);
}

void BrowserPaintView::ColourCaption() {
    // The hook is tested last, so it runs only when there is a caption widget to colour.
    if (!caption_ || caption_->Widget() == nullptr || OnCtlColorHook()) {
        return;
    }
    QWidget& label = *caption_->Widget();
    if (selected_) {
        QPalette palette = label.palette();
        palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
        palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
        label.setPalette(palette);
        // A label does not paint its own background by default, so the highlight colour would not
        // show without this.
        label.setAutoFillBackground(true);
    } else {
        // An empty palette drops the label's own colours and lets it inherit its parent's again.
        label.setPalette(QPalette());
        label.setAutoFillBackground(false);
    }
}

void BrowserPaintView::OnButtonDown(const UT_IntPoint& point) {
    if (index_ == -1) {
        return;
    }
    view_.SetCurrent(index_);
    if (view_.CanDrag()) {
        // pressed_ has meaning only while dragArmed_ is set.
        dragArmed_ = true;
        pressed_ = point;
    }
}

void BrowserPaintView::OnMouseMove(const UT_IntPoint& point) {
    if (dragArmed_ && browser_grid::PastDragThreshold(pressed_, point)) {
        // Disarmed before the call, so that moves arriving during or after the drag do not start a
        // second one.
        dragArmed_ = false;
        view_.StartDrag(index_);
    }
}

void BrowserPaintView::OnButtonUp() {
    dragArmed_ = false;
}

void BrowserPaintView::OnDoubleClick() {
    if (Widget() != nullptr) {
        // The command carries no index; the first press of the double-click has already made this
        // item current.
        PostBrowserCommand(Widget()->window(), browser_command::kDefaultAction, this);
    }
}
