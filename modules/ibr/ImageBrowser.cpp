#include "ibr/ImageBrowser.h"

#include "br/ScreenDepth.h"
#include "ie/ImageEditorItem.h"

#include "Book/Articles/ArticleFlowEntry.h"
#include "Book/Flows/FlowSegment.h"
#include "Book/Flows/PageFlowEntry.h"
#include "Book/Items/FrameItem.h"
#include "Book/Sections/ArticleFlowEntryIterator.h"
#include "Graphic/Image.h"
#include "Graphic/ThumbnailImage.h"
#include "Utility/UT_Files.h"
#include "Utility/UT_Messages.h"
#include "WindowsUtility/WU_Dib.h"
#include "WindowsUtility/WU_DrawingSurface.h"
#include "WindowsUtility/WU_ObjectFile.h"

#include "bd/BrowserClient.h"
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

constexpr uint32_t kRecommendedTabText = 9001;
constexpr uint32_t kFileTabText = 9002;
constexpr uint32_t kInstructionsText = 10136;

// The page item the client knows the frame by: the first frame showing the story, on the first
// page it runs through; none when no page shows it.
PersistentObject* AsItem(const ArticleFlowEntry* story) {
    if (story == nullptr)
        return nullptr;
    for (size_t i = 0; i < story->PairCount(); ++i) {
        PageFlowEntry* flow = story->ResolvePair(i);
        FlowSegment* segment = flow != nullptr ? flow->SegmentAt(0) : nullptr;
        if (FrameItem* frame = segment != nullptr ? segment->GetFrameInterface() : nullptr)
            return frame;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------

ImageSelection::ImageSelection(OdbcConnection* connection) : folders_(connection) {
    AddExtraEntry(FormatResourceString(kRecommendedTabText).value_or(""), kRecommendedTab);
    AddExtraEntry(FormatResourceString(kFileTabText).value_or(""), kFileTab);
    (void)folders_.SelectAll();
}

// ---------------------------------------------------------------------------------------------

void ImageInstructionsPane::SetStepper(ArticleImageIterator* stepper) {
    stepper_ = stepper;
    NotifyListeners(0);
}

bool ImageInstructionsPane::GetTitle(std::string& out) {
    out = "Instructions";
    return true;
}

bool ImageInstructionsPane::GetInstructions(std::string& out) {
    if (stepper_ == nullptr || !stepper_->GetDescription(out))
        out = kDefaultInstructions;
    return true;
}

bool ImageInstructionsPane::Draw(void* surface, const UT_IntRect& area) {
    if (surface == nullptr || stepper_ == nullptr || stepper_->GetCurrent() == nullptr) {
        return false;
    }
    ThumbnailImage* kept = stepper_->GetCurrentPageThumbnail();
    std::unique_ptr<WU_Dib> drawn;
    WU_Dib* picture = nullptr;
    if (kept != nullptr && kept->HasPicture() && !kept->GetDib().IsEmpty()) {
        picture = &kept->GetDib();
    } else if (client_ != nullptr) {
        drawn = client_->DrawPagePicture(stepper_->GetPageIndex(), area.right - area.left);
        picture = drawn != nullptr && !drawn->IsEmpty() ? drawn.get() : nullptr;
    }
    if (picture == nullptr) {
        return false;
    }
    picture->Draw(*static_cast<WU_DrawingSurface*>(surface), area, picture->GetRect());
    return true;
}

int32_t ImageInstructionsPane::GetCount() {
    return stepper_ != nullptr ? static_cast<int32_t>(stepper_->GetCount()) : 0;
}

int32_t ImageInstructionsPane::GetCurrent() {
    return stepper_ != nullptr ? static_cast<int32_t>(stepper_->GetPosition()) : 0;
}

int32_t ImageInstructionsPane::EditNext() {
    if (stepper_ == nullptr || !stepper_->Advance())
        return 0;
    NotifyListeners(0);
    ArticleFlowEntry* frame = stepper_->GetCurrent();
    PersistentObject* item = AsItem(frame);
    if (client_ == nullptr || item == nullptr)
        return 1;
    const int32_t page = stepper_->GetPageIndex();
    if (client_->IsPageShown(page)) {
        (void)client_->SelectItemOnPage(item, page, true);
    } else {
        (void)client_->SelectItemOnPage(item, page, false);
        client_->GoToPage(page);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------

ImageThumbnails::ImageThumbnails(ImageSelection& tabs, ImageInstructionsPane& pane,
                                 OdbcConnection* connection)
    : tabs_(tabs), pane_(pane), images_(connection) {
    pane.AddListener(this);
}

bool ImageThumbnails::GetNoun(std::string& out) {
    out = "Image";
    return true;
}

std::unique_ptr<BrowserItemInterface> ImageThumbnails::CreateItem() {
    return std::make_unique<ImageEditorItem>(images_, MeasureScreenDepth());
}

ImageEditorItem* ImageThumbnails::ImageItemAt(int32_t index) {
    // A closed record set is not at its end: the count, not the cursor, says what is there.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return dynamic_cast<ImageEditorItem*>(ItemAt(index));
}

bool ImageThumbnails::BeforeNotify(UT_Notifier* notifier, int32_t) {
    // A new frame changes only the recommended images; a folder's stay as they are.
    return notifier != &pane_ || tabs_.GetCurrent() == ImageSelection::kRecommendedTab;
}

bool ImageThumbnails::BeforeReset(int32_t event) {
    if (event != kContentsChanged)
        return true;
    const int32_t tab = tabs_.GetCurrent();
    // The file tab runs no query; its list is emptied, so that the grid behind the image editor
    // page's file box shows no other tab's images, and only the named file can be applied.
    if (tab == ImageSelection::kFileTab) {
        images_.Close();
        return true;
    }
    if (tab >= ImageSelection::kFirstFolderTab) {
        (void)images_.SelectByFolder(tabs_.GetSelectedId());
        return true;
    }
    std::string book, section, frame;
    if (ArticleImageIterator* stepper = pane_.Stepper()) {
        stepper->GetWorkspaceName(book);
        (void)stepper->GetCurrentSectionName(section);
        (void)stepper->GetCurrentName(frame);
    }
    // Without all three names there is nothing to recommend: the list is emptied rather than
    // left showing another frame's images.
    if (!images_.SelectRecommended(book, section, frame))
        images_.Close();
    return true;
}

std::unique_ptr<Image> ImageThumbnails::MakeImage(int32_t index) {
    std::unique_ptr<Image> image;
    if (explicitPath_ && !explicitPath_->empty()) {
        image = std::make_unique<Image>(FileName(*explicitPath_));
    } else if (ImageEditorItem* item = ImageItemAt(index)) {
        image = std::make_unique<Image>(item->GetFileName());
        ImageLink link;
        if (item->GetImageLink(link))
            image->SetLink(&link);
    } else {
        return nullptr;
    }
    if (image->EnsureLoaded() == 0 || image->Load() == 0 || !image->HasArea())
        return nullptr;
    // An image whose file its handler cannot read still loads, as the square a frame shows in
    // place of a lost picture; as a new choice it counts as none.
    int32_t a = 0, b = 0;
    double width = 0.0, height = 0.0;
    if (image->ActiveHandler() == nullptr ||
        image->ActiveHandler()->GetInfo(a, b, width, height) == 0)
        return nullptr;
    return image;
}

void ImageThumbnails::StartDrag(int32_t index) {
    std::unique_ptr<Image> image = MakeImage(index);
    if (!image || !dragStarter_)
        return;
    const int32_t result = dragStarter_(image);
    // A copy leaves the image here to be deleted, a move leaves it to the target; both change
    // what the list shows. Any other end deletes it and tells nothing.
    if (result == 1 || result == 2) {
        NotifyListeners(kCurrentChanged);
        TellRefusedCropData(index);
    }
}

void ImageThumbnails::TellRefusedCropData(int32_t index) {
    ImageEditorItem* item = explicitPath_ && !explicitPath_->empty() ? nullptr : ImageItemAt(index);
    if (item == nullptr || !item->CropDataRefused() || !toldRefused_.insert(item->GetId()).second)
        return;
    std::string name;
    (void)item->GetName(name);
    (void)ShowErrorMessage(kRefusedCropMessage, name);
}

// ---------------------------------------------------------------------------------------------

// Tells the image editor page of the tabs' changes, with the index now current. The page
// belongs to the frame showing the browser and may go first: its window tells when it has.
class ImageBrowser::PageLink : public UT_Listener {
public:
    PageLink(ImageSelection& tabs, ImageEditorPage& page)
        : tabs_(tabs), page_(page), window_(page.Widget()) {
        tabs.AddListener(this);
        page.FollowTab(tabs.GetCurrent());
    }
    void OnNotify(UT_Notifier*, int32_t) override {
        if (ImageEditorPage* page = Page())
            page->FollowTab(tabs_.GetCurrent());
    }
    // None once the page is gone.
    ImageEditorPage* Page() const { return window_ ? &page_ : nullptr; }

private:
    ImageSelection& tabs_;
    ImageEditorPage& page_;
    QPointer<QWidget> window_;
};

ImageBrowser::ImageBrowser(BookHost& book, int32_t page, const ArticleFlowEntry* frame,
                           BrowserClient* client, OdbcConnection* connection)
    : tabs_(connection), items_(tabs_, pane_, connection), client_(client),
      stepper_(std::make_unique<ArticleImageIterator>(book, page, frame, false)) {
    pane_.SetClient(client);
    // The pane's new frame has the list read its recommended images.
    pane_.SetStepper(stepper_.get());
    ShowFrame(page, AsItem(frame));
}

ImageBrowser::~ImageBrowser() = default;

int32_t ImageBrowser::SetSource(BookHost& book, int32_t page, const ArticleFlowEntry* frame,
                                bool show) {
    auto stepper = std::make_unique<ArticleImageIterator>(book, page, frame, false);
    if (!show && frame != nullptr)
        (void)stepper->MoveTo(frame);
    // The new stepper is the browser's before the pane tells its listeners: the browser frame
    // asks at once what the current frame is, and the old stepper may walk a book that is gone.
    // The old one is deleted only once the pane has let go of it.
    std::unique_ptr<ArticleImageIterator> old = std::exchange(stepper_, std::move(stepper));
    pane_.SetStepper(stepper_.get());
    old.reset();
    items_.Thumbnails().NotifyListeners(ThumbnailView::kContentsChanged);
    if (show || frame == nullptr)
        ShowFrame(page, AsItem(frame));
    return 1;
}

int32_t ImageBrowser::SelectFrame(const ArticleFlowEntry* frame) {
    if (!stepper_->MoveTo(frame))
        return 0;
    pane_.SetStepper(stepper_.get());
    return 1;
}

ArticleFlowEntry* ImageBrowser::CurrentFrame() const {
    return stepper_ ? stepper_->GetCurrent() : nullptr;
}

void ImageBrowser::ShowFrame(int32_t callerPage, const PersistentObject* selected) {
    PersistentObject* item = AsItem(CurrentFrame());
    if (client_ == nullptr || item == nullptr)
        return;
    const bool entry = client_->HasPageEntry(item, callerPage);
    if (item != selected)
        (void)client_->SelectItemOnPage(item, stepper_->GetPageIndex(), entry);
    if (!entry)
        client_->GoToPage(stepper_->GetPageIndex());
}

bool ImageBrowser::GetInstructions(std::string& out) {
    out = FormatResourceString(kInstructionsText).value_or("");
    return true;
}

int32_t ImageBrowser::OnActivated() {
    if (client_ != nullptr)
        ShowFrame(client_->GetCurrentPage(), client_->GetCurrentItem());
    return 1;
}

void ImageBrowser::AttachEditorPage(ImageEditorPage& page) {
    page.SetPathHolder(&items_);
    pageLink_ = std::make_unique<PageLink>(tabs_, page);
}

std::string ImageBrowser::ChosenPath() {
    ImageThumbnails& thumbnails = items_.Thumbnails();
    if (thumbnails.ExplicitPath() && !thumbnails.ExplicitPath()->empty())
        return *thumbnails.ExplicitPath();
    if (ImageEditorItem* item = thumbnails.ImageItemAt(thumbnails.GetCurrent()))
        return item->GetFileName().FullPath();
    return {};
}

void ImageBrowser::CommitPage() {
    if (ImageEditorPage* page = pageLink_ ? pageLink_->Page() : nullptr)
        (void)page->CommitEdit();
}

bool ImageBrowser::ApplyImage() {
    CommitPage();
    ImageThumbnails& thumbnails = items_.Thumbnails();
    const std::string path = ChosenPath();
    std::unique_ptr<Image> image = thumbnails.MakeImage(thumbnails.GetCurrent());
    if (path.empty() || !FileExists(path) || !image) {
        (void)ShowErrorMessage(kMissingImageMessage, path);
        return false;
    }
    PersistentObject* item = AsItem(CurrentFrame());
    if (client_ == nullptr || item == nullptr)
        return false;
    UT_TypedError status;
    // The client owns the image from here, whatever it answers.
    (void)client_->ApplyImage(status, item, image.release());
    (void)client_->UpdateItemOnPage(item, stepper_->GetPageIndex());
    client_->SetModified();
    thumbnails.TellRefusedCropData(thumbnails.GetCurrent());
    return true;
}

bool ImageBrowser::CanApply() {
    CommitPage();
    ArticleFlowEntry* frame = CurrentFrame();
    const std::string path = ChosenPath();
    if (path.empty() || frame == nullptr)
        return false;
    if (tabs_.GetCurrent() == ImageSelection::kFileTab)
        return true;
    FileName frameFile;
    frame->GetImageFileName(frameFile);
    if (!FileNameEqual(FileName(path), frameFile))
        return true;
    ImageThumbnails& thumbnails = items_.Thumbnails();
    ImageLink chosen;
    const ImageEditorItem* item = thumbnails.ImageItemAt(thumbnails.GetCurrent());
    const bool chosenHasLink = item != nullptr && item->GetImageLink(chosen);
    Image* shown = frame->GetImage();
    const bool frameHasLink = shown != nullptr && shown->IsModified() != 0;
    if (chosenHasLink != frameHasLink)
        return true;
    return chosenHasLink && !chosen.Equal(shown->Link());
}

// ---------------------------------------------------------------------------------------------

ImageBrowserControlFactory::ImageBrowserControlFactory(ImageBrowser& browser,
                                                       WU_FileChooser& chooser)
    : browser_(browser), chooser_(chooser) {}

std::unique_ptr<BrowserListView>
ImageBrowserControlFactory::CreateItemView(uint32_t id, QWidget* parent, BrowserItemList& list,
                                           BrowserControlFactory& factory, const UT_IntRect& rect) {
    auto page = std::make_unique<ImageEditorPage>(id, parent, list, factory, rect, chooser_);
    browser_.AttachEditorPage(*page);
    return page;
}
