/*
 * Shows a document's workspace icons as a list, and carries out their adding, removal, renaming,
 * dragging and dropping. The icon list owns the icons, while each row holds only a plain pointer
 * to its icon, so rows and list have to change together. Drops are classified on entry, turned
 * into an icon by Drop and added through AddIconUndoable, whose command swaps between adding and
 * removing on each undo. A shared guard flag keeps the view's own changes to its rows from being
 * handled as if the user had made them.
 */
#include "ui/views/UI_WorkSpaceView.h"

#include "ui/document/UI_BookDoc.h"
#include "ui/document/UI_ContentImport.h"
#include "ui/kit/UI_BookFile.h"

#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_CommandStack.h"
#include "Utility/UT_Messages.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>

namespace {

// Numbered strings: the verbs of undo names, the kinds of content, and the Delete question.
constexpr uint32_t kCopyVerb = 8001;
constexpr uint32_t kMoveVerb = 8006;
constexpr uint32_t kLinkVerb = 8010;
constexpr uint32_t kImageName = 8008;
constexpr uint32_t kTextName = 8009;
constexpr uint32_t kRemoveQuestion = 10101;
// The tip action of a drop onto the workspace.
constexpr int32_t kWorkspaceDropAction = 13;

constexpr int kIconSize = 32;
// Every icon takes the same cell, whatever its label: a picture's label is its file's path, which
// would otherwise widen its cell past the pane. The label is cut in its middle to fit; the tip
// shows it whole.
constexpr QSize kIconCell(96, 64);

std::string ResourceString(uint32_t id) {
    return FormatResourceString(id).value_or(std::string());
}

// A missing item gives null, as does one with no pointer stored, so callers can pass the result of
// a failed row lookup straight in.
UI_WSIcon* IconOf(const QListWidgetItem* item) {
    return item != nullptr ? static_cast<UI_WSIcon*>(item->data(Qt::UserRole).value<void*>())
                           : nullptr;
}

bool OffersPageItem(const QMimeData& data) {
    const QString type =
        WU_ClipboardMimeType(ClipboardFormats()[ClipboardFormat::PrivatePageItemBox]);
    return !type.isEmpty() && data.hasFormat(type);
}

} // namespace

UI_WorkSpaceView::UI_WorkSpaceView(UI_BookDoc& document, QWidget* parent)
    : QListWidget(parent), document_(document), icons_(std::make_unique<UI_WSIconList>()) {
    setObjectName(QStringLiteral("UI_WorkSpaceView"));
    setWindowTitle(QStringLiteral("UI_WorkSpaceView"));
    setViewMode(QListView::IconMode);
    setIconSize(QSize(kIconSize, kIconSize));
    setGridSize(kIconCell);
    setTextElideMode(Qt::ElideMiddle);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    document_.SetIconList(icons_.get());
    document_.AddView(this);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(this, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { OnItemChanged(item); });
}

UI_WorkSpaceView::~UI_WorkSpaceView() {
    // The rows go before the icons are deleted, so that no row is left with a pointer to a
    // destroyed icon. Disconnecting and setting the guard first keeps clear() from running the
    // selection and change handlers during teardown.
    disconnect(this, nullptr, this, nullptr);
    guard_ = true;
    clear();
    // Undo steps name this view; none may outlive it.
    GetUndoStack().RemoveAll(this);
    GetRedoStack().RemoveAll(this);
    document_.RemoveView(this);
    document_.DeleteAllIcons(icons_.get());
    // The document's list is reset only while it is still this view's; a list set since by someone
    // else is left in place.
    if (document_.IconList() == icons_.get()) {
        document_.SetIconList(nullptr);
    }
}

void UI_WorkSpaceView::SetHooks(Hooks hooks) {
    hooks_ = std::move(hooks);
}

void UI_WorkSpaceView::OnUpdate(UI_DocumentView*, int32_t hint, const void*) {
    if (hint == ui_hint::kWorkspaceItems) {
        RefreshIcons();
    }
}

// Icons --------------------------------------------------------------------------------------

void UI_WorkSpaceView::InsertIconItem(UI_WSIcon& icon) {
    // The earlier guard value is put back rather than false, because RefreshIcons calls this with
    // the guard already set and needs it to stay set for its remaining rows.
    const bool guarded = std::exchange(guard_, true);
    const QString label = QString::fromStdString(icon.Label());
    auto* item = new QListWidgetItem(icon.Picture(), label);
    item->setToolTip(label);
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(&icon)));
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    addItem(item);
    guard_ = guarded;
}

// The plain pointer is taken before ownership moves into the document's list, as the row and the
// selection still need it afterwards. When the document refuses the icon, no row is made and the
// selection stays as it was.
bool UI_WorkSpaceView::AddIcon(std::unique_ptr<UI_WSIcon> icon) {
    UI_WSIcon* added = icon.get();
    if (!document_.InsertIcon(icons_.get(), std::move(icon))) {
        return false;
    }
    InsertIconItem(*added);
    document_.SetSelectedIcon(added);
    ShowSelectedIcon(added);
    return true;
}

bool UI_WorkSpaceView::AddIconUndoable(std::unique_ptr<UI_WSIcon> icon, const std::string& name) {
    const UI_WSIcon* added = icon.get();
    if (!AddIcon(std::move(icon))) {
        return false;
    }
    // The command gets nothing to add and the new icon to remove, so undoing it takes the icon
    // off. In authoring mode the icon is added without an undo step.
    if (!document_.Modes().authoring) {
        new UI_WorkspaceUndoCommand(*this, nullptr, added, name);
    }
    return true;
}

// Takes an icon out of both the list and the rows and hands its ownership to the caller, which is
// how an undo command can keep it alive. An icon without a row gives null and changes nothing. The
// selection is dropped first, so the document does not go on pointing at an icon that has left.
std::unique_ptr<UI_WSIcon> UI_WorkSpaceView::RemoveIcon(const UI_WSIcon* icon) {
    const int index = IndexOfIcon(icon);
    if (index < 0) {
        return nullptr;
    }
    if (SelectedIcon() == icon) {
        document_.SetSelectedIcon(nullptr);
        ShowSelectedIcon(nullptr);
    }
    std::unique_ptr<UI_WSIcon> removed = document_.RemoveIconFromList(icons_.get(), icon);
    const bool guarded = std::exchange(guard_, true);
    // takeItem only detaches the row and leaves its deletion to the caller.
    delete takeItem(index);
    guard_ = guarded;
    return removed;
}

bool UI_WorkSpaceView::RemoveIconUndoable(const UI_WSIcon* icon, const std::string& name) {
    std::unique_ptr<UI_WSIcon> removed = RemoveIcon(icon);
    if (!removed) {
        return false;
    }
    // The command takes ownership of the removed icon and holds it for the undo; in authoring mode
    // no command is made, and the icon is destroyed on return.
    if (!document_.Modes().authoring) {
        new UI_WorkspaceUndoCommand(*this, std::move(removed), nullptr, name);
    }
    return true;
}

bool UI_WorkSpaceView::AddFileIcon(const std::string& path) {
    std::error_code error;
    // The overload with an error code reports a failed lookup as false instead of throwing.
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    std::unique_ptr<UI_WSIcon> icon;
    if (IsTextFile(path)) {
        icon = std::make_unique<UI_WSTextIcon>();
    } else if (IsSupportedImageFile(path)) {
        icon = std::make_unique<UI_WSImageIcon>();
    } else {
        return false;
    }
    // The import has to succeed before the icon is moved into the list; a failed one leaves no row
    // and no undo step, and the icon is destroyed here.
    const bool added = icon->ImportFile(path, {}) && AddIconUndoable(std::move(icon), {});
    setFocus();
    return added;
}

void UI_WorkSpaceView::SetBackgroundColour(const QColor& colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, colour);
    colours.setColor(QPalette::Window, colour);
    setPalette(colours);
}

void UI_WorkSpaceView::ShowCommandHelp(uint32_t context) {
    (void)UT_ShowHelp(UT_HelpCommand::Context, context != 0 ? context : kCommandHelpContext);
}

// Rebuilds the rows from the icon list, which is the authority on what exists and in what order.
// The guard covers the whole rebuild, since clear() would otherwise reach the document as the user
// deselecting the icon, and the selection is then read back from the document.
void UI_WorkSpaceView::RefreshIcons() {
    const bool guarded = std::exchange(guard_, true);
    setUpdatesEnabled(false);
    clear();
    for (const std::unique_ptr<UI_WSIcon>& icon : *icons_) {
        InsertIconItem(*icon);
    }
    ShowSelectedIcon(document_.FindSelectedIcon(icons_.get()));
    setUpdatesEnabled(true);
    guard_ = guarded;
}

UI_WSIcon* UI_WorkSpaceView::IconAt(int index) const {
    return IconOf(item(index));
}

// Compares addresses only and never looks inside the icon, so a pointer to an icon that has since
// gone simply gives -1.
int UI_WorkSpaceView::IndexOfIcon(const UI_WSIcon* icon) const {
    if (icon == nullptr) {
        return -1;
    }
    for (int index = 0; index < count(); ++index) {
        if (IconAt(index) == icon) {
            return index;
        }
    }
    return -1;
}

UI_WSIcon* UI_WorkSpaceView::SelectedIcon() const {
    for (int index = 0; index < count(); ++index) {
        if (item(index)->isSelected()) {
            return IconAt(index);
        }
    }
    return nullptr;
}

// Makes the rows match the given icon, deselecting the others; null deselects them all. The guard
// stops these changes from coming back through OnSelectionChanged.
void UI_WorkSpaceView::ShowSelectedIcon(const UI_WSIcon* icon) {
    const bool guarded = std::exchange(guard_, true);
    for (int index = 0; index < count(); ++index) {
        QListWidgetItem* entry = item(index);
        const bool shown = IconOf(entry) == icon && icon != nullptr;
        entry->setSelected(shown);
        if (shown) {
            setCurrentItem(entry, QItemSelectionModel::Select);
            scrollToItem(entry);
        }
    }
    guard_ = guarded;
}

void UI_WorkSpaceView::OnSelectionChanged() {
    if (guard_) {
        return;
    }
    UI_WSIcon* icon = SelectedIcon();
    document_.SetSelectedIcon(icon);
    ShowSelectedIcon(icon);
}

// Handles a label edited in place: the new text goes to the icon, and the tip follows it. Both
// setText and setToolTip raise the same change signal again, hence the guard around each.
void UI_WorkSpaceView::OnItemChanged(QListWidgetItem* item) {
    UI_WSIcon* icon = IconOf(item);
    if (guard_ || icon == nullptr) {
        return;
    }
    const std::string label = item->text().toStdString();
    if (label.empty()) {
        // An emptied label is a cancelled edit.
        const bool guarded = std::exchange(guard_, true);
        item->setText(QString::fromStdString(icon->Label()));
        guard_ = guarded;
        return;
    }
    icon->SetLabel(label);
    const bool guarded = std::exchange(guard_, true);
    item->setToolTip(item->text());
    guard_ = guarded;
}

void UI_WorkSpaceView::DeleteSelectedIcon() {
    const UI_WSIcon* icon = SelectedIcon();
    if (icon != nullptr && AskYesNo(kRemoveQuestion, icon->Label()) == UT_MessageAnswer::Yes) {
        (void)RemoveIconUndoable(icon, {});
    }
}

// Dragging and dropping ----------------------------------------------------------------------

bool UI_WorkSpaceView::IsBookFile(const std::string& path) const {
    if (hooks_.isBookFile) {
        return hooks_.isBookFile(path);
    }
    return UI_IsBookFile(path);
}

// Only the first file decides whether this is a book drop, so a book followed by pictures opens as
// a book, while a picture followed by a book is judged by the content tests below.
UI_WorkSpaceView::DragKind UI_WorkSpaceView::ClassifyDrop(const QMimeData& data) const {
    const std::vector<std::string> files = DroppedFilePaths(data);
    if (!files.empty() && IsBookFile(files.front())) {
        return kBookFile;
    }
    if (OffersText(data) || OffersImage(data) || OffersPageItem(data)) {
        return kContent;
    }
    // Objects of other programs cannot be embedded here: such data is no drop.
    return kNothing;
}

// For content, no modifier means move, Ctrl means copy, and Ctrl with Shift refuses the drop. A
// book file is answered with move whatever keys are held.
Qt::DropAction UI_WorkSpaceView::DragEffect(DragKind kind, Qt::KeyboardModifiers keys) {
    switch (kind) {
    case kBookFile:
        return Qt::MoveAction;
    case kContent:
    case kOtherObject:
        if (keys.testFlag(Qt::ControlModifier) && keys.testFlag(Qt::ShiftModifier)) {
            return Qt::IgnoreAction;
        }
        return keys.testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    case kNothing:
        break;
    }
    return Qt::IgnoreAction;
}

// The order of the tests settles data offered in several forms: text wins over an image, and an
// image over a page item. The name completes the undo text after the verb, and stays empty for a
// page item.
std::unique_ptr<UI_WSIcon> UI_WorkSpaceView::IconForData(const QMimeData& data,
                                                         std::string& name) const {
    if (OffersText(data)) {
        name = ResourceString(kTextName);
        return std::make_unique<UI_WSTextIcon>();
    }
    if (OffersImage(data)) {
        name = ResourceString(kImageName);
        return std::make_unique<UI_WSImageIcon>();
    }
    if (OffersPageItem(data)) {
        name.clear();
        return std::make_unique<UI_WSPageItemIcon>();
    }
    return nullptr;
}

bool UI_WorkSpaceView::Drop(const QMimeData& data, DragKind kind, Qt::DropAction effect) {
    bool dropped = false;
    if (kind == kBookFile) {
        const std::vector<std::string> files = DroppedFilePaths(data);
        dropped = !files.empty() && hooks_.openBook && hooks_.openBook(files.front());
    } else if (kind == kContent) {
        std::string name;
        std::unique_ptr<UI_WSIcon> icon = IconForData(data, name);
        if (icon && icon->Accept(data, effect, {})) {
            // A text dropped with copy is named from string 8001 followed by string 8009.
            const uint32_t verb = effect == Qt::LinkAction   ? kLinkVerb
                                  : effect == Qt::CopyAction ? kCopyVerb
                                                             : kMoveVerb;
            dropped = AddIconUndoable(std::move(icon), ResourceString(verb) + name);
        }
    }
    if (dropped) {
        document_.NoteAction(kWorkspaceDropAction);
        (void)document_.CheckTips();
    }
    return dropped;
}

void UI_WorkSpaceView::dragEnterEvent(QDragEnterEvent* event) {
    dragKind_ = ClassifyDrop(*event->mimeData());
    dragFiles_ = DroppedFilePaths(*event->mimeData());
    // Entering is answered by the same rule as moving, so the kind must be stored before this
    // call.
    dragMoveEvent(event);
}

void UI_WorkSpaceView::dragMoveEvent(QDragMoveEvent* event) {
    const Qt::DropAction effect = UI_AnsweredDropEffect(
        DragEffect(dragKind_, event->modifiers()), *event->mimeData(), event->possibleActions());
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void UI_WorkSpaceView::dragLeaveEvent(QDragLeaveEvent* event) {
    dragKind_ = kNothing;
    dragFiles_.clear();
    event->accept();
}

void UI_WorkSpaceView::dropEvent(QDropEvent* event) {
    // The drag's kind and files are taken and reset in one step, so nothing of this drag is left
    // for the next one, even if the drop fails.
    const DragKind kind = std::exchange(dragKind_, kNothing);
    QMimeData held;
    const QMimeData& data =
        UI_DropDataWithFiles(*event->mimeData(), std::exchange(dragFiles_, {}), held);
    // The effect is worked out afresh from the keys held at the moment of the drop, which may
    // differ from those at the last move.
    const Qt::DropAction effect =
        UI_AnsweredDropEffect(DragEffect(kind, event->modifiers()), data, event->possibleActions());
    bool dropped = false;
    try {
        dropped = effect != Qt::IgnoreAction && Drop(data, kind, effect);
    } catch (const std::exception&) {
        // A drop that failed half-way adds nothing; the event loop carries on.
        dropped = false;
    }
    if (!dropped) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void UI_WorkSpaceView::startDrag(Qt::DropActions) {
    UI_WSIcon* icon = SelectedIcon();
    if (icon == nullptr) {
        return;
    }
    // The group is opened before the drag runs, because a drop onto this same view records its own
    // undo step while StartDrag is still busy; that step and the removal then belong together.
    BeginUndoGroup();
    // A move took the content away: the icon goes, undoably with the drop.
    if (icon->StartDrag(this) == Qt::MoveAction) {
        (void)RemoveIconUndoable(icon, {});
    }
    EndUndoGroup();
}

void UI_WorkSpaceView::keyPressEvent(QKeyEvent* event) {
    // While a label is being edited, Delete is passed on to the base class instead of removing the
    // icon.
    if (event->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        DeleteSelectedIcon();
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// Undo ---------------------------------------------------------------------------------------

UI_WorkspaceUndoCommand::UI_WorkspaceUndoCommand(UI_WorkSpaceView& view,
                                                 std::unique_ptr<UI_WSIcon> toAdd,
                                                 const UI_WSIcon* toRemove, std::string_view name,
                                                 uint16_t groupId)
    : UT_UndoCommand(name, groupId), view_(view), toAdd_(std::move(toAdd)), toRemove_(toRemove) {}

// Carries out the step and creates its mirror image. After an add, the first undo removes the icon
// and gives it to a new command as the one to add; undoing that puts the same object back and
// records its address for removal again. Ownership thus passes between the icon list and the
// command, and the address stays valid because the icon is moved, not copied.
void UI_WorkspaceUndoCommand::Undo() {
    std::unique_ptr<UI_WSIcon> removed =
        toRemove_ != nullptr ? view_.RemoveIcon(std::exchange(toRemove_, nullptr)) : nullptr;
    const UI_WSIcon* added = toAdd_.get();
    if (toAdd_) {
        (void)view_.AddIcon(std::move(toAdd_));
    }
    new UI_WorkspaceUndoCommand(view_, std::move(removed), added, GetName(), GetGroupId());
}

// Matches on the view alone, the object that the view's destructor passes to RemoveAll on both
// stacks.
bool UI_WorkspaceUndoCommand::RefersTo(const void* object) const {
    return object == &view_;
}
