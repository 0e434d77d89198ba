/*
 * Implements the workspace icons for images, texts and page item boxes, which share one pattern.
 * Content arrives through a constructor, a drop or, for images and texts, a file; it is converted
 * first and replaces the old content only when that gave something, and the label follows where a
 * name can be had. Dragging goes the other way, wrapping the content in a UI_DataSource. Image and
 * text icons lend their own object to the drag, while a page item icon gives away a duplicate.
 */
#include "ui/document/UI_WSIcon.h"

#include "ui/document/UI_ContentImport.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_PageItemBox.h"

#include "Graphic/Image.h"
#include "Text/Text.h"
#include "Utility/UT_Messages.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QApplication>
#include <QMimeData>
#include <QStyle>

namespace {

// The default labels: numbered strings "Image", "Text" and "Page Item".
constexpr uint32_t kImageLabel = 8008;
constexpr uint32_t kTextLabel = 8009;
constexpr uint32_t kPageItemLabel = 10212;

// A string that cannot be found gives an empty label instead of an error.
std::string DefaultLabel(uint32_t id) {
    return FormatResourceString(id).value_or(std::string());
}

// Each kind's picture, made the first time an icon of the kind is shown and kept for the run.
// The program ships no icon pictures of its own: the desktop style's standard icons stand in.
QIcon KindPicture(QStyle::StandardPixmap pixmap) {
    // Without a style the picture is an empty icon.
    return QApplication::style() != nullptr ? QApplication::style()->standardIcon(pixmap) : QIcon();
}

// A format that maps to no MIME type counts as not offered.
bool OffersFormat(const QMimeData& data, ClipboardFormat format) {
    const QString type = WU_ClipboardMimeType(ClipboardFormats()[format]);
    return !type.isEmpty() && data.hasFormat(type);
}

} // namespace

UI_DropAcceptor::~UI_DropAcceptor() = default;

UI_WSIcon::~UI_WSIcon() = default;

bool UI_WSIcon::ImportWithDialog(const std::string&) {
    return false;
}

// Image icons --------------------------------------------------------------------------------

UI_WSImageIcon::UI_WSImageIcon() : UI_WSIcon(DefaultLabel(kImageLabel)) {}

UI_WSImageIcon::UI_WSImageIcon(const Image& image)
    : UI_WSImageIcon(std::make_unique<Image>(image)) {}

// The default constructor runs first, so a null image leaves a complete icon with the default
// label and no content.
UI_WSImageIcon::UI_WSImageIcon(std::unique_ptr<Image> image) : UI_WSImageIcon() {
    if (image) {
        SetLabel(image->EffectiveFileName());
        image_ = std::move(image);
    }
}

// UI_DropAcceptor is a virtual base, so this constructor has to pass `other` to it itself: the
// call in UI_WSIcon's copy constructor is skipped when a derived object is built. The same holds
// for the other two icon kinds.
UI_WSImageIcon::UI_WSImageIcon(const UI_WSImageIcon& other)
    : UI_DropAcceptor(other), UI_WSIcon(other),
      image_(other.image_ ? std::make_unique<Image>(*other.image_) : nullptr) {}

UI_WSImageIcon::~UI_WSImageIcon() = default;

std::unique_ptr<UI_WSIcon> UI_WSImageIcon::Clone() const {
    return std::make_unique<UI_WSImageIcon>(*this);
}

Qt::DropAction UI_WSImageIcon::StartDrag(QObject* source) {
    if (!image_) {
        return Qt::IgnoreAction;
    }
    // The data object gets the icon's own pointer with false, since image_ still owns the image;
    // page item icons release a copy and pass true.
    return UI_DataSource::StartDrag(std::make_unique<UI_DataSource>(image_.get(), false), source);
}

QIcon UI_WSImageIcon::Picture() const {
    // Whatever the first call makes is kept for every later icon, even an empty picture.
    static const QIcon picture = KindPicture(QStyle::SP_FileDialogContentsView);
    return picture;
}

bool UI_WSImageIcon::CanAccept(const QMimeData& data) const {
    return OffersImage(data);
}

bool UI_WSImageIcon::CanImportFile(const std::string& path) const {
    return IsSupportedImageFile(path);
}

// Needs a non-null image, which both callers check. The label is read before the move, because
// afterwards `image` is null.
void UI_WSImageIcon::Take(std::unique_ptr<Image> image) {
    SetLabel(FileLabel(image->EffectiveFileName()));
    image_ = std::move(image);
}

bool UI_WSImageIcon::Accept(const QMimeData& data, Qt::DropAction effect, const std::string&) {
    // Data that yields no image leaves the old image and label as they were.
    std::unique_ptr<Image> image = ImageFromData(data, effect);
    if (!image) {
        return false;
    }
    Take(std::move(image));
    return true;
}

bool UI_WSImageIcon::ImportFile(const std::string& path, const std::string&) {
    std::unique_ptr<Image> image = ImageFromFile(path);
    if (!image) {
        return false;
    }
    Take(std::move(image));
    return true;
}

void UI_WSImageIcon::RegisterIds(std::vector<WU_PasteFormat>& pasteList) const {
    const DropAcceptorEntries& entries = ClipboardFormats().DropEntries();
    // Appends to the list, so formats already registered there keep their place ahead of these.
    pasteList.insert(pasteList.end(), {entries.privateImage, entries.imagePath, entries.tiff});
}

// Text icons ---------------------------------------------------------------------------------

UI_WSTextIcon::UI_WSTextIcon() : UI_WSIcon(DefaultLabel(kTextLabel)) {}

// The text is not looked at for a label here; only Accept and ImportFile set one from the content.
UI_WSTextIcon::UI_WSTextIcon(std::unique_ptr<Text> text) : UI_WSTextIcon() {
    text_ = std::move(text);
}

UI_WSTextIcon::UI_WSTextIcon(const UI_WSTextIcon& other)
    : UI_DropAcceptor(other), UI_WSIcon(other),
      text_(other.text_ ? std::make_unique<Text>(*other.text_) : nullptr) {}

UI_WSTextIcon::~UI_WSTextIcon() = default;

std::unique_ptr<UI_WSIcon> UI_WSTextIcon::Clone() const {
    return std::make_unique<UI_WSTextIcon>(*this);
}

Qt::DropAction UI_WSTextIcon::StartDrag(QObject* source) {
    if (!text_) {
        return Qt::IgnoreAction;
    }
    return UI_DataSource::StartDrag(std::make_unique<UI_DataSource>(text_.get(), false), source);
}

QIcon UI_WSTextIcon::Picture() const {
    static const QIcon picture = KindPicture(QStyle::SP_FileIcon);
    return picture;
}

bool UI_WSTextIcon::CanAccept(const QMimeData& data) const {
    return OffersText(data);
}

bool UI_WSTextIcon::CanImportFile(const std::string& path) const {
    return IsTextFile(path);
}

bool UI_WSTextIcon::Accept(const QMimeData& data, Qt::DropAction effect, const std::string&) {
    if (std::unique_ptr<Text> text = ImportTextFile(data, effect)) {
        text_ = std::move(text);
        // The text is taken even when it yields no label; the icon then keeps the one it had, such
        // as the default "Text".
        if (std::string label = TextLabel(text_.get()); !label.empty()) {
            SetLabel(std::move(label));
        }
    }
    return text_ != nullptr;
}

bool UI_WSTextIcon::ImportFile(const std::string& path, const std::string&) {
    std::unique_ptr<Text> text = TextFromFile(path);
    // A file that gives no text changes neither the content nor the label.
    if (!text) {
        return false;
    }
    text_ = std::move(text);
    // The label comes from the file's path here, whereas a drop takes it from the text itself.
    SetLabel(FileLabel(path));
    return true;
}

void UI_WSTextIcon::RegisterIds(std::vector<WU_PasteFormat>& pasteList) const {
    pasteList.push_back(ClipboardFormats().DropEntries().text);
}

// Page item icons ----------------------------------------------------------------------------

UI_WSPageItemIcon::UI_WSPageItemIcon() : UI_WSIcon(DefaultLabel(kPageItemLabel)) {}

// The label stays the default one: the box's title is read only in Accept.
UI_WSPageItemIcon::UI_WSPageItemIcon(std::unique_ptr<UI_PageItemBox> box) : UI_WSPageItemIcon() {
    box_ = std::move(box);
}

// A copy holds a box of its own over an item of its own (a duplicate, not a clone sharing the
// item): each icon deletes its item with it, and a shared one would be deleted twice.
UI_WSPageItemIcon::UI_WSPageItemIcon(const UI_WSPageItemIcon& other)
    : UI_DropAcceptor(other), UI_WSIcon(other),
      box_(other.box_ ? other.box_->Duplicate() : nullptr) {}

UI_WSPageItemIcon::~UI_WSPageItemIcon() = default;

std::unique_ptr<UI_WSIcon> UI_WSPageItemIcon::Clone() const {
    return std::make_unique<UI_WSPageItemIcon>(*this);
}

Qt::DropAction UI_WSPageItemIcon::StartDrag(QObject* source) {
    // One null check below covers both an icon without a box and a box that could not be
    // duplicated.
    std::unique_ptr<UI_PageItemBox> copy = box_ ? box_->Duplicate() : nullptr;
    if (!copy) {
        return Qt::IgnoreAction;
    }
    // The duplicate is released to the data object, with true passed, so the drag does not depend
    // on box_ staying alive.
    return UI_DataSource::StartDrag(std::make_unique<UI_DataSource>(copy.release(), true), source);
}

QIcon UI_WSPageItemIcon::Picture() const {
    static const QIcon picture = KindPicture(QStyle::SP_FileDialogDetailedView);
    return picture;
}

// Looks at the offered format alone. Accept also requires a running drag of the program, so it can
// still refuse data that passes here.
bool UI_WSPageItemIcon::CanAccept(const QMimeData& data) const {
    return OffersFormat(data, ClipboardFormat::PrivatePageItemBox);
}

bool UI_WSPageItemIcon::CanImportFile(const std::string&) const {
    return false;
}

bool UI_WSPageItemIcon::Accept(const QMimeData& data, Qt::DropAction, const std::string&) {
    if (!UI_DataSource::IsDragging()) {
        return false;
    }
    // The cast checks nothing at run time: the requested format is what says that the object is a
    // UI_PageItemBox.
    const auto* dragged = static_cast<const UI_PageItemBox*>(
        GetClipboardObject(data, ClipboardFormats()[ClipboardFormat::PrivatePageItemBox]));
    // The dragged box is only read and duplicated, whatever the drop action, so it stays with its
    // owner.
    std::unique_ptr<UI_PageItemBox> box = dragged != nullptr ? dragged->Duplicate() : nullptr;
    if (!box) {
        return false;
    }
    // The old box is destroyed here, once its replacement exists; the failures above leave it in
    // place.
    box_ = std::move(box);
    std::string title;
    box_->GetTitle(title);
    // A box without a title leaves the label as it was.
    if (!title.empty()) {
        SetLabel(std::move(title));
    }
    return true;
}

bool UI_WSPageItemIcon::ImportFile(const std::string&, const std::string&) {
    return false;
}

void UI_WSPageItemIcon::RegisterIds(std::vector<WU_PasteFormat>& pasteList) const {
    pasteList.push_back(ClipboardFormats().DropEntries().pageItemBox);
}
