/*
 * Turns the document's update hints into posted events and, when they arrive, into refills of the
 * content browsers. OnUpdate chooses the messages for a hint, PostBrowserUpdate marks one as
 * pending and queues it, and event() hands it to the matching Update method, which takes the mark
 * off and calls the browser set. Because the refill runs from the event loop, the code that
 * changed the book has returned to the loop first. The view also fills its parent and turns left
 * clicks on nothing into the end of the selection.
 */
#include "ui/frame/UI_MainView.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/kit/UI_Profile.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

namespace {

// A refresh message on its way to the view.
class BrowserUpdateEvent final : public QEvent {
public:
    // The type is registered with Qt once, on the first call, and stays the same afterwards.
    // event() recognises its own messages by it, so it must not be registered per event.
    static QEvent::Type Kind() {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    BrowserUpdateEvent(int32_t message, int32_t select, int32_t replace)
        : QEvent(Kind()), message(message), select(select), replace(replace) {}
    int32_t message;
    int32_t select;
    int32_t replace;
};

} // namespace

UI_MainView::UI_MainView(UI_BookDoc& document, UI_MainViewBrowsers* browsers, QWidget* parent)
    : QWidget(parent), document_(document), browsers_(browsers) {
    setObjectName("UI_MainView");
    document_.AddView(this);
    if (parent != nullptr) {
        setGeometry(parent->rect());
        lower();
        // Resizes and untaken clicks are delivered to the parent, not to this view, so the view
        // has to watch the parent to follow its size and to see those clicks.
        parent->installEventFilter(this);
    }
}

bool UI_MainView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        lower();
    }
    // A click that the windows above the view leave untaken (the page area beside the page)
    // reaches their parent: it is a click on nothing, as one on the view itself.
    if (watched == parentWidget() && event->type() == QEvent::MouseButtonPress) {
        ClearSelectionOnClick(*static_cast<QMouseEvent*>(event));
    }
    // The base answer lets the event through, so the parent still handles its own resize or click.
    return QWidget::eventFilter(watched, event);
}

void UI_MainView::mousePressEvent(QMouseEvent* event) {
    ClearSelectionOnClick(*event);
    QWidget::mousePressEvent(event);
}

void UI_MainView::ClearSelectionOnClick(const QMouseEvent& event) {
    // The order matters: a left click clears the selection even when there are no browsers, and
    // the inspector is refreshed only when ClearSelection answers true.
    if (event.button() == Qt::LeftButton && document_.ClearSelection() && browsers_ != nullptr) {
        browsers_->RefreshStyleInspector();
    }
}

UI_MainView::~UI_MainView() {
    // The document holds a plain pointer to this view, so it must outlive the view and be told
    // before the view is gone. Qt itself drops events still queued for a destroyed object.
    document_.RemoveView(this);
}

// Gives the slot of a message by reference, so callers can both read and set it. Only image and
// text split by select, where any nonzero value counts as 1: text with select 1 uses slot 2 + 1 =
// 3, while layout uses slot 4 whatever select is.
int32_t& UI_MainView::Pending(Message message, int32_t select) {
    const int32_t which = select != 0 ? 1 : 0;
    switch (message) {
    case kImageUpdate:
        return pending_[which];
    case kTextUpdate:
        return pending_[2 + which];
    case kLayoutUpdate:
        return pending_[4];
    case kColourUpdate:
        return pending_[5];
    case kSectionUpdate:
    default:
        return pending_[6];
    }
}

bool UI_MainView::IsPending(Message message, int32_t select) const {
    // The cast only reaches the non-const lookup; the slot is read, not written.
    return const_cast<UI_MainView*>(this)->Pending(message, select) != 0;
}

bool UI_MainView::PostBrowserUpdate(Message message, int32_t select, int32_t replace) {
    // A busy text browser refuses the message before its slot is marked, so a later post is not
    // blocked by this one.
    if (message == kTextUpdate && browsers_ != nullptr && browsers_->IsTextBrowserBusy()) {
        return false;
    }
    int32_t& pending = Pending(message, select);
    // A message already queued keeps the select and replace it was posted with; this call's values
    // are not merged into it.
    if (pending != 0) {
        return false;
    }
    // From here on further posts of this kind are refused until the matching Update method sets
    // the slot back to 0.
    pending = 1;
    // Qt takes ownership of a posted event and deletes it after delivery, so it has to be on the
    // heap.
    QCoreApplication::postEvent(this, new BrowserUpdateEvent(message, select, replace));
    return true;
}

bool UI_MainView::event(QEvent* event) {
    if (event->type() != BrowserUpdateEvent::Kind()) {
        return QWidget::event(event);
    }
    const auto& update = static_cast<const BrowserUpdateEvent&>(*event);
    switch (update.message) {
    case kImageUpdate:
        (void)UpdateImageBrowser(update.select, update.replace);
        break;
    case kTextUpdate:
        (void)UpdateTextBrowser(update.select, update.replace);
        break;
    case kLayoutUpdate:
        (void)UpdateLayoutBrowser();
        break;
    case kColourUpdate:
        (void)UpdateColourBrowser();
        break;
    case kSectionUpdate:
        (void)UpdateSectionBrowser();
        break;
    default:
        break;
    }
    return true;
}

// Only a busy client can make a browser the acting one. The client's operation window decides;
// when it names none, the application's active window stands in. A browser without a frame is not
// acting.
bool UI_MainView::IsActing(UI_MainViewBrowsers::Browser browser) {
    if (browsers_ == nullptr || !client_.IsBusy()) {
        return false;
    }
    QWidget* frame = browsers_->FrameWindow(browser);
    QWidget* active = client_.GetOperationWindow();
    if (active == nullptr) {
        active = QApplication::activeWindow();
    }
    return frame != nullptr && frame == active;
}

void UI_MainView::PostUnlessActing(Message message, UI_MainViewBrowsers::Browser browser) {
    if (!IsActing(browser)) {
        (void)PostBrowserUpdate(message);
    }
}

// Only the hint decides; sender and object are not looked at. Hints about single pages or items
// skip the acting browser, while those about the whole book post to all five.
void UI_MainView::OnUpdate(UI_DocumentView*, int32_t hint, const void*) {
    using B = UI_MainViewBrowsers;
    const auto tabButtons = [this] {
        if (browsers_ != nullptr) {
            browsers_->UpdateTabButtons();
        }
    };
    const auto inspector = [this] {
        if (browsers_ != nullptr) {
            browsers_->RefreshStyleInspector();
        }
    };
    switch (hint) {
    case ui_hint::kPageChanged:
        PostUnlessActing(kLayoutUpdate, B::kLayout);
        inspector();
        break;
    // Select 1 asks the browsers to follow the selection instead of refilling. It has a slot of
    // its own, so it can be queued beside a full refill.
    case ui_hint::kViewMode:
        if (!IsActing(B::kImage)) {
            (void)PostBrowserUpdate(kImageUpdate, 1);
        }
        if (!IsActing(B::kText)) {
            (void)PostBrowserUpdate(kTextUpdate, 1);
        }
        inspector();
        break;
    case ui_hint::kPageContent:
        tabButtons();
        break;
    // No acting test here: when the page list or the book itself changes, even the browser that
    // caused it must refill, and image and text do so with replace set.
    case ui_hint::kPageList:
    case ui_hint::kBookOpened:
    case ui_hint::kCleared:
        if (hint == ui_hint::kCleared && browsers_ != nullptr) {
            browsers_->BookCleared();
        }
        (void)PostBrowserUpdate(kImageUpdate, 0, 1);
        (void)PostBrowserUpdate(kTextUpdate, 0, 1);
        (void)PostBrowserUpdate(kColourUpdate);
        (void)PostBrowserUpdate(kLayoutUpdate);
        (void)PostBrowserUpdate(kSectionUpdate);
        tabButtons();
        inspector();
        break;
    case ui_hint::kTextLaidOut:
    case ui_hint::kItemDeleted:
        PostUnlessActing(kTextUpdate, B::kText);
        PostUnlessActing(kImageUpdate, B::kImage);
        tabButtons();
        break;
    case ui_hint::kPageItems:
        PostUnlessActing(kLayoutUpdate, B::kLayout);
        PostUnlessActing(kImageUpdate, B::kImage);
        PostUnlessActing(kTextUpdate, B::kText);
        tabButtons();
        inspector();
        break;
    default:
        break;
    }
}

int32_t UI_MainView::UpdateImageBrowser(int32_t select, int32_t replace) {
    // The slot is freed before the refill, so a change raised while the browser refills can queue
    // the next message.
    Pending(kImageUpdate, select) = 0;
    return browsers_ != nullptr ? browsers_->RefreshImage(select != 0, replace != 0) : 0;
}

int32_t UI_MainView::UpdateTextBrowser(int32_t select, int32_t replace) {
    Pending(kTextUpdate, select) = 0;
    return browsers_ != nullptr ? browsers_->RefreshText(select != 0, replace != 0) : 0;
}

int32_t UI_MainView::UpdateLayoutBrowser() {
    // Freed before the early return as well. Otherwise a message arriving in authoring mode or on
    // a book without pages would leave its slot marked and block later ones.
    Pending(kLayoutUpdate, 0) = 0;
    if (browsers_ == nullptr || document_.Modes().authoring || document_.GetPageCount() == 0) {
        return 0;
    }
    return browsers_->RefreshLayout();
}

int32_t UI_MainView::UpdateColourBrowser() {
    Pending(kColourUpdate, 0) = 0;
    if (browsers_ == nullptr || document_.Modes().authoring) {
        return 0;
    }
    return browsers_->RefreshColour();
}

int32_t UI_MainView::UpdateSectionBrowser() {
    Pending(kSectionUpdate, 0) = 0;
    if (browsers_ == nullptr || document_.Modes().authoring) {
        return 0;
    }
    return browsers_->RefreshSection();
}

// Indexed by the Browser value, so the order of the keys must follow the enum: kText is 2 and
// finds the third entry.
std::string_view UI_MainView::LayoutKey(UI_MainViewBrowsers::Browser browser) {
    static constexpr std::array<std::string_view, UI_MainViewBrowsers::kCount> keys = {
        "Image Browser : ", "Colour Browser : ", "Text Browser : ", "Layout Browser : ",
        "Section Browser : "};
    return keys[static_cast<size_t>(browser)];
}

void UI_MainView::SaveBrowserLayout(UT_Settings& settings) const {
    if (browsers_ == nullptr) {
        return;
    }
    for (int32_t i = 0; i < UI_MainViewBrowsers::kCount; ++i) {
        const auto browser = static_cast<UI_MainViewBrowsers::Browser>(i);
        if (QWidget* frame = browsers_->FrameWindow(browser)) {
            UI_MainFrame::SaveWindowRect(settings, ui_profile::kWindowLayout, LayoutKey(browser),
                                         frame);
        }
    }
}

bool UI_MainView::IsTextBrowserClean() {
    if (browsers_ == nullptr) {
        return true;
    }
    QWidget* frame = browsers_->FrameWindow(UI_MainViewBrowsers::kText);
    // Only a visible text browser is asked. Without a frame, or with a hidden one, the answer is
    // true and no question can come up.
    return frame == nullptr || !frame->isVisible() || browsers_->IsTextBrowserClean();
}
