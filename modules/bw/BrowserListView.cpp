/*
 * Builds the item panel and keeps its controls in step with the item list. After construction
 * CreateChildren makes the controls, which start without a useful place, and OnSize lays them out.
 * A user's choice goes through a hook to the list, while list events come in through OnNotify,
 * refresh the controls and are passed on to this view's own listeners. Any child may be absent,
 * depending on the list and its view, so each use checks for it first. Derived classes can step in
 * through the Before... hooks, where false stops the default action.
 */
#include "bw/BrowserListView.h"

#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "bw/BrowserControlFactory.h"
#include "bw/BrowserGridGeometry.h"
#include "bw/BrowserScrollView.h"

#include "widgets/QtConversions.h"
#include "widgets/WU_ControlFactory.h"

namespace {

// The first choice of each pair is 1 and the second 2; ShowChoices and the choice handlers must
// agree on this.
constexpr int kSmall = 1;
constexpr int kSecondView = 2;

} // namespace

BrowserListView::BrowserListView(uint32_t id, QWidget* parent, BrowserItemList& list,
                                 BrowserControlFactory& factory, const UT_IntRect& rect)
    : BrowserWindowControl(id), list_(list), factory_(factory) {
    auto* panel = new BrowserForwardingWidget<>(parent, *this);
    Adopt(panel, panel);
    panel->setObjectName(QStringLiteral("BrowserListView"));
    panel->setGeometry(wq::ToQRect(rect));
    panel->show();
    // Events may arrive before CreateChildren has run; the refresh methods then find no controls
    // and skip them.
    list_.AddListener(this);
}

BrowserListView::~BrowserListView() {
    // The children's widgets live in the panel's: they go first.
    count_.reset();
    description_.reset();
    viewPair_.reset();
    sizePair_.reset();
    grid_.reset();
}

bool BrowserListView::SidePanel() const {
    return list_.ShowsSidePanel();
}

// Kept out of the constructor because it calls virtual methods: a derived class's hooks and its
// own CreateGrid or CreateControls would not be reached from there. The closing OnSize runs even
// when the hook declines, so children that a derived class made itself are placed too.
void BrowserListView::CreateChildren() {
    if (BeforeCreateChildren()) {
        CreateControls();
    }
    if (Widget() != nullptr) {
        OnSize(Widget()->width(), Widget()->height());
    }
}

// Takes ownership and destroys the grid held before. A derived CreateGrid needs it, since the grid
// member is private.
void BrowserListView::SetGrid(std::unique_ptr<BrowserScrollView> grid) {
    grid_ = std::move(grid);
}

void BrowserListView::CreateGrid() {
    if (ThumbnailView* view = list_.GetThumbnailView()) {
        // The empty rectangle is only a start; OnSize gives the grid its place. Without a
        // thumbnail view there is no grid, and navigation and fitting do nothing.
        grid_ = factory_.CreateThumbnailGrid(kGridId, Widget(), *view, factory_, UT_IntRect{});
    }
}

void BrowserListView::CreateControls() {
    CreateGrid();
    if (!SidePanel()) {
        return;
    }
    using browser_grid::kSideWidth;
    sizePair_ =
        factory_.CreateRadioPair("Size", "Small", "Large", kSizePairId, Widget(), kSideWidth, 0, 0);
    if (sizePair_) {
        // Capturing this is sound because the view owns the pair and releases it in its
        // destructor.
        sizePair_->SetNotifier(
            [this](uint32_t, WU_RadioPair& pair) { OnSizeChoice(pair.GetChoice()); });
    }
    description_ =
        factory_.CreateFramedLabel("Description", "", kDescriptionId, Widget(), UT_IntRect{});
    RefreshDescription();
    count_ = factory_.CreateStatusLabel("", kCountId, Widget(), kSideWidth, 0, 0, WU_StyleVisible);
    std::string countText;
    (void)list_.GetCountText(countText);
    if (count_) {
        count_->SetText(countText);
    }
    if (list_.HasTwoViews()) {
        std::string first;
        std::string second;
        (void)list_.GetFirstViewName(first);
        (void)list_.GetSecondViewName(second);
        viewPair_ = factory_.CreateRadioPair("View", first, second, kViewPairId, Widget(),
                                             kSideWidth, 0, 0);
        if (viewPair_) {
            viewPair_->SetNotifier(
                [this](uint32_t, WU_RadioPair& pair) { OnViewChoice(pair.GetChoice()); });
        }
    }
    // Last, since it marks the current choice in both pairs and so needs both to exist.
    ShowChoices();
}

void BrowserListView::ShowChoices() {
    ThumbnailView* view = list_.GetThumbnailView();
    if (view == nullptr) {
        return;
    }
    if (sizePair_) {
        sizePair_->Select(view->IsGridMode() ? kSmall : 2);
    }
    if (viewPair_) {
        viewPair_->Select(view->IsSecondView() ? kSecondView : 1);
    }
}

void BrowserListView::OnSize(int width, int height) {
    if (!BeforeSize(width, height)) {
        return;
    }
    // The layout follows the view pair that was really made, not HasTwoViews, so no gap is left
    // when there is none.
    const browser_grid::PanelLayout layout =
        browser_grid::PanelLayoutFor(width, height, SidePanel(), viewPair_ != nullptr);
    if (grid_) {
        grid_->Move(layout.grid.left, layout.grid.top, layout.grid.right - layout.grid.left,
                    layout.grid.bottom - layout.grid.top);
    }
    if (viewPair_) {
        viewPair_->MoveTo(layout.sideX, layout.viewPairY);
    }
    if (sizePair_) {
        sizePair_->MoveTo(layout.sideX, layout.sizePairY);
    }
    if (description_) {
        const UT_IntRect& box = layout.description;
        description_->Move(box.left, box.top, box.right - box.left, box.bottom - box.top);
    }
    if (count_) {
        count_->MoveTo(layout.sideX, layout.countY);
    }
}

// Takes the panel's margins off, lets the grid round to whole cells and adds them back. With the
// side panel, 640 x 409 offers the grid 500 x 400; if it answers 466 x 384, the result is 606 x
// 393. The output sizes are written only when true is returned.
bool BrowserListView::FitSize(int displayWidth, int displayHeight, int& width, int& height) {
    if (!grid_) {
        return false;
    }
    const bool side = SidePanel();
    const browser_grid::Size grid =
        browser_grid::GridSizeFor(browser_grid::Size{displayWidth, displayHeight}, side);
    int gridWidth = 0;
    int gridHeight = 0;
    if (!grid_->FitSize(grid.width, grid.height, gridWidth, gridHeight)) {
        return false;
    }
    const browser_grid::Size display =
        browser_grid::DisplaySizeFor(browser_grid::Size{gridWidth, gridHeight}, side);
    width = display.width;
    height = display.height;
    return true;
}

void BrowserListView::Navigate(GridMove move) {
    if (grid_) {
        grid_->Navigate(move);
    }
}

// Reaches only the children that exist at the time of the call; CreateControls does not hand a
// font set earlier to the ones it makes.
void BrowserListView::SetFont(const QFont* font, bool redraw) {
    normalFont_ = font;
    WU_Control::SetFont(font, redraw);
    SetFontOf(grid_.get(), font, redraw);
    SetFontOf(sizePair_.get(), font, redraw);
    SetFontOf(viewPair_.get(), font, redraw);
    SetFontOf(description_.get(), font, redraw);
    SetFontOf(count_.get(), font, redraw);
}

void BrowserListView::SetBoldFont(const QFont* font, bool redraw) {
    boldFont_ = font;
    SetFrameFontOf(sizePair_.get(), font, redraw);
    SetFrameFontOf(viewPair_.get(), font, redraw);
    SetFrameFontOf(description_.get(), font, redraw);
    if (grid_) {
        grid_->SetCaptionFont(font, redraw);
    }
}

// A hook that returns false leaves the list's mode alone. Any choice other than the first means
// the single large picture.
void BrowserListView::OnSizeChoice(int choice) {
    if (BeforeSizeChoice(choice)) {
        list_.SetGridMode(choice == kSmall);
    }
}

void BrowserListView::OnViewChoice(int choice) {
    if (BeforeViewChoice(choice)) {
        list_.SwitchView(choice == kSecondView);
    }
}

void BrowserListView::RefreshDescription() {
    std::string text;
    (void)list_.GetCurrentText(text);
    if (description_) {
        description_->SetText(text);
    }
}

// Covers what a change of mode, view or contents can alter beside the grid: description, count and
// both choices. The grid itself is not touched here.
void BrowserListView::RefreshAll() {
    RefreshDescription();
    std::string countText;
    (void)list_.GetCountText(countText);
    if (count_) {
        count_->SetText(countText);
    }
    ShowChoices();
    if (sizePair_) {
        sizePair_->Redraw();
    }
    if (viewPair_) {
        viewPair_->Redraw();
    }
}

void BrowserListView::OnNotify(UT_Notifier* notifier, int32_t event) {
    ThumbnailView* view = list_.GetThumbnailView();
    // The hook is given -1 as the current item when there is no view. If it returns false the
    // event ends here: nothing is refreshed and the listeners do not hear of it.
    if (!BeforeNotify(notifier, event, view != nullptr ? view->GetCurrent() : -1)) {
        return;
    }
    if (event == ThumbnailView::kCurrentChanged) {
        RefreshDescription();
    } else {
        RefreshAll();
    }
    // Sent after the refresh, so a listener that reads the controls finds them up to date.
    NotifyListeners(event);
}
