/*
 * Gives an image frame its title, commands, clipboard, drag and import. New pictures go through
 * SetContent, which records undo, hands the image to the story, marks the document modified and
 * lays the story out again. Editing is lent to an editor held in one host shared by the image
 * frame boxes: RunCommand begins an edit, EndEdit finishes it, and a changed picture comes back
 * through ApplyEditedImage. Commands, drags, drops and imports of a supported file end a running
 * edit before they touch the content.
 */
#include "ui/document/UI_ImageFrameBox.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_BoxCommandHost.h"
#include "ui/document/UI_ContentImport.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_ImageUndoCommand.h"
#include "ui/document/UI_ViewDocument.h"

#include "Book/Items/ArticleFlowEntryInterface.h"
#include "Book/Items/ImageFrameItemInterface.h"
#include "Graphic/Image.h"
#include "Style/PlacementGeometry.h"
#include "Style/Style.h"
#include "Style/StyleAttributeIds.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_UndoCommand.h"
#include "tp/TipState.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace {

// The values fill UI_FrameBoxKind by position, so a field added or moved there must be matched
// here: 201 is the authoring menu, 193 the ordinary one and 10097 the sheet's caption.
constexpr UI_FrameBoxKind kImageFrame{UI_BoxPenKind::ImageFrame,
                                      201,
                                      193,
                                      UI_StyleSheetKind::ImageFrame,
                                      10097,
                                      0x014,
                                      0x014,
                                      0x040,
                                      0x3C0,
                                      5,
                                      7,
                                      9,
                                      11};

constexpr uint32_t kFrameKindName = 5067;
constexpr uint32_t kMoveVerb = 8006;
constexpr uint32_t kImportVerb = 8013;
constexpr uint32_t kImageKind = 8008;
constexpr uint32_t kFileNotImported = 10049;
constexpr uint32_t kKindNotSupported = 10051;
constexpr uint32_t kMissing = 10112;
constexpr uint32_t kEditImageText = 10114;
constexpr uint32_t kPropertiesText = 10116;
constexpr uint32_t kNoFile = 10128;
constexpr uint32_t kWaitForRender = 15018;

// The double-click commands: plain and with Shift.
constexpr int32_t kPlainCommand = 0;
constexpr int32_t kShiftCommand = -5;

// One host for all image frame boxes, built at first use. Replacing it does not disturb a running
// edit, because the box keeps its own pointer to the editor.
UI_ImageEditHost& EditHost() {
    static UI_ImageEditHost host;
    return host;
}

// A string that cannot be had becomes empty text, so titles and undo names are still built without
// it.
std::string StringText(uint32_t id) {
    return FormatResourceString(id).value_or(std::string());
}

// The drag needs an object to start from; the box has no window of its own, so the page view
// that has the focus (where the press was) serves.
QObject* DragSource() {
    if (QWidget* focus = QApplication::focusWidget()) {
        return focus;
    }
    // With no focused widget, the application object stands in as the source.
    return QCoreApplication::instance();
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

void UI_SetImageEditHost(UI_ImageEditHost host) {
    EditHost() = std::move(host);
}

UI_ImageFrameBox::UI_ImageFrameBox(ImageFrameItemInterface& item, UI_ViewDocument& document)
    : UI_FrameBox(item, document, kImageFrame), imageItem_(item) {}

// UI_DropAcceptor is a virtual base, so this constructor must pass the other box to it; the
// initialisers in the classes between are ignored. The running edit is not taken over, since it
// belongs to the box that began it: a clone sharing the editor pointer would finish that edit when
// destroyed.
UI_ImageFrameBox::UI_ImageFrameBox(const UI_ImageFrameBox& other)
    : UI_DropAcceptor(other), UI_FrameBox(other), UI_ImageDropAcceptor(other),
      UI_ImageEditTarget(other), imageItem_(other.imageItem_) {}

UI_ImageFrameBox::~UI_ImageFrameBox() {
    // The image editor must not be left with a box that is gone: the edit ends here, applying
    // what was changed.
    if (editor_ != nullptr) {
        EndEdit();
    }
}

std::unique_ptr<UI_PageItemBox> UI_ImageFrameBox::Clone() const {
    return std::make_unique<UI_ImageFrameBox>(*this);
}

void UI_ImageFrameBox::GiveNewFramePlacement() {
    Style* style = GetItemStyle();
    if (style == nullptr) {
        return;
    }
    PlacementGeometry placement;
    placement.horizontal.SetMode(0);
    placement.vertical.SetMode(0);
    placement.fitMode = PlacementGeometry::kFitInside;
    style->SetPlacement(style_attr::ContentPlacement, placement);
    SetItemStyle(*style, false);
}

// A story S with a readable picture p.tif gives S : "p.tif", with the file's full path; an
// unreadable one puts the missing text first and the quoted path in brackets. A frame without a
// story shows the kind's name and, if it remembers a flow, that flow's name.
void UI_ImageFrameBox::GetTitle(std::string& title) const {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr) {
        title = StringText(kFrameKindName);
        if (!RememberedFlowName().empty()) {
            title += " - " + RememberedFlowName();
        }
        return;
    }
    Image* image = content->GetImage();
    if (image == nullptr) {
        title = content->NameRef();
        return;
    }
    // Building the title tries to load the image; any result other than 1 counts as unreadable.
    const bool readable = image->Load() == 1;
    const std::string file = image->ImageFileName().FullPath();
    std::string detail = file.empty() ? StringText(kNoFile) : Quoted(file);
    if (!readable) {
        detail = StringText(kMissing) + " (" + detail + ")";
    }
    title = content->NameRef() + " : " + detail;
}

std::string UI_ImageFrameBox::MissingPictureFile() const {
    ArticleFlowEntryInterface* content = Content();
    Image* image = content != nullptr ? content->GetImage() : nullptr;
    if (image == nullptr || !image->IsMissing()) {
        return {};
    }
    std::string stored;
    image->ImageFileName().StoredPath(stored);
    // An empty result means that no picture is missing, so a missing one without a stored path
    // must give the no-file text instead.
    return stored.empty() ? StringText(kNoFile) : stored;
}

// Returns 1 when an edit began or the wait message was shown, and 0 otherwise, even after the
// import dialog has run.
int32_t UI_ImageFrameBox::RunCommand(int32_t code, UI_BoxCommandHost& view) {
    EndEdit();
    if (!CommandEnabled(code)) {
        return 0;
    }
    ArticleFlowEntryInterface* content = Content();
    // An embedded object's picture: no program here opens the object.
    if (content != nullptr && content->GetImage() != nullptr &&
        content->GetImage()->EmbeddedItem() != nullptr) {
        return 0;
    }
    UI_ImageEditHost& host = EditHost();
    if (host.editor == nullptr) {
        return 0;
    }
    if (host.busy && host.busy()) {
        (void)ShowInfoMessage(kWaitForRender);
        return 1;
    }
    PlacementGeometry placement;
    (void)imageItem_.GetPlacement(placement);
    if (content == nullptr) {
        return 0;
    }
    if (content->GetImage() == nullptr) {
        // Nothing to edit yet: the person chooses a picture for the frame instead of facing an
        // editor whose every control is off.
        (void)ImportWithDialog(StringText(kImportVerb) + " ");
        return 0;
    }
    // The commands stay off for the length of the edit; EndEdit turns them on again.
    if (host.enableCommands) {
        host.enableCommands(false);
    }
    // Kept on the box so that EndEdit finishes with the editor that began the edit, even if the
    // host has been replaced since.
    editor_ = host.editor;
    editor_->BeginEdit(view.CommandWindow(), host.scalePanel, *this, placement,
                       content->GetImage());
    editing_ = true;
    return 1;
}

bool UI_ImageFrameBox::CommandEnabled(int32_t code) const {
    return !IsEditing() && (code == kPlainCommand || code == kShiftCommand);
}

// False leaves the text as it was, for codes other than the two double-click commands.
bool UI_ImageFrameBox::CommandMenuText(int32_t code, std::string& text) const {
    if (code == kShiftCommand) {
        text = StringText(kEditImageText);
        return true;
    }
    if (code == kPlainCommand) {
        text = StringText(Document().IsAuthoring() ? kPropertiesText : kEditImageText);
        return true;
    }
    return false;
}

void UI_ImageFrameBox::EndEdit() {
    editing_ = false;
    // The pointer is cleared before FinishEdit because that call can come back through
    // ApplyEditedImage and lay the frame out again. A nested EndEdit, or the destructor, then
    // finds no editor and does not finish the edit twice.
    UI_ImageEditor* editor = std::exchange(editor_, nullptr);
    if (editor == nullptr) {
        return;
    }
    // Applying a changed image lays the frame out again, and a view may then make its boxes
    // anew, this one among them: nothing of the box is used after this call.
    editor->FinishEdit();
    // Reached only when an edit was running. The host is not part of the box, so it can be used
    // even if the box is gone.
    if (EditHost().enableCommands) {
        EditHost().enableCommands(true);
    }
}

void UI_ImageFrameBox::StartDrag() {
    EndEdit();
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr || content->GetImage() == nullptr) {
        return;
    }
    // Opened after the early return, so each begin meets its end below. The group spans the drag
    // and the removal, so steps recorded by a drop meanwhile belong with the one made here.
    BeginUndoGroup();
    Qt::DropAction effect = Qt::IgnoreAction;
    {
        // The drag carries a copy, so the story's own image stays valid whatever the drop does;
        // no frame of this story takes the drop.
        DragSourceScope source(content->NameRef());
        effect = UI_DataSource::StartDrag(
            std::make_unique<UI_DataSource>(new Image(*content->GetImage()), true), DragSource());
    }
    // The image is looked up again, because events are handled while the drag runs and the story
    // may have lost it by then. A copy or a cancelled drag leaves the story as it is.
    if (effect == Qt::MoveAction && content->GetImage() != nullptr) {
        if (UI_BookDoc* doc = Document().GetBookDoc();
            doc != nullptr && !Document().IsAuthoring()) {
            // Made before TakeImage, while the story still has the old image to hand over.
            new UI_ImageUndoCommand(*doc, Item(), *content, content->GetImage(),
                                    StringText(kMoveVerb) + StringText(kImageKind));
        }
        (void)content->TakeImage();
        Document().SetModifiedFlag();
        Refresh();
    }
    EndUndoGroup();
}

void UI_ImageFrameBox::CopyContent() {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr || content->GetImage() == nullptr) {
        return;
    }
    // The clipboard gets its own copy, so clearing the frame afterwards does not take the picture
    // from it.
    UI_DataSource::SetClipboard(
        std::make_unique<UI_DataSource>(new Image(*content->GetImage()), true));
}

bool UI_ImageFrameBox::SetContent(std::unique_ptr<Image> image, const std::string& undoPrefix) {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr || image == nullptr) {
        return false;
    }
    if (UI_BookDoc* doc = Document().GetBookDoc(); doc != nullptr && !Document().IsAuthoring()) {
        // Receives the image about to be replaced, null for an empty frame, and so has to come
        // before SetImage. In authoring mode no undo step is recorded.
        new UI_ImageUndoCommand(*doc, Item(), *content, content->GetImage(),
                                undoPrefix + StringText(kImageKind));
    }
    // The document is marked and laid out again whatever the story answers; a refusal shows only
    // in the result.
    const bool done = content->SetImage(std::move(image)).IsOk();
    Document().SetModifiedFlag();
    Refresh();
    return done;
}

// Records no undo step; ClearContentUndoable uses it in authoring mode or when there is no book
// document.
void UI_ImageFrameBox::ClearContent() {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr) {
        return;
    }
    (void)content->TakeImage();
    Document().SetModifiedFlag();
    Refresh();
}

bool UI_ImageFrameBox::ClearContentUndoable(const std::string& undoPrefix) {
    ArticleFlowEntryInterface* content = Content();
    if (content == nullptr || content->GetImage() == nullptr) {
        // False means there was nothing to take; the ways out below all empty the frame and return
        // true.
        return false;
    }
    UI_BookDoc* doc = Document().GetBookDoc();
    if (Document().IsAuthoring() || doc == nullptr) {
        ClearContent();
        return true;
    }
    std::unique_ptr<Image> image = content->TakeImage();
    new UI_ImageUndoCommand(*doc, Item(), *content, image.get(),
                            undoPrefix + StringText(kImageKind));
    Document().SetModifiedFlag();
    Refresh();
    return true;
}

bool UI_ImageFrameBox::Accept(const QMimeData& data, Qt::DropAction effect,
                              const std::string& undoPrefix) {
    EndEdit();
    // The story's own image dragged onto one of its frames: nothing to do.
    const ArticleFlowEntryInterface* content = Content();
    if (content != nullptr && !DragSourceFlowName().empty() &&
        content->NameRef() == DragSourceFlowName()) {
        return false;
    }
    bool done = false;
    // Data that yields no image leaves the old content in place, and the result stays false.
    if (std::unique_ptr<Image> image = ImageFromData(data, effect)) {
        done = SetContent(std::move(image), undoPrefix);
    }
    Refresh();
    return done;
}

bool UI_ImageFrameBox::ImportWithDialog(const std::string& undoPrefix) {
    const std::optional<std::string> path = AskImageFileName();
    // A cancelled dialog and an empty path both give false without an import being tried.
    return path && !path->empty() && ImportFile(*path, undoPrefix);
}

bool UI_ImageFrameBox::ImportFile(const std::string& path, const std::string& undoPrefix) {
    // Checked before EndEdit, so a file of an unsupported kind leaves a running edit alone.
    if (!IsSupportedImageFile(path)) {
        (void)ShowInfoMessage(kKindNotSupported, SupportedImageExtensionsText());
        (void)ShowStatusMessage(kFileNotImported, path);
        return false;
    }
    EndEdit();
    std::unique_ptr<Image> image = ImageFromFile(path);
    // A file that cannot be read and an image the story refuses end in the same message below.
    if (image != nullptr && SetContent(std::move(image), undoPrefix)) {
        return true;
    }
    (void)ShowInfoMessage(kFileNotImported, path);
    (void)ShowStatusMessage(kFileNotImported, path);
    return false;
}

// Called back while the editor finishes. The image is only lent, so the story gets a copy, and
// going through SetContent gives the edit its undo step outside authoring mode.
void UI_ImageFrameBox::ApplyEditedImage(const Image& image, const std::string& undoPrefix) {
    (void)SetContent(std::make_unique<Image>(image), undoPrefix);
}

void UI_ImageFrameBox::SetTipState(TipState& state, int32_t value) const {
    state.SetImageFrameState(value);
}
