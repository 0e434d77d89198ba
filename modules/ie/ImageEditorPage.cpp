/*
 * Adds a file tab to the thumbnail list: four extra controls share the list's panel with its grid
 * and side controls, and FollowTab swaps them with the side controls as the current tab changes.
 * Browse and Scan both end by putting a path in the file field, whose text changes are told to the
 * listeners. The text reaches fileName_ and the path holder only in CommitEdit, and only while the
 * file tab is current.
 */
#include "ie/ImageEditorPage.h"

#include "ie/ImageFileLayout.h"
#include "scan/ScanDriver.h"

#include "bw/BrowserControlFactory.h"
#include "widgets/WU_Controls.h"

#include "Utility/UT_Messages.h"
#include "WindowsUtility/WU_ObjectFile.h"
#include "widgets/QtConversions.h"
#include "widgets/WU_ControlFactory.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// Controls are found by their ids, as their object names.
void Name(WU_Control& control) {
    // The object name is the decimal id, such as "1101" for the file field.
    if (QWidget* widget = control.Widget())
        widget->setObjectName(QString::number(control.GetId()));
}

} // namespace

ImageEditorPage::ImageEditorPage(uint32_t id, QWidget* parent, BrowserItemList& list,
                                 BrowserControlFactory& factory, const UT_IntRect& rect,
                                 WU_FileChooser& chooser)
    : BrowserListView(id, parent, list, factory, rect), chooser_(chooser),
      scanner_(
          [](const std::string& path, std::string& text) { return ScanImageToFile(path, text); }) {}

// The controls live in the panel's widget: they go before it.
ImageEditorPage::~ImageEditorPage() {
    scan_.reset();
    browse_.reset();
    field_.reset();
    box_.reset();
}

bool ImageEditorPage::BeforeCreateChildren() {
    QWidget* panel = Widget();
    auto* box = new QGroupBox(QStringLiteral("File:"), panel);
    box_ = std::make_unique<WU_Control>(box, kFileBoxId);
    auto* field = new QLineEdit(panel);
    field_ = std::make_unique<WU_Control>(field, kFileFieldId);
    browse_ = Factory().CreatePushButton("Browse", kBrowseId, panel, 0, 0, 0, WU_StyleHidden);
    scan_ = Factory().CreatePushButton("Scan", kScanId, panel, 0, 0, 0, WU_StyleHidden);
    for (WU_Control* control : {box_.get(), field_.get(), static_cast<WU_Control*>(browse_.get()),
                                static_cast<WU_Control*>(scan_.get())})
        Name(*control);
    // The context object is the sender itself, so the connection, and the page pointer captured in
    // it, goes when the widget does. The same holds for the two buttons below.
    QObject::connect(field, &QLineEdit::textChanged, field,
                     [this] { NotifyListeners(kFileTextChanged); });
    if (auto* button = qobject_cast<QAbstractButton*>(browse_->Widget()))
        QObject::connect(button, &QAbstractButton::clicked, button, [this] { Browse(); });
    if (auto* button = qobject_cast<QAbstractButton*>(scan_->Widget()))
        QObject::connect(button, &QAbstractButton::clicked, button, [this] { Scan(); });
    // The page starts off the file tab, with currentIndex_ at -1. The list's side controls may not
    // be made yet at this point, which the null checks in ShowFileControls allow for.
    ShowFileControls(false);
    return true;
}

void ImageEditorPage::ShowFileControls(bool show) {
    for (WU_Control* side :
         {static_cast<WU_Control*>(SizePair()), static_cast<WU_Control*>(ViewPair()),
          static_cast<WU_Control*>(Description()), static_cast<WU_Control*>(CountField())})
        if (side != nullptr)
            side->Show(!show);
    // The box comes first, so that the field and the buttons, its siblings in the panel, are
    // raised after it and lie above it.
    for (WU_Control* control : {box_.get(), field_.get(), static_cast<WU_Control*>(browse_.get()),
                                static_cast<WU_Control*>(scan_.get())})
        if (control != nullptr) {
            control->Show(show);
            // Above the grid, which keeps its place on every tab.
            if (show && control->Widget() != nullptr)
                control->Widget()->raise();
        }
    // The loop raised the buttons after the field; raising the field once more puts it on top of
    // all four.
    if (show && field_ && field_->Widget() != nullptr)
        field_->Widget()->raise();
}

// Only a move onto or off the file tab changes what shows: going from -1 to 0 and on to 2 does
// nothing, 1 then shows the file controls, and 1 again leaves them as they are.
void ImageEditorPage::FollowTab(int32_t currentIndex) {
    if (currentIndex == kFileTab && currentIndex_ != kFileTab)
        ShowFileControls(true);
    else if (currentIndex != kFileTab && currentIndex_ == kFileTab)
        ShowFileControls(false);
    currentIndex_ = currentIndex;
}

bool ImageEditorPage::BeforeSize(int w, int h) {
    // The four controls are made together, so browse_ stands for them all; a size that comes
    // before them is left to the list alone.
    if (!browse_)
        return true;
    const QWidget* button = browse_->Widget();
    const ImageFileLayout layout = LayOutImageFileControls(w, h, button->width(), button->height());
    // The layout gives edges, while Move is handed a width and a height.
    const auto move = [](WU_Control& control, const UT_IntRect& r) {
        control.Move(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    move(*box_, layout.box);
    move(*field_, layout.field);
    move(*browse_, layout.browse);
    move(*scan_, layout.scan);
    return true;
}

void ImageEditorPage::SetBoldFont(const QFont* font, bool redraw) {
    BrowserListView::SetBoldFont(font, redraw);
    if (box_)
        box_->SetFont(font, redraw);
}

void ImageEditorPage::SetFont(const QFont* font, bool redraw) {
    BrowserListView::SetFont(font, redraw);
    for (WU_Control* control : {static_cast<WU_Control*>(browse_.get()),
                                static_cast<WU_Control*>(scan_.get()), field_.get()})
        if (control != nullptr)
            control->SetFont(font, redraw);
}

bool ImageEditorPage::CommitEdit() {
    if (currentIndex_ == kFileTab) {
        if (const QLineEdit* field = Field())
            fileName_ = field->text().toStdString();
        // An empty field is handed on as an empty path; it does not count as clearing.
        if (pathHolder_ != nullptr)
            pathHolder_->SetExplicitImagePath(fileName_);
    } else if (pathHolder_ != nullptr) {
        // Only the holder's path goes: fileName_ keeps the text of the last commit made on the
        // file tab.
        pathHolder_->ClearExplicitImagePath();
    }
    return true;
}

void ImageEditorPage::PutPathInField(const std::string& path) {
    QLineEdit* field = Field();
    if (field == nullptr)
        return;
    // A text that differs from the one shown fires textChanged, so a path from Browse or Scan is
    // told to the listeners just like a typed one.
    field->setText(wq::ToQString(path));
    // The end of a long path is what tells files apart: the field scrolls to show it.
    field->setCursorPosition(static_cast<int>(field->text().size()));
}

void ImageEditorPage::Browse() {
    const std::optional<std::string> path = chooser_.ChooseForOpen("");
    // No path, or an empty one, leaves the field as it was.
    if (path && !path->empty())
        PutPathInField(*path);
}

void ImageEditorPage::Scan() {
    const std::optional<std::string> path = chooser_.ChooseForSave("tif");
    if (!path || path->empty())
        return;
    std::string text;
    // The path goes into the field only after the scan has succeeded, so a failed scan keeps the
    // earlier text. An empty scanner_ counts as a failure too, and the message then carries an
    // empty text.
    if (scanner_ && scanner_(*path, text))
        PutPathInField(*path);
    else
        (void)ShowErrorMessage(kScanFailedMessage, text);
}

WU_Control* ImageEditorPage::Control(uint32_t id) const {
    switch (id) {
    case kFileBoxId:
        return box_.get();
    case kFileFieldId:
        return field_.get();
    case kBrowseId:
        return browse_.get();
    case kScanId:
        return scan_.get();
    default:
        return nullptr;
    }
}

QLineEdit* ImageEditorPage::Field() const {
    return field_ ? qobject_cast<QLineEdit*>(field_->Widget()) : nullptr;
}
