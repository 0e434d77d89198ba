#pragma once

#include "bw/BrowserControlFactory.h"
#include "bw/BrowserFrameGeometry.h"

#include "bw/BrowserWindowControl.h"

#include "Utility/UT_Notifier.h"

#include <QSize>

#include <cstdint>
#include <memory>

class Browser;
class BrowserFrame;
class BrowserListView;
class BrowserPageCounter;
class BrowserTabWindow;
class QFont;
class WU_PushButton;
class WU_StatusLabel;

// Told when a frame closes (the close box aside, which only hides it).
class BrowserFrameCloseCallback {
public:
    virtual ~BrowserFrameCloseCallback() = default;
    virtual void OnFrameClosed(BrowserFrame& frame) = 0;
};

// The small tool window that shows one browser: its tabs with the item view inside, its pane,
// Help on the left and Apply, OK and Cancel on the right, and its instruction line at the foot.
// Everything it shows comes from the browser, and it reports the buttons and its activation back
// to it; closing only hides it, so showing it again reuses its windows. Each frame made is
// placed 20 pixels on from the one before (browser_frame::Cascade).
//
// Derived frames fill the hooks below: the design browser's frame adds a button of its own with
// CreateExtraButtons, SetExtraButtonsFont and LayoutExtraButtons, and runs its command in
// OnExtraCommand.
class BrowserFrame : public BrowserWindowControl, public UT_Listener {
public:
    static constexpr uint32_t kTabWindowId = 1002;
    static constexpr uint32_t kLabelId = 1003;
    static constexpr uint32_t kItemViewId = 1004;
    static constexpr uint32_t kPaneWindowId = 1005;

    // The owner (none for a frame of its own) gets the close command, posted as a
    // BrowserCommandEvent, when the frame closes; 0 posts nothing. A modal frame keeps input
    // from its owner while shown. The browser, factory and callback are borrowed; no factory
    // uses the shared one.
    BrowserFrame(QWidget* owner, Browser& browser, BrowserControlFactory* factory = nullptr,
                 uint32_t closeCommand = 0, BrowserFrameCloseCallback* closeCallback = nullptr,
                 bool modal = false, bool createNow = true);
    ~BrowserFrame() override;

    // Makes the window and its children (the constructor does when asked to create now).
    void Create();
    // Disabling leaves only Cancel working and stops activation reaching the browser.
    void EnableControls(bool enable);
    // Hides the frame, posts the close command to the owner and tells the callback.
    void Close();
    // Runs a command: a button, a browser key, or the default action of a double-click.
    void OnCommand(uint32_t command);
    // Help for the browser's context, also for context 0 (F1).
    void ShowContextHelp();

    Browser& GetBrowser() const { return browser_; }
    QWidget* Window() const { return Widget(); }
    BrowserTabWindow* TabWindow() const { return tabWindow_.get(); }
    BrowserListView* ItemView() const { return itemView_.get(); }
    BrowserPageCounter* PaneWindow() const { return paneWindow_.get(); }
    WU_PushButton* OkButton() const { return ok_.get(); }
    WU_PushButton* CancelButton() const { return cancel_.get(); }
    WU_PushButton* ApplyButton() const { return apply_.get(); }
    WU_PushButton* HelpButton() const { return help_.get(); }
    WU_StatusLabel* Label() const { return label_.get(); }
    bool ControlsEnabled() const { return controlsEnabled_; }

    void OnNotify(UT_Notifier* notifier, int32_t event) override;

    // What the window forwards.
    void OnSize(int width, int height) override;
    void OnActivated();
    void OnShown(bool shown);

protected:
    // A command of the derived frame's own (its extra buttons): true when it ran it. The frame
    // asks before running a command itself, so its buttons reach it through OnCommand as the
    // frame's own do.
    virtual bool OnExtraCommand(uint32_t /*command*/) { return false; }
    virtual void CreateExtraButtons(int /*width*/) {}
    virtual void SetExtraButtonsFont(const QFont* /*font*/, bool /*redraw*/) {}
    virtual void LayoutExtraButtons(int /*y*/, int /*left*/, int /*lastLeft*/, int /*width*/,
                                    int /*height*/, int /*gap*/) {}
    // The client size that shows the item view's cells whole for a client of w x h; true when
    // it differs from w x h.
    virtual bool FitSizeToView(int width, int height, int& fittedWidth, int& fittedHeight);
    virtual void SetChildFont(WU_Control* child, const QFont* font, bool redraw);
    // Moves a button to (x, y) at the frame's button size.
    virtual void PlaceButton(WU_Control* button, int x, int y);
    virtual bool CanOK() { return true; }
    virtual bool CanCancel() { return true; }
    virtual bool CanApply() { return true; }
    // False stops the frame handling a child's event.
    virtual bool OnChildNotify(UT_Notifier* /*notifier*/, int32_t /*event*/) { return true; }
    virtual void OnChildrenChanged();
    virtual void UpdateButtons();
    virtual void LayoutLabel();
    virtual void LayoutPane();
    virtual void LayoutView();
    virtual void LayoutTabs();
    virtual void LayoutButtons();
    virtual void CreateTabs();
    virtual void CreateView();
    virtual void CreatePane();
    virtual void CreateButtons();
    virtual void CreateLabel();

    BrowserControlFactory& Factory() const { return factory_; }
    QWidget* Owner() const { return owner_; }
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    // The frame's layout at its client size.
    browser_frame::Layout CurrentLayout() const;

private:
    void LayOutAll();
    void MakeAccelerators();
    void CommitEdit();

    Browser& browser_;
    QWidget* owner_;
    uint32_t closeCommand_;
    BrowserFrameCloseCallback* closeCallback_;
    BrowserControlFactory& factory_;
    bool modal_;
    bool controlsEnabled_ = true;
    int clientWidth_ = browser_frame::kDefaultClientWidth;
    int clientHeight_ = browser_frame::kDefaultClientHeight;
    bool resizing_ = false;
    // The size a fit started from and the size it asked for, until the window has taken it.
    QSize fitFrom_;
    QSize fitTo_;
    bool created_ = false;
    std::unique_ptr<BrowserTabWindow> tabWindow_;
    std::unique_ptr<BrowserListView> itemView_;
    std::unique_ptr<BrowserPageCounter> paneWindow_;
    std::unique_ptr<WU_PushButton> ok_;
    std::unique_ptr<WU_PushButton> cancel_;
    std::unique_ptr<WU_PushButton> apply_;
    std::unique_ptr<WU_PushButton> help_;
    std::unique_ptr<WU_StatusLabel> label_;
};
