/*
 * Shows a window of rows over a thumbnail view: the cells stay where they are, and scrolling
 * changes which item each is assigned. A layout pass derives the geometry, cell count and largest
 * first row from the widget's size; then the first row is chosen, the scroll bar set and the items
 * dealt out, in that order, since each step uses the results of the one before. firstRow_ is the
 * scroll position that counts, and the scroll bar is made to follow it. Notifications from the
 * view lead either to a full pass or, when just the current item changed, to a refresh of the
 * highlights.
 */
#include "bw/BrowserScrollView.h"

#include "br/ThumbnailView.h"
#include "bw/BrowserControlFactory.h"
#include "bw/BrowserPaintView.h"
#include "bw/BrowserWaitCursor.h"

#include "widgets/QtConversions.h"

#include <QScrollBar>
#include <QStyle>

#include <algorithm>

// Makes the grid's cells through the browser factory, as children of the grid with its fonts.
class BrowserScrollView::CellMaker : public ThumbnailCellFactory {
public:
    explicit CellMaker(BrowserScrollView& grid) : grid_(grid) {}

    std::unique_ptr<ThumbnailCell> CreateCell(int32_t id, ThumbnailView& view) override {
        // The rectangle is empty because LayOut moves the cell to its place after the vector has
        // grown.
        std::unique_ptr<BrowserPaintView> cell = grid_.factory_.CreateThumbnailCell(
            static_cast<uint32_t>(id), grid_.Widget(), view, grid_.factory_, UT_IntRect{});
        // The factory may return nothing; the null is passed on, and LayOut and Reassign skip such
        // positions.
        if (cell) {
            cell->SetFont(grid_.normalFont_, false);
            cell->SetCaptionFont(grid_.captionFont_, false);
        }
        return cell;
    }

private:
    BrowserScrollView& grid_;
};

// The maker keeps a reference to the grid and reads its widget and fonts when a cell is made, so
// cells must not be requested until the widget has been adopted. LayOut makes that request, first
// reached through OnSize.
BrowserScrollView::BrowserScrollView(uint32_t id, QWidget* parent, ThumbnailView& view,
                                     BrowserCellFactory* factory, const UT_IntRect& rect)
    : BrowserWindowControl(id), view_(view),
      factory_(factory != nullptr ? *factory : BrowserCellFactory::Shared()),
      maker_(std::make_unique<CellMaker>(*this)),
      cells_(std::make_unique<ThumbnailCellVector>(*maker_, view)) {
    auto* grid = new BrowserForwardingWidget<>(parent, *this);
    Adopt(grid, grid);
    grid->setObjectName(QStringLiteral("BrowserScrollView"));
    scrollBar_ = new QScrollBar(Qt::Vertical, grid);
    scrollBar_->hide();
    // actionTriggered reports what the user does with the bar and is not sent by setValue, so the
    // grid can move the bar to match firstRow_ without being called back.
    QObject::connect(scrollBar_, &QScrollBar::actionTriggered, grid, [this](int action) {
        using browser_grid::ScrollAction;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            Scroll(ScrollAction::LineUp);
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            Scroll(ScrollAction::LineDown);
            break;
        case QAbstractSlider::SliderPageStepSub:
            Scroll(ScrollAction::PageUp);
            break;
        case QAbstractSlider::SliderPageStepAdd:
            Scroll(ScrollAction::PageDown);
            break;
        case QAbstractSlider::SliderMove:
            // While this signal is sent, Qt has moved sliderPosition but not yet value, so value()
            // would give the place before the move.
            Scroll(ScrollAction::Position, scrollBar_->sliderPosition());
            break;
        case QAbstractSlider::SliderToMinimum:
            Scroll(ScrollAction::Top);
            break;
        case QAbstractSlider::SliderToMaximum:
            Scroll(ScrollAction::Bottom);
            break;
        default:
            break;
        }
    });
    view_.AddListener(this);
    grid->setGeometry(wq::ToQRect(rect));
    grid->show();
    // Qt may hold back the resize event until the widget is really visible, so the first layout is
    // made here directly.
    OnSize(grid->width(), grid->height());
}

BrowserScrollView::~BrowserScrollView() {
    // The scroll bar is a child of the grid's widget and is destroyed with it, so the pointer is
    // used only while the widget is still there.
    if (Widget() != nullptr) {
        QObject::disconnect(scrollBar_, nullptr, nullptr, nullptr);
    }
    // The cells go before the maker that made them and the widget they live in.
    cells_.reset();
}

int BrowserScrollView::ScrollBarWidth() const {
    // The width comes from the style and not from the bar's geometry, so it is known even while
    // the bar is hidden or not yet placed.
    return scrollBar_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
}

browser_grid::Size BrowserScrollView::Client() const {
    return Widget() != nullptr ? browser_grid::Size{Widget()->width(), Widget()->height()}
                               : browser_grid::Size{};
}

BrowserPaintView* BrowserScrollView::CellAt(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= cells_->Count()) {
        return nullptr;
    }
    // The cast holds because CellMaker, the factory given to the vector, makes nothing but
    // BrowserPaintView cells.
    return static_cast<BrowserPaintView*>(cells_->At(static_cast<size_t>(position)));
}

void BrowserScrollView::SetFont(const QFont* font, bool redraw) {
    // The pointer itself is kept and handed to cells made later, so the font must stay alive until
    // another is set or the grid is gone.
    normalFont_ = font;
    for (size_t position = 0; position < cells_->Count(); ++position) {
        CellAt(static_cast<int>(position))->SetFont(font, redraw);
    }
}

void BrowserScrollView::SetCaptionFont(const QFont* font, bool redraw) {
    captionFont_ = font;
    for (size_t position = 0; position < cells_->Count(); ++position) {
        CellAt(static_cast<int>(position))->SetCaptionFont(font, redraw);
    }
}

void BrowserScrollView::LayOut() {
    const bool gridMode = view_.IsGridMode();
    if (gridMode && !desiredCell_) {
        // A prototype cell tells the size of every cell; it is measured once.
        std::unique_ptr<BrowserPaintView> prototype =
            factory_.CreateThumbnailCell(0, Widget(), view_, factory_, UT_IntRect{});
        // Without a prototype the size is worked out from the view's picture size, so desiredCell_
        // is set either way and the measuring is not repeated.
        desiredCell_ = prototype ? prototype->GetDesiredSize()
                                 : browser_grid::DesiredCellSize(view_.GetPictureSize());
    }
    geometry_ = browser_grid::Geometry(gridMode, desiredCell_.value_or(browser_grid::Size{}),
                                       Client(), ScrollBarWidth());
    const int count = geometry_.CellCount();
    cells_->Resize(static_cast<size_t>(count));
    for (int position = 0; position < count; ++position) {
        if (BrowserPaintView* cell = CellAt(position)) {
            const UT_IntRect rect = geometry_.CellRect(position);
            cell->Move(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        }
    }
    largest_ = geometry_.LargestFirstRow(view_.GetCount());
    // A larger window or fewer items can leave the old first row too far down: 7 becomes 4 when
    // the largest is now 4.
    firstRow_ = std::clamp(firstRow_, 0, largest_);
}

void BrowserScrollView::Reassign(bool redraw) {
    const int32_t count = view_.GetCount();
    for (int position = 0; position < geometry_.CellCount(); ++position) {
        BrowserPaintView* cell = CellAt(position);
        if (cell == nullptr) {
            continue;
        }
        const int32_t item = geometry_.ItemAt(position, firstRow_, count);
        // A negative item means that no item falls on this position, as after the end of the list,
        // and the cell is emptied and hidden.
        if (item >= 0) {
            cell->Assign(item, redraw);
        } else {
            cell->Clear();
        }
    }
}

void BrowserScrollView::UpdateScrollBar() {
    if (Widget() == nullptr) {
        return;
    }
    const int width = ScrollBarWidth();
    scrollBar_->setGeometry(Widget()->width() - width, 0, width, Widget()->height());
    // With a largest first row of 0 there is nowhere to scroll to, so the bar goes and its old
    // range may stay as it is.
    if (largest_ == 0) {
        scrollBar_->hide();
        return;
    }
    // Changing the range can clamp the old value, which would be announced to anyone connected to
    // the bar as if it had scrolled.
    scrollBar_->blockSignals(true);
    scrollBar_->setRange(0, largest_);
    scrollBar_->setPageStep(std::max(1, geometry_.Rows()));
    scrollBar_->setValue(firstRow_);
    scrollBar_->blockSignals(false);
    scrollBar_->show();
}

void BrowserScrollView::ShowFrom(int32_t item, bool redraw) {
    LayOut();
    // The row is chosen after LayOut because the number of items in a row may have changed with
    // the new size.
    firstRow_ = geometry_.FirstRowShowing(item, view_.GetCount(), view_.IsGridMode());
    UpdateScrollBar();
    Reassign(redraw);
}

void BrowserScrollView::OnSize(int width, int height) {
    // A collapsed widget keeps its layout and first row, so the place in the list is still known
    // when it gets a real size again.
    if (width <= 0 || height <= 0) {
        return;
    }
    // geometry_ still describes the size before this resize, so position 0 gives the item that was
    // at the top left, and the new layout is made to show it. Before any layout there are no
    // cells, and the current item is used. The max turns the negative answer of an empty list into
    // 0.
    const int32_t shown = geometry_.CellCount() > 0
                              ? std::max(0, geometry_.ItemAt(0, firstRow_, view_.GetCount()))
                              : view_.GetCurrent();
    ShowFrom(shown, false);
}

void BrowserScrollView::Scroll(browser_grid::ScrollAction action, int position) {
    const int first =
        browser_grid::ScrollTo(action, firstRow_, geometry_.Rows(), largest_, position);
    if (first == firstRow_) {
        return;
    }
    firstRow_ = first;
    Reassign(true);
    scrollBar_->blockSignals(true);
    // Qt applies the bar's slider position once the action's signal returns. Writing firstRow_
    // back makes that position agree with the row really shown.
    scrollBar_->setValue(firstRow_);
    scrollBar_->blockSignals(false);
}

void BrowserScrollView::GoToItem(int32_t index) {
    const int32_t count = view_.GetCount();
    if (count <= 0) {
        return;
    }
    // An index out of range goes to the nearest end: with 10 items, 12 becomes 9 and -3 becomes 0.
    index = std::clamp(index, 0, count - 1);
    view_.SetCurrent(index);
    const int first = browser_grid::FirstRowToShow(index, firstRow_, geometry_, count);
    // When the item is already in view the cells keep their items and just the highlight moves. If
    // the view's notification has already refreshed them, RefreshSelection finds nothing to do.
    if (first == firstRow_) {
        for (int position = 0; position < geometry_.CellCount(); ++position) {
            if (BrowserPaintView* cell = CellAt(position)) {
                cell->RefreshSelection();
            }
        }
        return;
    }
    BrowserWaitCursor wait;
    firstRow_ = first;
    Reassign(true);
    UpdateScrollBar();
}

void BrowserScrollView::Navigate(GridMove move) {
    const std::optional<int32_t> target =
        GridTarget(move, view_.GetCurrent(), geometry_.Shape(view_.GetCount()));
    // No target means the move leads nowhere from the current item, and the grid stays as it is.
    if (target) {
        GoToItem(*target);
    }
}

bool BrowserScrollView::FitSize(int displayWidth, int displayHeight, int& width, int& height) {
    int32_t fitted = 0;
    const bool wantsFit = view_.GetFittedCount(fitted);
    // The fitted count is passed on only if the view asked for one. When no size comes back, width
    // and height are left untouched.
    const std::optional<browser_grid::Size> size =
        geometry_.FitSize(browser_grid::Size{displayWidth, displayHeight},
                          wantsFit ? std::optional<int32_t>(fitted) : std::nullopt);
    if (!size) {
        return false;
    }
    width = size->width;
    height = size->height;
    return true;
}

void BrowserScrollView::OnNotify(UT_Notifier*, int32_t event) {
    if (event == ThumbnailView::kContentsChanged || event == ThumbnailView::kGridModeChanged) {
        BrowserWaitCursor wait;
        // Nothing is drawn while the cells change; the grid is drawn once, whole, after.
        QWidget* grid = Widget();
        if (grid != nullptr) {
            grid->setUpdatesEnabled(false);
        }
        ShowFrom(view_.GetCurrent(), true);
        if (grid != nullptr) {
            grid->setUpdatesEnabled(true);
            grid->update();
        }
    } else if (event == ThumbnailView::kCurrentChanged) {
        // A change of the current item does not scroll here; GoToItem does that. Pressing a cell
        // therefore does not shift the grid under the pointer.
        for (int position = 0; position < geometry_.CellCount(); ++position) {
            if (BrowserPaintView* cell = CellAt(position)) {
                cell->RefreshSelection();
            }
        }
    }
}
