/*
 * Runs the tool window around one browser. Create() builds the window and its children from what
 * the browser offers, then OnSize() lays them out. Button clicks, shortcuts and posted command
 * events all meet in OnCommand(), which commits an open edit where needed, asks the browser and
 * may end in Close(). Events of the tabs, the view and the pane arrive in OnNotify(), which
 * refreshes the buttons and, for the tabs, the layout. A new size may first be fitted to the item
 * view's cells before the children are moved.
 */
#include "bw/BrowserFrame.h"

#include "bd/Browser.h"
#include "bw/BrowserAccelerators.h"
#include "bw/BrowserCommands.h"
#include "bw/BrowserFonts.h"
#include "bw/BrowserListView.h"
#include "bw/BrowserPageCounter.h"
#include "bw/BrowserTabWindow.h"

#include "widgets/QtConversions.h"
#include "widgets/WU_Controls.h"

#include "Utility/UT_ApplicationServices.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QShortcut>

namespace {

using namespace browser_frame;

// The frame's window hands its events to the frame.
class FrameWindow : public BrowserForwardingWidget<> {
public:
    FrameWindow(QWidget* owner, BrowserFrame& frame)
        : BrowserForwardingWidget(owner,
                                  Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowCloseButtonHint,
                                  frame) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

protected:
    // The cast holds because the constructor accepts only a BrowserFrame as owner. The handlers
    // test the result for null before using it.
    BrowserFrame* Frame() const { return static_cast<BrowserFrame*>(Owner()); }

    bool event(QEvent* event) override {
        // A command event counts as handled even when there is no frame to run it, so it goes no
        // further.
        if (event->type() == BrowserCommandEvent::EventType()) {
            if (Frame() != nullptr) {
                Frame()->OnCommand(static_cast<BrowserCommandEvent*>(event)->Command());
            }
            return true;
        }
        return QWidget::event(event);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        // Qt sends ActivationChange both on gaining and on losing activation; isActiveWindow()
        // lets only the gain through.
        if (Frame() != nullptr && event->type() == QEvent::ActivationChange && isActiveWindow()) {
            Frame()->OnActivated();
        }
    }
    void showEvent(QShowEvent*) override {
        if (Frame() != nullptr) {
            Frame()->OnShown(true);
        }
    }
    void hideEvent(QHideEvent*) override {
        if (Frame() != nullptr) {
            Frame()->OnShown(false);
        }
    }
    // The close box only hides the frame: no close command, no callback.
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event stops Qt from closing the window itself. The hide() still leads to
        // hideEvent(), so OnShown(false) runs and a modal frame's owner is activated.
        event->ignore();
        hide();
    }
};

} // namespace

BrowserFrame::BrowserFrame(QWidget* owner, Browser& browser, BrowserControlFactory* factory,
                           uint32_t closeCommand, BrowserFrameCloseCallback* closeCallback,
                           bool modal, bool createNow)
    : BrowserWindowControl(0), browser_(browser), owner_(owner), closeCommand_(closeCommand),
      closeCallback_(closeCallback),
      factory_(factory != nullptr ? *factory : BrowserControlFactory::Shared()), modal_(modal) {
    // Done even when creation is put off, and before Create() asks the browser for its tab source,
    // item list and pane.
    browser_.ConnectParts();
    // Virtual calls made from this constructor do not reach a derived class. A derived frame that
    // overrides the creation hooks must pass false here and call Create() itself once its own part
    // is constructed.
    if (createNow) {
        Create();
    }
}

BrowserFrame::~BrowserFrame() {
    // The controls go here, before the base class is torn down. Left to the compiler they would go
    // in reverse order of declaration, the label first and the tab window last.
    tabWindow_.reset();
    itemView_.reset();
    paneWindow_.reset();
    ok_.reset();
    cancel_.reset();
    apply_.reset();
    help_.reset();
    label_.reset();
}

void BrowserFrame::Create() {
    if (created_) {
        return;
    }
    // Set before anything is built, so that a second call, even one made during the building,
    // returns at once.
    created_ = true;
    auto* window = new FrameWindow(owner_, *this);
    Adopt(window, window);
    window->setObjectName(QStringLiteral("BrowserFrame"));
    std::string title;
    (void)browser_.GetTitle(title);
    window->setWindowTitle(wq::ToQString(title));
    // Window modality blocks the windows above this one in the parent chain; without an owner
    // there is nothing to block.
    if (modal_ && owner_ != nullptr) {
        window->setWindowModality(Qt::WindowModal);
    }
    // Each call takes the next place of the cascade, so it is made only once per window. Right and
    // bottom are exclusive here: the width is simply right minus left.
    const UT_IntRect place = Cascade::Take();
    window->setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
    if (browser_.WantsAccelerators()) {
        MakeAccelerators();
    }
    // The order matters. CurrentLayout() looks at whether the pane window exists, so the pane
    // comes before all that is placed by it, and the item view lives inside the tab window, so the
    // tabs come before the view.
    CreatePane();
    CreateTabs();
    CreateView();
    CreateButtons();
    CreateLabel();
    // Fonts are set once all children exist. Absent ones, such as Apply or the pane, are passed on
    // as null, so an override of SetChildFont() must accept null.
    const QFont* normal = &browser_fonts::Normal();
    const QFont* bold = &browser_fonts::Bold();
    SetChildFont(paneWindow_.get(), normal, false);
    SetChildFont(tabWindow_.get(), normal, false);
    SetChildFont(itemView_.get(), normal, false);
    SetChildFont(ok_.get(), normal, false);
    SetChildFont(cancel_.get(), normal, false);
    SetChildFont(apply_.get(), normal, false);
    SetChildFont(help_.get(), normal, false);
    SetChildFont(label_.get(), normal, false);
    SetExtraButtonsFont(normal, false);
    if (itemView_) {
        itemView_->SetBoldFont(bold, false);
    }
    if (paneWindow_) {
        paneWindow_->SetBoldFont(bold, false);
    }
    UpdateButtons();
    // Qt holds back the resize event of a window that is not yet shown, so the first fit and
    // layout are started by hand.
    OnSize(window->width(), window->height());
}

// The browser keys (the default action, cancel, tabs, item navigation and help) are those of
// the resources' table, each a shortcut of the frame's window.
void BrowserFrame::MakeAccelerators() {
    for (const BrowserAccelerator& accelerator :
         LoadBrowserAccelerators(browser_command::kAcceleratorTable)) {
        auto* shortcut = new QShortcut(accelerator.keys, Widget());
        // Copied because the lambda outlives the loop's accelerator. Widget() as the context
        // object drops the connection when the window is destroyed.
        const uint32_t command = accelerator.command;
        QObject::connect(shortcut, &QShortcut::activated, Widget(),
                         [this, command] { OnCommand(command); });
    }
}

browser_frame::Layout BrowserFrame::CurrentLayout() const {
    // While Create() is building, the client size is still the default one; the OnSize() at its
    // end lays everything out again at the real size.
    return LayoutFor(clientWidth_, clientHeight_, paneWindow_ != nullptr,
                     browser_.HasApplyButton());
}

void BrowserFrame::CreateTabs() {
    const Layout layout = CurrentLayout();
    tabWindow_ =
        factory_.CreateTabWindow(kTabWindowId, Widget(), browser_.GetTabSource(), layout.tabs);
    if (tabWindow_) {
        tabWindow_->AddListener(this);
    }
}

void BrowserFrame::CreateView() {
    BrowserItemList* list = browser_.GetItemList();
    // Without a tab window there is nothing to hold the view, so the frame then has none, and the
    // code that uses itemView_ tests for that.
    if (!tabWindow_ || list == nullptr || tabWindow_->Widget() == nullptr) {
        return;
    }
    const QSize size = tabWindow_->Widget()->size();
    itemView_ = factory_.CreateItemView(kItemViewId, tabWindow_->Widget(), *list, factory_,
                                        tabWindow_->DisplayRectFor(size.width(), size.height()));
    if (itemView_) {
        // Listening starts before the view makes its children, so whatever it reports meanwhile
        // already reaches OnNotify().
        itemView_->AddListener(this);
        itemView_->CreateChildren();
    }
}

void BrowserFrame::CreatePane() {
    BrowserPane* pane = browser_.GetPane();
    if (pane == nullptr) {
        return;
    }
    // CurrentLayout() would not do here: paneWindow_ is still null, so it would give the layout of
    // a frame without a pane. Hence the explicit true.
    paneWindow_ = factory_.CreatePaneWindow(
        kPaneWindowId, Widget(), *pane, factory_,
        LayoutFor(clientWidth_, clientHeight_, true, browser_.HasApplyButton()).pane);
    if (paneWindow_) {
        paneWindow_->AddListener(this);
    }
}

void BrowserFrame::CreateButtons() {
    using namespace browser_command;
    // This top and the x positions below are only starting values; LayoutButtons() moves the
    // buttons at the end of Create(). The default button is Apply when there is one and OK
    // otherwise, which matches what kDefaultAction runs.
    constexpr int kTop = 319;
    const bool hasApply = browser_.HasApplyButton();
    ok_ = factory_.CreatePushButton("OK", kOK, Widget(), 380, kTop, kButtonWidth,
                                    hasApply ? WU_StyleVisible
                                             : WU_StyleVisible | WU_StyleDefaultButton);
    if (hasApply) {
        apply_ = factory_.CreatePushButton("Apply", kApply, Widget(), 309, kTop, kButtonWidth,
                                           WU_StyleVisible | WU_StyleDefaultButton);
    }
    cancel_ = factory_.CreatePushButton("Cancel", kCancel, Widget(), 451, kTop, kButtonWidth,
                                        WU_StyleVisible);
    help_ =
        factory_.CreatePushButton("Help", kHelp, Widget(), 9, kTop, kButtonWidth, WU_StyleVisible);
    for (WU_PushButton* button : {ok_.get(), cancel_.get(), apply_.get(), help_.get()}) {
        // The cast gives null for a missing button and for a widget that is not a QPushButton;
        // neither is connected. The button's id doubles as the command it sends.
        auto* push = qobject_cast<QPushButton*>(button != nullptr ? button->Widget() : nullptr);
        if (push != nullptr) {
            const uint32_t command = button->GetId();
            QObject::connect(push, &QPushButton::clicked, Widget(),
                             [this, command] { OnCommand(command); });
        }
    }
    // The keyboard goes OK, Cancel, Help, Apply.
    QWidget* order[] = {ok_ ? ok_->Widget() : nullptr, cancel_ ? cancel_->Widget() : nullptr,
                        help_ ? help_->Widget() : nullptr, apply_ ? apply_->Widget() : nullptr};
    // Links neighbours pair by pair, since Qt would otherwise follow the order of creation, with
    // Apply second. Without Apply two pairs are linked: OK to Cancel and Cancel to Help.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        if (order[i] != nullptr && order[i + 1] != nullptr) {
            QWidget::setTabOrder(order[i], order[i + 1]);
        }
    }
    CreateExtraButtons(kButtonWidth);
}

void BrowserFrame::CreateLabel() {
    std::string text;
    (void)browser_.GetInstructions(text);
    const Layout layout = CurrentLayout();
    label_ = factory_.CreateStatusLabel(text, kLabelId, Widget(), kLabelWidth, layout.label.left,
                                        layout.label.top, WU_StyleVisible);
}

void BrowserFrame::SetChildFont(WU_Control* child, const QFont* font, bool redraw) {
    SetFontOf(child, font, redraw);
}

void BrowserFrame::PlaceButton(WU_Control* button, int x, int y) {
    // Null is expected: LayoutButtons() passes Apply without checking that the browser has one.
    if (button != nullptr) {
        button->Move(x, y, kButtonWidth, kButtonHeight);
    }
}

void BrowserFrame::UpdateButtons() {
    // The instruction line follows what the browser shows (a browser with nothing to choose
    // says so there).
    if (label_) {
        std::string text;
        (void)browser_.GetInstructions(text);
        label_->SetText(text);
    }
    // One answer from the browser decides all three buttons. OK and Apply are enabled or greyed,
    // while Cancel keeps its enabled state and changes only its caption.
    const ButtonStates states = ButtonStatesFor(browser_.CanApply());
    if (ok_ && ok_->Widget() != nullptr) {
        ok_->Widget()->setEnabled(states.okEnabled);
    }
    if (apply_ && apply_->Widget() != nullptr) {
        apply_->Widget()->setEnabled(states.applyEnabled);
    }
    if (auto* push = qobject_cast<QPushButton*>(cancel_ ? cancel_->Widget() : nullptr)) {
        if (push->text() != wq::ToQString(states.cancelText)) {
            push->setText(wq::ToQString(states.cancelText));
        }
    }
}

void BrowserFrame::OnChildrenChanged() {
    UpdateButtons();
}

void BrowserFrame::EnableControls(bool enable) {
    controlsEnabled_ = enable;
    // Cancel is left out on purpose of this list and of the one below, so the frame can still be
    // dismissed while the rest is disabled.
    for (WU_Control* control :
         {static_cast<WU_Control*>(paneWindow_.get()), static_cast<WU_Control*>(tabWindow_.get()),
          static_cast<WU_Control*>(itemView_.get()), static_cast<WU_Control*>(help_.get())}) {
        if (control != nullptr && control->Widget() != nullptr) {
            control->Widget()->setEnabled(enable);
        }
    }
    // OK and Apply are not simply switched back on: UpdateButtons() asks the browser again whether
    // they may be used.
    if (enable) {
        UpdateButtons();
        return;
    }
    for (WU_PushButton* button : {ok_.get(), apply_.get()}) {
        if (button != nullptr && button->Widget() != nullptr) {
            button->Widget()->setEnabled(false);
        }
    }
}

void BrowserFrame::Close() {
    // Hiding comes first, so a modal frame's owner is active again before anyone hears of the
    // closing.
    if (Widget() != nullptr) {
        Widget()->hide();
    }
    if (closeCommand_ != 0) {
        PostBrowserCommand(owner_, closeCommand_, this);
    }
    // The callback must stay the last step. It may delete the frame, so no member may be touched
    // after it.
    if (closeCallback_ != nullptr) {
        closeCallback_->OnFrameClosed(*this);
    }
}

void BrowserFrame::CommitEdit() {
    if (itemView_) {
        (void)itemView_->CommitEdit();
    }
}

void BrowserFrame::ShowContextHelp() {
    (void)UT_ShowHelp(UT_HelpCommand::Context, static_cast<uint32_t>(browser_.GetHelpContext()));
}

void BrowserFrame::OnCommand(uint32_t command) {
    using namespace browser_command;
    // The derived frame is asked first, so it can also take over one of the frame's own commands
    // by returning true.
    if (OnExtraCommand(command)) {
        return;
    }
    switch (command) {
    case kOK:
        if (CanOK()) {
            // The edit is committed before the browser is asked, so that OnOK() works with the
            // text just typed.
            CommitEdit();
            const bool close = browser_.OnOK();
            UpdateButtons();
            // Last: whoever hears of the closing may delete the frame.
            if (close) {
                Close();
            }
        }
        return;
    case kCancel:
    case kCancelKey:
        // Both the frame and the browser can refuse. Unlike OK and Apply, this path does not
        // commit an open edit.
        if (CanCancel() && browser_.OnCancel()) {
            Close();
        }
        return;
    case kApply:
        if (CanApply()) {
            CommitEdit();
            (void)browser_.OnApply();
            // Applying can change what CanApply() answers, and the frame stays open to show it.
            UpdateButtons();
        }
        return;
    case kHelp:
        // Unlike F1, which goes to ShowContextHelp(), the Help button does nothing when the
        // context is 0.
        if (const int32_t context = browser_.GetHelpContext(); context != 0) {
            (void)UT_ShowHelp(UT_HelpCommand::Context, static_cast<uint32_t>(context));
        }
        return;
    case kContextHelp:
        ShowContextHelp();
        return;
    // Goes back through OnCommand(), so OnExtraCommand() and CanOK() or CanApply() still have
    // their say. With an Apply button the frame stays open; without one it may close as after OK.
    case kDefaultAction:
        // The buttons' state is not looked at: a double-click acts even while they are greyed.
        OnCommand(browser_.HasApplyButton() ? kApply : kOK);
        return;
    case kNextTab:
        if (!tabWindow_ || !tabWindow_->NextTab()) {
            QApplication::beep();
        }
        return;
    case kPreviousTab:
        if (!tabWindow_ || !tabWindow_->PreviousTab()) {
            QApplication::beep();
        }
        return;
    default:
        // What is left is item navigation. MoveOf() gives no value for other commands, and those
        // are ignored.
        if (const std::optional<GridMove> move = MoveOf(command); move && itemView_) {
            itemView_->Navigate(*move);
        }
        return;
    }
}

void BrowserFrame::OnActivated() {
    if (controlsEnabled_) {
        (void)browser_.OnActivated();
    }
}

void BrowserFrame::OnShown(bool shown) {
    // While shown, the window modality keeps input from the owner; hidden, the owner is active
    // again.
    if (!shown && modal_ && owner_ != nullptr) {
        owner_->activateWindow();
    }
}

void BrowserFrame::OnNotify(UT_Notifier* notifier, int32_t event) {
    // Comes before everything else, so an open edit is committed before the frame reacts to the
    // event. This and the focus change below happen even when OnChildNotify() then stops the rest.
    CommitEdit();
    if (itemView_ && notifier == itemView_.get() && event == 0 && Widget() != nullptr) {
        Widget()->setFocus();
    }
    if (!OnChildNotify(notifier, event)) {
        return;
    }
    if (tabWindow_ && notifier == tabWindow_.get() && event == 0) {
        LayOutAll();
    }
    OnChildrenChanged();
}

bool BrowserFrame::FitSizeToView(int width, int height, int& fittedWidth, int& fittedHeight) {
    if (!itemView_ || !tabWindow_) {
        return false;
    }
    const bool hasPane = paneWindow_ != nullptr;
    // Works inwards from the client size to the tabs and the view's area, lets the view choose its
    // size, then works outwards again. The 16 taken off the width here is added back below, so the
    // two must stay equal. For a width of 500 the tabs get 484; if the fitted tabs need 470, the
    // result is 486 and the answer is true.
    const UT_IntRect display =
        tabWindow_->DisplayRectFor(width - 16, TabsHeightFor(height, hasPane));
    int viewWidth = 0;
    int viewHeight = 0;
    if (!itemView_->FitSize(display.right - display.left, display.bottom - display.top, viewWidth,
                            viewHeight)) {
        return false;
    }
    int tabsWidth = 0;
    int tabsHeight = 0;
    tabWindow_->SizeForDisplay(viewWidth, viewHeight, tabsWidth, tabsHeight);
    fittedWidth = tabsWidth + 16;
    fittedHeight = ClientHeightForTabs(tabsHeight, hasPane);
    return fittedWidth != width || fittedHeight != height;
}

void BrowserFrame::OnSize(int width, int height) {
    if (width == 0 || height == 0 || Widget() == nullptr) {
        return;
    }
    const QSize size(width, height);
    // The fitted size has arrived, so the pending fit is over. The empty QSize is -1 by -1 and
    // matches no real size.
    if (size == fitTo_) {
        fitFrom_ = fitTo_ = QSize();
    }
    // A window system that refuses the fitted size answers with the size the frame had: that
    // size is then kept, rather than fitted again and again.
    if (!resizing_ && size != fitFrom_) {
        int fittedWidth = 0;
        int fittedHeight = 0;
        if (FitSizeToView(width, height, fittedWidth, fittedHeight)) {
            // Recorded before resize(), which can call OnSize() again from inside; resizing_ keeps
            // that inner call from fitting once more. Say 500x400 is fitted to 486x390: if 486x390
            // arrives, both sizes are cleared, but if 500x400 comes back, it equals fitFrom_ and
            // is laid out as it is.
            fitFrom_ = size;
            fitTo_ = QSize(fittedWidth, fittedHeight);
            resizing_ = true;
            Widget()->resize(fittedWidth, fittedHeight);
            resizing_ = false;
            // The window may take the size later (a top-level waits for the window system):
            // the children are laid out for it now.
            width = fittedWidth;
            height = fittedHeight;
        }
    }
    clientWidth_ = width;
    clientHeight_ = height;
    LayOutAll();
}

void BrowserFrame::LayOutAll() {
    // The tabs must move first, because LayoutView() reads the tab widget's new size.
    LayoutTabs();
    LayoutView();
    LayoutPane();
    LayoutButtons();
    LayoutLabel();
}

void BrowserFrame::LayoutTabs() {
    if (tabWindow_) {
        // Binding to a member of the returned Layout keeps the whole temporary alive until the end
        // of the block.
        const UT_IntRect& tabs = CurrentLayout().tabs;
        tabWindow_->Move(tabs.left, tabs.top, tabs.right - tabs.left, tabs.bottom - tabs.top);
    }
}

void BrowserFrame::LayoutView() {
    if (itemView_ && tabWindow_ && tabWindow_->Widget() != nullptr) {
        // Measured from the tab widget itself, not from the frame's layout, because the view is
        // its child and is placed in its coordinates.
        const QSize size = tabWindow_->Widget()->size();
        const UT_IntRect display = tabWindow_->DisplayRectFor(size.width(), size.height());
        itemView_->Move(display.left, display.top, display.right - display.left,
                        display.bottom - display.top);
    }
}

void BrowserFrame::LayoutPane() {
    if (paneWindow_) {
        const UT_IntRect& pane = CurrentLayout().pane;
        paneWindow_->Move(pane.left, pane.top, pane.right - pane.left, pane.bottom - pane.top);
    }
}

void BrowserFrame::LayoutButtons() {
    const Layout layout = CurrentLayout();
    PlaceButton(ok_.get(), layout.okX, layout.buttonY);
    PlaceButton(cancel_.get(), layout.cancelX, layout.buttonY);
    PlaceButton(apply_.get(), layout.applyX, layout.buttonY);
    PlaceButton(help_.get(), layout.helpX, layout.buttonY);
    // The derived frame gets the row's y, the free space left beside the standard buttons and
    // their size and gap, so its own buttons can line up with them.
    LayoutExtraButtons(layout.buttonY, layout.firstFreeLeft, layout.lastFreeLeft, kButtonWidth,
                       kButtonHeight, kButtonGap);
}

void BrowserFrame::LayoutLabel() {
    if (label_) {
        const UT_IntRect& label = CurrentLayout().label;
        label_->Move(label.left, label.top, label.right - label.left, label.bottom - label.top);
    }
}
