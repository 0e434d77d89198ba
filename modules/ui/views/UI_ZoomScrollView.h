#pragma once

#include "ui/views/UI_ZoomView.h"

#include "WindowsUtility/WU_DrawingSurface.h"

#include <cstdint>

// The scroll codes of a scroll request, one per direction.
enum UI_ScrollCode : int {
    UI_ScrollLineUp = 0,
    UI_ScrollLineDown = 1,
    UI_ScrollPageUp = 2,
    UI_ScrollPageDown = 3,
    UI_ScrollThumbPosition = 4,
    UI_ScrollThumbTrack = 5,
    UI_ScrollTop = 6,
    UI_ScrollBottom = 7,
    UI_ScrollEnd = 8,
    UI_ScrollNone = 0xFF,
};

// What the scroll bars of a scroll view should be, from the total size and the window.
struct UI_ScrollBarState {
    bool horizontal = false;
    bool vertical = false;
    // Each bar's range, 0 .. range.
    UT_IntPoint range;
    // The scroll position, put inside the range.
    UT_IntPoint position;
};

// A bar is needed only when more than 5 pixels across (6 down) would not show: a page a few
// pixels larger than the window gets no bar. A needed bar takes room from the other direction,
// so a vertical bar can make a horizontal one needed. `client` is the window's size without
// bars, `bars` the width of a vertical and the height of a horizontal bar.
UI_ScrollBarState UI_ComputeScrollBars(UT_IntPoint total, UT_IntPoint client, UT_IntPoint bars,
                                       UT_IntPoint position);

// A zoom view that scrolls over a total size given in logical units: its scroll bars, their
// steps, positions kept in logical units across changes of size and zoom, and scale-to-fit.
class UI_ZoomScrollView : public UI_ZoomView {
public:
    explicit UI_ZoomScrollView(QWidget* parent = nullptr);
    ~UI_ZoomScrollView() override;

    // The total in logical units; the view keeps showing the same logical point at its top
    // left, as far as the new size allows.
    void SetScrollSizes(int32_t cx, int32_t cy);
    // The total fills the window: no scrolling.
    void SetScaleToFitSize(int32_t cx, int32_t cy);
    // As SetScrollSizes, keeps the logical point at the top left.
    int SetZoomPercent(int percent) override;
    void SetCentring(bool centre) { centre_ = centre; }

    UT_IntPoint GetScrollPosition() const;
    void ScrollToPosition(UT_IntPoint logical);
    UT_IntPoint GetDeviceScrollPosition() const;
    void ScrollToDevicePosition(UT_IntPoint device);

    UT_IntPoint GetTotalSize() const { return totalLog_; }
    UT_IntPoint GetDeviceTotal() const { return totalDev_; }
    UT_IntPoint GetPageStep() const { return pageDev_; }
    UT_IntPoint GetLineStep() const { return lineDev_; }
    bool HasHorizontalBar() const;
    bool HasVerticalBar() const;

    // Paints, in device pixels, the strips of the window right of and below the total size.
    void FillOutsideRect(WU_DrawingSurface& surface, const WU_Brush& brush) const;

    // A scroll request: the low byte the horizontal code, the high byte the vertical one.
    virtual bool OnScroll(int code, int position, bool doScroll);
    // Moves by a device offset, each direction inside its bar's range; false when nothing moved.
    virtual bool OnScrollBy(UT_IntPoint offset, bool doScroll);
    void OnPrepareDC(UI_MappingContext& context) override;
    void UpdateBars();
    // The window rectangle for a client rectangle: the frame around it, or (outside) the bars
    // the total size would need in a client of that size.
    enum class Adjust { Border, Outside };
    void CalcWindowRect(UT_IntRect& rect, Adjust adjust) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ComputeDeviceSizes();
    UT_IntPoint TrueClientSize() const;
    UT_IntPoint BarSizes() const;

    UT_IntPoint totalLog_;
    UT_IntPoint totalDev_;
    UT_IntPoint pageDev_;
    UT_IntPoint lineDev_;
    bool centre_ = false;
    bool insideUpdate_ = false;
};
