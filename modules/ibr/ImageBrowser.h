#pragma once

#include "bd/Browser.h"
#include "bd/InstructionsPane.h"
#include "bd/RecordSelection.h"
#include "br/BrowserItemList.h"
#include "br/ThumbnailView.h"
#include "bw/BrowserControlFactory.h"
#include "db/DB_ImageRec.h"
#include "db/DB_ItemRec.h"
#include "ie/ImageEditorPage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class ArticleFlowEntry;
class ArticleImageIterator;
class BookHost;
class BrowserClient;
class Image;
class ImageEditorItem;
class OdbcConnection;
class PersistentObject;
class WU_FileChooser;

// The tabs of the image browser: the images recommended for the frame, the image editor page's
// file tab, then one tab per image folder of the content database (its id is the folder's).
class ImageSelection : public RecordSelection {
public:
    static constexpr int32_t kRecommendedTab = 0;
    static constexpr int32_t kFileTab = 1;
    static constexpr int32_t kFirstFolderTab = 2;

    // No connection: the shared one.
    explicit ImageSelection(OdbcConnection* connection = nullptr);

protected:
    BrowserRecord* GetCountSource() override { return &folders_; }
    BrowserRecord* GetEntrySource() override { return &folders_; }

private:
    DB_ImageFolderRec folders_;
};

// The box above the images: the frame being edited, its place among the book's image frames
// and Edit Next>, which steps to the next one and has the client show it.
class ImageInstructionsPane : public InstructionsPane {
public:
    static constexpr const char* kDefaultInstructions =
        "To replace the image in the highlighted frame select one of the displayed images and "
        "press Apply or OK. Press Edit Next> to edit another frame.";

    // The stepper (borrowed) becomes the pane's, and the listeners hear event 0: a new frame.
    void SetStepper(ArticleImageIterator* stepper);
    ArticleImageIterator* Stepper() const { return stepper_; }
    void SetClient(BrowserClient* client) { client_ = client; }

    bool GetTitle(std::string& out) override;
    bool GetInstructions(std::string& out) override;
    // A small picture of the page of the frame being edited, stretched into the area of the
    // surface (a WU_DrawingSurface): the thumbnail the book keeps for it, else the page as the
    // client draws it now. False when there is neither.
    bool Draw(void* surface, const UT_IntRect& area) override;
    int32_t GetCount() override;
    int32_t GetCurrent() override;
    void Next() override { (void)EditNext(); }
    // 0 when there is no next frame.
    int32_t EditNext();

private:
    ArticleImageIterator* stepper_ = nullptr;
    BrowserClient* client_ = nullptr;
};

// Where a dragged image goes: the program's drag of an image out of the list. The answer is 1
// when the drop copied it, 2 when it moved it (the target then holds the image: it takes it out
// of `image`), anything else when nothing was dropped.
using ImageDragStarter = std::function<int32_t(std::unique_ptr<Image>& image)>;

// The images of the current tab: recommended for the frame being edited, or of a folder.
class ImageThumbnails : public RecordThumbnailView {
public:
    // The error message for an image whose stored crop data was out of range, with its name.
    static constexpr uint32_t kRefusedCropMessage = 15341;

    ImageThumbnails(ImageSelection& tabs, ImageInstructionsPane& pane, OdbcConnection* connection);

    BrowserRecord* GetCountSource() override { return &images_; }
    BrowserRecord* GetItemSource() override { return &images_; }
    bool GetNoun(std::string& out) override;
    bool CanDrag() override { return true; }
    std::unique_ptr<BrowserItemInterface> CreateItem() override;
    void StartDrag(int32_t index) override;

    // The item at the index when it is an image's; none otherwise.
    ImageEditorItem* ImageItemAt(int32_t index);
    void SetDragStarter(ImageDragStarter starter) { dragStarter_ = std::move(starter); }
    // The image the list offers at the index: the explicit path when set, else the image's
    // file with its crop data; none when it does not load or loads empty.
    std::unique_ptr<Image> MakeImage(int32_t index);
    void SetExplicitPath(std::optional<std::string> path) { explicitPath_ = std::move(path); }
    const std::optional<std::string>& ExplicitPath() const { return explicitPath_; }
    // Once an image of the list was placed: when the crop data the database holds for it was
    // out of range (and so left out), the person is told which image, once for each image.
    void TellRefusedCropData(int32_t index);

protected:
    bool BeforeReset(int32_t event) override;
    bool BeforeNotify(UT_Notifier* notifier, int32_t event) override;

private:
    ImageSelection& tabs_;
    ImageInstructionsPane& pane_;
    DB_ImageRec images_;
    ImageDragStarter dragStarter_;
    std::optional<std::string> explicitPath_;
    std::set<int32_t> toldRefused_;
};

class ImageItemList : public BrowserItemList, public ExplicitImagePathHolder {
public:
    ImageItemList(ImageSelection& tabs, ImageInstructionsPane& pane, OdbcConnection* connection)
        : thumbnails_(tabs, pane, connection) {}

    ThumbnailView* GetThumbnailView() override { return &thumbnails_; }
    ImageThumbnails& Thumbnails() { return thumbnails_; }
    void SetExplicitImagePath(const std::string& path) override {
        thumbnails_.SetExplicitPath(path);
    }
    void ClearExplicitImagePath() override { thumbnails_.SetExplicitPath(std::nullopt); }

private:
    ImageThumbnails thumbnails_;
};

// Replaces the picture in the image frames of the open book, one frame at a time. Neither the
// book nor the client is owned; the stepper over the book's image frames is, and is made again
// whenever the main view gives the browser its book anew.
class ImageBrowser : public Browser {
public:
    static constexpr int32_t kHelpContext = 100;
    // The error message for an image file that is missing or does not load, with its path.
    static constexpr uint32_t kMissingImageMessage = 15025;

    // Steps over the book's image frames from `page` (1-based) and `frame` (none: the page's
    // first), and has the client show the frame. No connection: the shared one.
    ImageBrowser(BookHost& book, int32_t page, const ArticleFlowEntry* frame, BrowserClient* client,
                 OdbcConnection* connection = nullptr);
    ~ImageBrowser() override;

    // A new stepper over the book from the page; without `show` and with a frame, positioned on
    // that frame. The list is read again, and the frame shown unless positioned. 1.
    int32_t SetSource(BookHost& book, int32_t page, const ArticleFlowEntry* frame, bool show);
    // Moves to the frame; when that succeeds the pane and the list follow. The move's answer.
    int32_t SelectFrame(const ArticleFlowEntry* frame);

    BrowserSelection* GetTabSource() override { return &tabs_; }
    BrowserItemList* GetItemList() override { return &items_; }
    BrowserPane* GetPane() override { return &pane_; }
    bool GetInstructions(std::string& out) override;
    bool OnOK() override { return ApplyImage(); }
    bool OnApply() override { return ApplyImage(); }
    bool CanApply() override;
    int32_t OnActivated() override;
    int32_t GetHelpContext() override { return kHelpContext; }

    // The image editor page takes the file tab: it hears the tabs change and gives the list its
    // file field as the explicit path.
    void AttachEditorPage(ImageEditorPage& page);

    // Puts the chosen image into the frame being edited through the client. False, with message
    // 15025, when the file is missing or does not load; false without client or frame.
    bool ApplyImage();
    ArticleFlowEntry* CurrentFrame() const;
    ImageItemList& Items() { return items_; }
    ImageSelection& Tabs() { return tabs_; }
    ImageInstructionsPane& Pane() { return pane_; }

private:
    class PageLink;

    // The image editor page's field, when it still stands, becomes the list's explicit path.
    void CommitPage();
    // Has the client select the frame on its page (with notification when the caller's page
    // shows it) unless it is `selected`, and go to its page when the caller's page does not.
    void ShowFrame(int32_t callerPage, const PersistentObject* selected);
    // The explicit path, or the highlighted image's file; empty when neither.
    std::string ChosenPath();

    ImageSelection tabs_;
    ImageInstructionsPane pane_;
    ImageItemList items_;
    BrowserClient* client_;
    std::unique_ptr<ArticleImageIterator> stepper_;
    std::unique_ptr<PageLink> pageLink_;
};

// The image browser's frame parts: the image editor page in place of the plain item view.
class ImageBrowserControlFactory : public BrowserControlFactory {
public:
    // Both borrowed; the chooser serves the page's Browse and Scan.
    ImageBrowserControlFactory(ImageBrowser& browser, WU_FileChooser& chooser);

    std::unique_ptr<BrowserListView> CreateItemView(uint32_t id, QWidget* parent,
                                                    BrowserItemList& list,
                                                    BrowserControlFactory& factory,
                                                    const UT_IntRect& rect) override;

private:
    ImageBrowser& browser_;
    WU_FileChooser& chooser_;
};
