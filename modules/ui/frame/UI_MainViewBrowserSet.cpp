/*
 * Makes, fills and shows the five content browsers of one book. The section, layout and colour
 * browsers exist from construction on; the image and text browsers are made when first shown, as
 * are all frames. Show() checks that there is something to show, refills a browser whose frame was
 * hidden, and makes the frame last, since a frame is built on an existing browser. The Refresh
 * methods bring browsers up to date after the book changes: image and text only while visible, the
 * others regardless, because their entry counts decide whether they are available.
 */
#include "ui/frame/UI_MainViewBrowserSet.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BookTextStepper.h"
#include "ui/document/UI_DataSource.h"
#include "ui/frame/UI_BrowserClient.h"
#include "ui/frame/UI_BrowserTabBar.h"
#include "ui/frame/UI_MainFrame.h"
#include "ui/kit/UI_Profile.h"
#include "ui/styles/UI_StyleInspector.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/BookWorkspace/BookWorkspace.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/PageItemInterface.h"
#include "Book/Sections/BundlePublish.h"
#include "Book/Sections/PageBundle.h"
#include "Debug/DebugStream.h"
#include "Graphic/Image.h"
#include "Utility/UT_Messages.h"
#include "bw/BrowserFrame.h"
#include "cbr/PaletteBrowser.h"
#include "ibr/ImageBrowser.h"
#include "lb/LayoutBrowser.h"
#include "sb/PageSetBrowser.h"
#include "te/TextBrowser.h"
#include "te/TextViewPage.h"

#include <QWidget>

namespace {

// A browser not made yet counts as empty, so the availability tests need no null check of their
// own.
int32_t EntryCount(Browser* browser) {
    return browser != nullptr ? browser->CurrentItemCount() : 0;
}

// The wait cursor and the status text while a browser is filled.
class BrowserWait {
public:
    // With `on` false both constructor and destructor do nothing, so a caller can declare the
    // object unconditionally and let a flag decide.
    BrowserWait(UI_BookDoc& document, bool on, uint32_t status) : document_(document), on_(on) {
        if (on_) {
            document_.Frame().ShowWaitCursor(true);
            (void)ShowStatusMessage(status);
        }
    }
    // Undoing it in the destructor brings back the cursor and the ready text on every way out of
    // the caller's scope.
    ~BrowserWait() {
        if (on_) {
            (void)ShowStatusMessage(UI_MainViewBrowserSet::kReadyStatus);
            document_.Frame().ShowWaitCursor(false);
        }
    }
    // A copy would take the wait cursor off a second time.
    BrowserWait(const BrowserWait&) = delete;
    BrowserWait& operator=(const BrowserWait&) = delete;

private:
    UI_BookDoc& document_;
    bool on_;
};

// An image dragged out of the image browser's grid, in the program's data object: the frames of
// the page views, the workspace and other programs take it from there. The data holds the image
// as long as a reader may ask for it, so the image goes with the data. 1 when the drop copied,
// 2 when it moved, 0 when nothing was dropped.
int32_t DragBrowserImage(std::unique_ptr<Image>& image, QObject* source) {
    // release() leaves the caller's pointer empty, whatever the drop's outcome: a drag that ends
    // in 0 does not give the image back.
    switch (
        UI_DataSource::StartDrag(std::make_unique<UI_DataSource>(image.release(), true), source)) {
    case Qt::CopyAction:
        return 1;
    case Qt::MoveAction:
        return 2;
    default:
        return 0;
    }
}

} // namespace

// Document, client, owner and settings are kept by reference and must outlive the set. The image
// and text browsers stay null here; the code below treats null as not shown yet.
UI_MainViewBrowserSet::UI_MainViewBrowserSet(UI_BookDoc& document, UI_BrowserClient& client,
                                             QWidget& owner, UT_Settings& settings,
                                             OdbcConnection* connection)
    : document_(document), client_(client), owner_(owner), settings_(settings),
      connection_(connection) {
    BookWorkspace* book = document_.GetWorkspace();
    section_ = std::make_unique<PageSetBrowser>(std::string(), book, &client_, connection_);
    section_->SetDragStarter([this](const std::string& pageSet) { return DragSection(pageSet); });
    layout_ = std::make_unique<LayoutBrowser>(book, 0, &client_, connection_);
    colour_ = std::make_unique<PaletteBrowser>(book, &client_, connection_);
}

UI_MainViewBrowserSet::~UI_MainViewBrowserSet() {
    // Each frame was built on a browser, and some on a control factory, all owned by this set.
    // Dropping the frames first keeps them from outliving these, whatever the order of the
    // members.
    for (auto& frame : frames_) {
        frame.reset();
    }
}

// The section is looked up by name when the drag starts, not kept from when the browser was
// filled. A name the book no longer has, or no workspace, gives 0, as a drag without a drop does.
int32_t UI_MainViewBrowserSet::DragSection(const std::string& pageSet) {
    BookWorkspace* book = document_.GetWorkspace();
    PageBundle* section =
        book != nullptr ? book->GetPublishedBundles().FindByName(pageSet) : nullptr;
    if (section == nullptr) {
        return 0;
    }
    // The drag needs a source object even when the section browser has no frame yet; the owner
    // window stands in then.
    QWidget* source = FrameWindow(kSection);
    const Qt::DropAction action = UI_DataSource::StartDrag(std::make_unique<UI_DataSource>(section),
                                                           source != nullptr ? source : &owner_);
    return action == Qt::CopyAction ? 1 : action == Qt::MoveAction ? 2 : 0;
}

// May answer null for image and text, which are made only on first showing.
Browser* UI_MainViewBrowserSet::BrowserOf(Browser browser) const {
    switch (browser) {
    case kImage:
        return image_.get();
    case kColour:
        return colour_.get();
    case kText:
        return text_.get();
    case kLayout:
        return layout_.get();
    case kSection:
    default:
        return section_.get();
    }
}

// Null until the browser was first shown; a hidden frame still gives its window, so ask
// FrameShown() about visibility.
QWidget* UI_MainViewBrowserSet::FrameWindow(Browser browser) {
    const BrowserFrame* frame = frames_[browser].get();
    return frame != nullptr ? frame->Window() : nullptr;
}

bool UI_MainViewBrowserSet::FrameShown(Browser browser) const {
    const BrowserFrame* frame = frames_[browser].get();
    return frame != nullptr && frame->Window() != nullptr && frame->Window()->isVisible();
}

FrameItem* UI_MainViewBrowserSet::SelectedFrame(bool text) const {
    PageItemInterface* item = document_.GetSelectedItem();
    FrameItem* frame = item != nullptr ? item->GetFrameItem() : nullptr;
    // The kind must match as well: with `text` true a selected image frame gives null, just as an
    // empty selection does.
    if (frame == nullptr || (text ? !frame->IsTextFrame() : !frame->IsImageFrame())) {
        return nullptr;
    }
    return frame;
}

ArticleFlowEntry* UI_MainViewBrowserSet::StoryOf(FrameItem* frame) {
    // The cast gives null when the frame has no flow or its flow is not an article flow, so
    // callers can pass the result on as "no story".
    return frame != nullptr ? dynamic_cast<ArticleFlowEntry*>(frame->GetArticleFlow()) : nullptr;
}

bool UI_MainViewBrowserSet::HasStories(bool text, const ArticleFlowEntry* start) const {
    BookWorkspace* book = document_.GetWorkspace();
    // Without pages there is no current page to start a walk from, so the test comes before the
    // iterators.
    if (book == nullptr || document_.GetPageCount() < 1) {
        return false;
    }
    const int32_t page = document_.GetCurrentPage();
    // Every story of the kind, as the image browser walks them too.
    if (text) {
        return ArticleTextIterator(*book, page, start, false).GetCount() > 0;
    }
    return ArticleImageIterator(*book, page, start, false).GetCount() > 0;
}

// The browser has to start over when no frame is selected, or when the client has no entry for the
// selected frame on the current page. Otherwise its present contents can stay.
bool UI_MainViewBrowserSet::MustReplace(FrameItem* target) const {
    return target == nullptr || !client_.HasPageEntry(target, document_.GetCurrentPage());
}

// Text is the only browser available in authoring mode. Layout and colour need at least two
// entries, so a single one leaves the button off, while for sections one is enough, provided the
// document has a path name.
bool UI_MainViewBrowserSet::IsAvailable(Browser browser) {
    const bool authoring = document_.Modes().authoring;
    const bool pages = document_.GetPageCount() > 0;
    switch (browser) {
    case kText:
        return HasStories(true, StoryOf(SelectedFrame(true)));
    case kImage:
        return !authoring && HasStories(false, StoryOf(SelectedFrame(false)));
    case kLayout:
        return !authoring && pages && EntryCount(layout_.get()) > 1;
    case kColour:
        return !authoring && pages && EntryCount(colour_.get()) > 1;
    case kSection:
    default:
        return !authoring && !document_.GetPathName().empty() && EntryCount(section_.get()) >= 1;
    }
}

// The section browser has no button here, so only four are set. Without a tab bar the stories are
// not walked at all.
void UI_MainViewBrowserSet::UpdateTabButtons() {
    if (tabBar_ == nullptr) {
        return;
    }
    tabBar_->EnableButton(UI_BrowserTabBar::Text, IsAvailable(kText));
    tabBar_->EnableButton(UI_BrowserTabBar::Image, IsAvailable(kImage));
    tabBar_->EnableButton(UI_BrowserTabBar::Layout, IsAvailable(kLayout));
    tabBar_->EnableButton(UI_BrowserTabBar::Colour, IsAvailable(kColour));
}

void UI_MainViewBrowserSet::EnableFrames(bool enable) {
    for (const Browser browser : {kText, kImage, kLayout, kColour, kSection}) {
        // Hidden frames are passed over; Show() enables a frame's controls again when it brings it
        // back.
        if (FrameShown(browser)) {
            frames_[browser]->EnableControls(enable);
        }
    }
}

// Needs a workspace, as it is dereferenced unchecked. The first call makes the browser, and
// `replace` plays no part; later calls give the existing browser a new source.
void UI_MainViewBrowserSet::FillImageBrowser(bool replace) {
    BookWorkspace& book = *document_.GetWorkspace();
    const ArticleFlowEntry* target = StoryOf(SelectedFrame(false));
    const int32_t page = document_.GetCurrentPage();
    if (image_ == nullptr) {
        image_ = std::make_unique<ImageBrowser>(book, page, target, &client_, connection_);
        // Set once, when the browser is made. The window is looked up at drag time because the
        // frame does not exist yet: Show() fills the browser before it makes the frame.
        image_->Items().Thumbnails().SetDragStarter([this](std::unique_ptr<Image>& image) {
            QWidget* window = FrameWindow(kImage);
            return DragBrowserImage(image, window != nullptr ? window : &owner_);
        });
        return;
    }
    (void)image_->SetSource(book, page, target, replace);
}

void UI_MainViewBrowserSet::FillTextBrowser(bool replace) {
    BookWorkspace& book = *document_.GetWorkspace();
    FrameItem* target = SelectedFrame(true);
    const int32_t page = document_.GetCurrentPage();
    // Each fill walks the book with a new stepper, which then belongs to the browser.
    auto stepper = std::make_unique<UI_BookTextStepper>(book, page, StoryOf(target), false);
    if (text_ == nullptr) {
        text_ = std::make_unique<TextBrowser>(std::move(stepper), &client_);
        return;
    }
    // Only a refill hands over the selected frame itself; the constructor path gets just its
    // story, through the stepper.
    text_->SetSource(std::move(stepper), target, replace);
}

void UI_MainViewBrowserSet::RefreshStyleInspector() {
    if (inspector_ != nullptr) {
        inspector_->ShowInspector();
    }
}

void UI_MainViewBrowserSet::BookCleared() {
    // The walks hold the stories of the book that was; new ones over the empty book hold none.
    BookWorkspace& book = *document_.GetWorkspace();
    // Page 0, no target and replace set: nothing of the earlier walk is carried over. This runs
    // whether or not the frame is visible, since a hidden browser holds the old stories too.
    if (image_ != nullptr) {
        (void)image_->SetSource(book, 0, nullptr, true);
    }
    if (text_ != nullptr) {
        text_->SetSource(std::make_unique<UI_BookTextStepper>(book, 0, nullptr, false), nullptr,
                         true);
    }
}

int32_t UI_MainViewBrowserSet::RefreshImage(bool select, bool /*replace*/) {
    // A hidden browser is left as it is, because Show() refills it before it becomes visible
    // again.
    if (image_ == nullptr || !FrameShown(kImage)) {
        return 0;
    }
    if (select) {
        (void)image_->SelectFrame(nullptr);
    } else {
        // Any change but a new selection starts the walk again from the current page.
        (void)image_->SetSource(*document_.GetWorkspace(), document_.GetCurrentPage(), nullptr,
                                true);
    }
    return 1;
}

// With select set the browser only moves to the selected text frame. Otherwise it is refilled, and
// replace is forced on when MustReplace says so: replace 0 with no text frame selected still
// becomes a full replacement.
int32_t UI_MainViewBrowserSet::RefreshText(bool select, bool replace) {
    if (text_ == nullptr || !FrameShown(kText)) {
        return 0;
    }
    FrameItem* target = SelectedFrame(true);
    if (target != nullptr) {
        GetDebugStream() << "UI_MainView::UpdateTextBrowser : Selected ArticleFlow = "
                         << target->GetName() << '\n';
    }
    if (!select) {
        replace = replace || MustReplace(target);
    }
    // Checked before the wait cursor goes up. Once hidden, the frame counts as not shown, so later
    // refreshes return 0 until Show() opens it again.
    if (!HasStories(true, StoryOf(target))) {
        // Nothing left to edit: the frame goes rather than show frames that are gone.
        frames_[kText]->Window()->hide();
        return 0;
    }
    // Named, so that it lives until the return and covers the whole refill; an unnamed temporary
    // would end at once.
    const BrowserWait wait(document_, true, kTextRefillStatus);
    if (select) {
        (void)text_->SelectFrame(target);
    } else {
        FillTextBrowser(replace);
    }
    return 1;
}

// Runs even when the frame is not visible: the tab button depends on this browser's entry count,
// which has to be current.
int32_t UI_MainViewBrowserSet::RefreshLayout() {
    if (layout_ == nullptr) {
        return 0;
    }
    layout_->SetSection(document_.GetWorkspace(), document_.GetCurrentPage(), &client_);
    if (tabBar_ != nullptr) {
        // Must follow the refill, as IsAvailable() counts the entries just loaded.
        tabBar_->EnableButton(UI_BrowserTabBar::Layout, IsAvailable(kLayout));
    }
    return 1;
}

int32_t UI_MainViewBrowserSet::RefreshColour() {
    if (colour_ == nullptr) {
        return 0;
    }
    // As with layout, the palette is loaded first and the button set from the new count, visible
    // or not.
    colour_->SetDocumentPalette(document_.GetWorkspace());
    if (tabBar_ != nullptr) {
        tabBar_->EnableButton(UI_BrowserTabBar::Colour, IsAvailable(kColour));
    }
    return 1;
}

int32_t UI_MainViewBrowserSet::RefreshSection() {
    // No button to set here; IsAvailable() reads the new entry count when it is next asked.
    if (section_ == nullptr) {
        return 0;
    }
    (void)section_->SetDocument(document_.GetWorkspace());
    return 1;
}

bool UI_MainViewBrowserSet::IsTextBrowserBusy() {
    return text_ != nullptr && text_->IsBusy();
}

bool UI_MainViewBrowserSet::IsTextBrowserClean() {
    // The short circuit keeps the question to the user for a text browser that exists and was
    // modified; otherwise the answer is true at once.
    return text_ == nullptr || !text_->IsModified() || text_->QuerySaveChanges();
}

// Authoring mode refuses every browser but text, without a message. Outside it, image, text and
// layout explain a refusal to the user, while colour and section are not refused.
bool UI_MainViewBrowserSet::CheckShowable(Browser browser) {
    if (document_.Modes().authoring && browser != kText) {
        return false;
    }
    switch (browser) {
    case kImage:
        if (!HasStories(false, StoryOf(SelectedFrame(false)))) {
            (void)ShowErrorMessage(kNoImageFramesMessage);
            return false;
        }
        return true;
    case kText:
        if (!HasStories(true, StoryOf(SelectedFrame(true)))) {
            (void)ShowErrorMessage(kNoTextFramesMessage);
            return false;
        }
        return true;
    case kLayout:
        if (document_.GetPageCount() < 1) {
            (void)ShowErrorMessage(kNoPagesMessage);
            return false;
        }
        return true;
    default:
        return true;
    }
}

// The browser must exist already, since it is dereferenced here; Show() fills image and text
// first. Layout, colour and section get no control factory.
BrowserFrame& UI_MainViewBrowserSet::MakeFrame(Browser browser) {
    BrowserControlFactory* factory = nullptr;
    if (browser == kImage) {
        // Kept in a member because the frame receives only a plain pointer to the factory.
        imageFactory_ = std::make_unique<ImageBrowserControlFactory>(*image_, imageChooser_);
        factory = imageFactory_.get();
    } else if (browser == kText) {
        textFactory_ = std::make_unique<TextBrowserControlFactory>(&textChooser_, &textTransfer_);
        factory = textFactory_.get();
    }
    frames_[browser] = std::make_unique<BrowserFrame>(&owner_, *BrowserOf(browser), factory);
    BrowserFrame& frame = *frames_[browser];
    (void)UI_MainFrame::RestoreWindowRect(settings_, ui_profile::kWindowLayout,
                                          UI_MainView::LayoutKey(browser), *frame.Window());
    return frame;
}

bool UI_MainViewBrowserSet::Show(Browser browser) {
    if (!CheckShowable(browser)) {
        return false;
    }
    // Taken before anything changes: it decides both whether the wait cursor appears and whether a
    // refill is needed.
    const bool wasShown = FrameShown(browser);
    const BrowserWait wait(document_, !wasShown, kOpeningStatus);
    BrowserFrame* frame = frames_[browser].get();
    // Asks for a text frame for the text browser and for an image frame otherwise; only the image
    // and text fills use the result.
    const bool replace = MustReplace(SelectedFrame(browser == kText));
    // A frame already visible is kept up to date by the refresh messages, so only a hidden one is
    // refilled here.
    if (frame != nullptr && !wasShown) {
        // Hidden since it was last shown: the book may have changed meanwhile.
        switch (browser) {
        case kImage:
            FillImageBrowser(replace);
            break;
        case kText:
            FillTextBrowser(replace);
            break;
        case kLayout:
            (void)RefreshLayout();
            break;
        case kColour:
            (void)RefreshColour();
            break;
        case kSection:
            (void)RefreshSection();
            break;
        }
    }
    // First showing: with no frame yet the refill above was skipped, so the browser is made now.
    // This has to come before MakeFrame(), which dereferences it.
    if (browser == kImage && image_ == nullptr) {
        FillImageBrowser(replace);
    } else if (browser == kText && text_ == nullptr) {
        FillTextBrowser(replace);
    }
    if (frame == nullptr) {
        frame = &MakeFrame(browser);
    } else {
        // EnableFrames() may have switched the controls off while the frame was last visible.
        frame->EnableControls(true);
    }
    QWidget* window = frame->Window();
    window->show();
    // Showing a window that is already visible does not bring it forward, so it is raised and
    // activated unless it is active already.
    if (!window->isActiveWindow()) {
        window->raise();
        window->activateWindow();
    }
    return true;
}
