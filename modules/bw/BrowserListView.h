#pragma once

#include "br/GridNavigation.h"

#include "bw/BrowserWindowControl.h"

#include "Utility/UT_IntRect.h"
#include "Utility/UT_Notifier.h"

#include <memory>

class BrowserControlFactory;
class BrowserItemList;
class BrowserScrollView;
class WU_FramedLabel;
class WU_RadioPair;
class WU_StatusLabel;

// The item view of a browser frame: the thumbnail grid over the item list's view and, at its
// right, the "Size" choice (small thumbnails or one large picture), the "View" choice when the
// list has two views, the "Description" of the current item and the item count. The frame hears
// of the item list's events through it.
class BrowserListView : public BrowserWindowControl, public UT_Listener, public UT_Notifier {
public:
    static constexpr uint32_t kGridId = 1001;
    static constexpr uint32_t kSizePairId = 1002;
    static constexpr uint32_t kViewPairId = 1003;
    static constexpr uint32_t kDescriptionId = 1004;
    static constexpr uint32_t kCountId = 1005;

    // The list and the factory are borrowed and must outlive the view.
    BrowserListView(uint32_t id, QWidget* parent, BrowserItemList& list,
                    BrowserControlFactory& factory, const UT_IntRect& rect);
    ~BrowserListView() override;

    // Makes the grid and the side controls; the frame calls it once the view exists.
    void CreateChildren();

    // The size for the frame's display size that shows whole cells; false when it already does.
    virtual bool FitSize(int displayWidth, int displayHeight, int& width, int& height);
    // Ends an edit in progress before the frame acts; false keeps the frame from going on.
    virtual bool CommitEdit() { return true; }
    void Navigate(GridMove move);

    void SetFont(const QFont* font, bool redraw) override;
    // The captions: the choices' frames, the description's frame and the cells' captions.
    virtual void SetBoldFont(const QFont* font, bool redraw);

    BrowserItemList& ItemList() const { return list_; }
    BrowserScrollView* Grid() const { return grid_.get(); }
    WU_RadioPair* SizePair() const { return sizePair_.get(); }
    WU_RadioPair* ViewPair() const { return viewPair_.get(); }
    WU_FramedLabel* Description() const { return description_.get(); }
    WU_StatusLabel* CountField() const { return count_.get(); }

    void OnNotify(UT_Notifier* notifier, int32_t event) override;
    // What the view's widget forwards.
    void OnSize(int width, int height) override;

protected:
    virtual void EmptyHook1() {}
    virtual void EmptyHook2() {}
    virtual bool BeforeCreateChildren() { return true; }
    virtual bool BeforeNotify(UT_Notifier* /*notifier*/, int32_t /*event*/, int32_t /*current*/) {
        return true;
    }
    virtual bool BeforeSize(int /*width*/, int /*height*/) { return true; }
    virtual void RefreshAll();
    virtual void RefreshDescription();
    virtual void CreateGrid();
    virtual void CreateControls();
    virtual bool BeforeSizeChoice(int /*choice*/) { return true; }
    virtual bool BeforeViewChoice(int /*choice*/) { return true; }

    BrowserControlFactory& Factory() const { return factory_; }
    void SetGrid(std::unique_ptr<BrowserScrollView> grid);

private:
    bool SidePanel() const;
    void OnSizeChoice(int choice);
    void OnViewChoice(int choice);
    void ShowChoices();

    BrowserItemList& list_;
    BrowserControlFactory& factory_;
    std::unique_ptr<BrowserScrollView> grid_;
    std::unique_ptr<WU_RadioPair> sizePair_;
    std::unique_ptr<WU_RadioPair> viewPair_;
    std::unique_ptr<WU_FramedLabel> description_;
    std::unique_ptr<WU_StatusLabel> count_;
    const QFont* normalFont_ = nullptr;
    const QFont* boldFont_ = nullptr;
};
