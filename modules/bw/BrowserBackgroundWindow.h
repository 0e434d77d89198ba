#pragma once

#include "bw/BrowserWindowControl.h"

#include "Utility/UT_IntRect.h"

class ThumbnailView;

// The picture part of a thumbnail cell: the view draws the item at the index into it. It takes
// no mouse input, so presses and drags reach the cell.
class BrowserBackgroundWindow : public BrowserWindowControl {
public:
    // The view is borrowed and must outlive the window.
    BrowserBackgroundWindow(uint32_t id, QWidget* parent, ThumbnailView& view,
                            const UT_IntRect& rect);

    // With updateNow the picture is drawn again at once.
    virtual void SetIndex(int32_t index, bool updateNow);
    virtual void ClearIndex();
    int32_t GetIndex() const { return index_; }

    // Draws the item into a painter over the window's area (its paint event).
    void Paint(class QPainter& painter);

private:
    ThumbnailView& view_;
    int32_t index_ = -1;
};
