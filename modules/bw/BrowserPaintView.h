#pragma once

#include "br/ThumbnailCellVector.h"
#include "bw/BrowserGridGeometry.h"

#include "bw/BrowserWindowControl.h"

#include "Utility/UT_IntRect.h"

#include <memory>
#include <string>

class BrowserBackgroundWindow;
class BrowserCellFactory;
class QPainter;
class ThumbnailView;
class WU_Label;

// One cell of a thumbnail grid: the picture of an item of the view, its caption under it, and
// the highlight of the current item. A press makes the item current; a press that moves further
// than the drag threshold starts a drag when the view allows one; a double-click asks the frame
// for its default action.
class BrowserPaintView : public BrowserWindowControl, public ThumbnailCell {
public:
    // Made hidden. The view and the factory are borrowed and must outlive the cell.
    BrowserPaintView(uint32_t id, QWidget* parent, ThumbnailView& view, BrowserCellFactory& factory,
                     const UT_IntRect& rect);
    ~BrowserPaintView() override;

    // Shows the item at `index`; with redraw the cell is drawn again at once.
    void Assign(int32_t index, bool redraw);
    int32_t GetIndex() const override { return index_; }
    void Clear() override;
    // Fonts come through SetFont and SetCaptionFont: the grid's cell vector has no Qt fonts.
    void SetNormalFont(const WU_Font*, bool) override {}
    void SetBoldFont(const WU_Font*, bool) override {}
    void SetFont(const QFont* font, bool redraw) override;
    void SetCaptionFont(const QFont* font, bool redraw);

    virtual browser_grid::Size GetDesiredSize();
    // Redraws the highlight when the current item became or stopped being this one.
    virtual void RefreshSelection();

    bool IsSelected() const { return selected_; }
    UT_IntRect PictureRect() const { return pictureRect_; }
    WU_Label* Caption() const { return caption_.get(); }
    BrowserBackgroundWindow* Picture() const { return picture_.get(); }

    // What the cell's widget forwards.
    void OnSize(int width, int height) override;
    void OnPaint(QPainter& painter, const UT_IntRect& update);
    void OnButtonDown(const UT_IntPoint& point);
    void OnMouseMove(const UT_IntPoint& point);
    void OnButtonUp();
    void OnDoubleClick();

protected:
    virtual void EmptyHook() {}
    // A chance to colour the caption first; true when it did.
    virtual bool OnCtlColorHook() { return false; }
    virtual bool BeforeCreate() { return true; }
    virtual bool BeforePaint(QPainter&) { return true; }
    virtual bool BeforeAssign(int32_t /*index*/) { return true; }
    virtual bool BeforeSize(int /*width*/, int /*height*/) { return true; }
    virtual bool BeforeFont(const QFont*) { return true; }
    virtual bool BeforeClear() { return true; }
    virtual void PlacePicture();
    virtual void InvalidateBorder();

    ThumbnailView& View() const { return view_; }

private:
    bool IsCurrent() const;
    void ColourCaption();
    void ShowCaption();

    ThumbnailView& view_;
    BrowserCellFactory& factory_;
    std::unique_ptr<WU_Label> caption_;
    std::unique_ptr<BrowserBackgroundWindow> picture_;
    int32_t index_ = -1;
    std::string captionText_;
    bool selected_ = false;
    UT_IntRect pictureRect_;
    bool dragArmed_ = false;
    UT_IntPoint pressed_;
};
