#pragma once

#include "br/GridNavigation.h"
#include "br/ThumbnailCellVector.h"
#include "bw/BrowserGridGeometry.h"

#include "bw/BrowserWindowControl.h"

#include "Utility/UT_IntRect.h"
#include "Utility/UT_Notifier.h"

#include <memory>
#include <optional>

class BrowserCellFactory;
class BrowserPaintView;
class QFont;
class QScrollBar;
class ThumbnailView;

// The grid of thumbnail cells over a thumbnail view, with a vertical scroll bar at its right
// when the items do not fit. The cells are made by the factory, kept in grid order, and reused:
// a smaller grid hides its surplus cells for the next larger one.
class BrowserScrollView : public BrowserWindowControl, public UT_Listener {
public:
    // The view is borrowed and must outlive the grid; none for the factory uses the shared one.
    BrowserScrollView(uint32_t id, QWidget* parent, ThumbnailView& view,
                      BrowserCellFactory* factory, const UT_IntRect& rect);
    ~BrowserScrollView() override;

    // The size for a display size that shows whole cells; false when it already does.
    virtual bool FitSize(int displayWidth, int displayHeight, int& width, int& height);

    // Makes the item current and scrolls it into view; nothing with no items.
    void GoToItem(int32_t index);
    // The item-navigation commands, from the current item.
    void Navigate(GridMove move);
    void Scroll(browser_grid::ScrollAction action, int position = 0);

    void SetFont(const QFont* font, bool redraw) override;
    void SetCaptionFont(const QFont* font, bool redraw);

    int FirstRow() const { return firstRow_; }
    int LargestFirstRow() const { return largest_; }
    const browser_grid::Geometry& Geometry() const { return geometry_; }
    // The cell at a grid position; null past the grid.
    BrowserPaintView* CellAt(int position) const;
    QScrollBar& ScrollBar() const { return *scrollBar_; }

    void OnNotify(UT_Notifier* notifier, int32_t event) override;
    // What the grid's widget forwards.
    void OnSize(int width, int height) override;

private:
    class CellMaker;

    int ScrollBarWidth() const;
    browser_grid::Size Client() const;
    void LayOut();
    void Reassign(bool redraw);
    void UpdateScrollBar();
    void ShowFrom(int32_t item, bool redraw);

    ThumbnailView& view_;
    BrowserCellFactory& factory_;
    std::unique_ptr<CellMaker> maker_;
    std::unique_ptr<ThumbnailCellVector> cells_;
    QScrollBar* scrollBar_ = nullptr;
    browser_grid::Geometry geometry_;
    std::optional<browser_grid::Size> desiredCell_;
    int firstRow_ = 0;
    int largest_ = 0;
    const QFont* normalFont_ = nullptr;
    const QFont* captionFont_ = nullptr;
};
