#pragma once

#include "bw/BrowserListView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QFont;
class QLineEdit;
class WU_Control;
class WU_FileChooser;
class WU_PushButton;

// What takes the file the user named on the image editor page: the image browser's item list,
// which then applies that file in place of the highlighted thumbnail.
class ExplicitImagePathHolder {
public:
    virtual ~ExplicitImagePathHolder() = default;
    virtual void SetExplicitImagePath(const std::string& path) = 0;
    virtual void ClearExplicitImagePath() = 0;
};

// The image browser's page of thumbnails with, on its own tab (index 1), a box for naming an
// image file directly: a file field, Browse for one, and Scan one in through the scanner. On the
// other tabs the list's own side controls show instead. Its listeners hear kFileTextChanged
// whenever the field's text changes.
class ImageEditorPage : public BrowserListView {
public:
    static constexpr uint32_t kFileBoxId = 1100;
    static constexpr uint32_t kFileFieldId = 1101;
    static constexpr uint32_t kBrowseId = 1102;
    static constexpr uint32_t kScanId = 1103;
    static constexpr int32_t kFileTab = 1;
    static constexpr int32_t kFileTextChanged = 1;
    // The error message of a failed scan, with the scan's text.
    static constexpr uint32_t kScanFailedMessage = 15045;

    // Scans into the path; true when written, else false with the error text.
    using Scanner = std::function<bool(const std::string& path, std::string& text)>;

    // As a browser frame's item view over the list, with the factory making the buttons too; the
    // chooser asks for an image file to open (Browse) and for the TIFF file a scan goes into
    // (Scan). All are borrowed.
    ImageEditorPage(uint32_t id, QWidget* parent, BrowserItemList& list,
                    BrowserControlFactory& factory, const UT_IntRect& rect,
                    WU_FileChooser& chooser);
    ~ImageEditorPage() override;

    // The item list given the field's text on commit (borrowed; none by default).
    void SetPathHolder(ExplicitImagePathHolder* holder) { pathHolder_ = holder; }
    // The scan behind the Scan button; ScanImageToFile on the first scanner by default.
    void SetScanner(Scanner scanner) { scanner_ = std::move(scanner); }

    // The tab source's current index after one of its notifications: arriving at the file tab
    // shows the file controls and hides the side controls, leaving it does the reverse.
    void FollowTab(int32_t currentIndex);
    // The normal font goes to the list's controls, the buttons and the field; the box's caption
    // takes the bold font with the list's other captions.
    void SetFont(const QFont* font, bool redraw) override;
    void SetBoldFont(const QFont* font, bool redraw) override;
    // On the file tab the field's text becomes the file name and the item list's explicit path;
    // on any other the explicit path is cleared. True.
    bool CommitEdit() override;

    void Browse();
    void Scan();

    const std::string& GetFileNameText() const { return fileName_; }
    int32_t GetCurrentIndex() const { return currentIndex_; }
    // The file control of that id, or none before they are made.
    WU_Control* Control(uint32_t id) const;
    QLineEdit* Field() const;

protected:
    // Makes the four file controls, hidden; true, so that the list's own children are made too.
    bool BeforeCreateChildren() override;
    // Places the file controls in a page of w x h; true, so the list lays out its own.
    bool BeforeSize(int w, int h) override;

private:
    void PutPathInField(const std::string& path);
    void ShowFileControls(bool show);

    WU_FileChooser& chooser_;
    ExplicitImagePathHolder* pathHolder_ = nullptr;
    Scanner scanner_;
    int32_t currentIndex_ = -1;
    std::string fileName_;
    std::unique_ptr<WU_Control> box_;
    std::unique_ptr<WU_Control> field_;
    std::unique_ptr<WU_PushButton> browse_;
    std::unique_ptr<WU_PushButton> scan_;
};
