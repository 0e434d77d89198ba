// The page view as a drop target: text and images land in the frame under the pointer through
// its drop part, page item boxes of the program's own drags become new boxes of the page, and
// a dropped book file is opened. Objects of other programs are not taken.

#include "ui/views/UI_PageView.h"

#include "ui/document/UI_BoxList.h"
#include "ui/document/UI_ContentImport.h"
#include "ui/document/UI_DataSource.h"
#include "ui/document/UI_DropAcceptor.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_BookFile.h"

#include "GraphicSupport/RealPoint.h"
#include "Utility/UT_Messages.h"
#include "dwu/ClipboardFormats.h"
#include "widgets/WU_ClipboardData.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <exception>
#include <functional>
#include <optional>

namespace {

// Numbered strings: the undo-name prefixes of a drop by its effect and of a dropped file.
constexpr uint32_t kLinkDropName = 8010;
constexpr uint32_t kCopyDropName = 8001;
constexpr uint32_t kMoveDropName = 8006;
constexpr uint32_t kFileDropName = 8006;
// The hover timer's id while a drag rests over the page.
constexpr int kDropHoverTimer = 111;

std::string DropUndoName(uint32_t id) {
    return FormatResourceString(id).value_or(std::string());
}

std::string UndoNameOfEffect(Qt::DropAction effect) {
    if (effect == Qt::LinkAction) {
        return DropUndoName(kLinkDropName);
    }
    return DropUndoName(effect == Qt::CopyAction ? kCopyDropName : kMoveDropName);
}

bool OffersPageItemBox(const QMimeData& data) {
    const QString type =
        WU_ClipboardMimeType(ClipboardFormats()[ClipboardFormat::PrivatePageItemBox]);
    return !type.isEmpty() && data.hasFormat(type);
}

const UI_PageItemBox* PageItemBoxOf(const QMimeData& data) {
    return static_cast<const UI_PageItemBox*>(
        GetClipboardObject(data, ClipboardFormats()[ClipboardFormat::PrivatePageItemBox]));
}

// The wait cursor while a frame takes in what was dropped.
struct DropWaitCursor {
    DropWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~DropWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    DropWaitCursor(const DropWaitCursor&) = delete;
    DropWaitCursor& operator=(const DropWaitCursor&) = delete;
};

} // namespace

UI_PageView::DropKind UI_PageView::ClassifyDrop(const QMimeData& data) {
    const std::vector<std::string> files = DroppedFilePaths(data);
    if (!files.empty() && UI_IsBookFile(files.front())) {
        return kDropBook;
    }
    if (OffersText(data)) {
        return kDropText;
    }
    if (OffersImage(data)) {
        return kDropImage;
    }
    if (OffersPageItemBox(data)) {
        return kDropBox;
    }
    return files.empty() ? kDropNone : kDropFile;
}

Qt::DropAction UI_PageView::DragEffect(DropKind kind, Qt::KeyboardModifiers keys) {
    switch (kind) {
    case kDropBook:
        return Qt::MoveAction;
    case kDropText:
    case kDropImage:
    case kDropBox:
    case kDropFile:
        if (keys.testFlag(Qt::ControlModifier) && keys.testFlag(Qt::ShiftModifier)) {
            return Qt::IgnoreAction;
        }
        return keys.testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    case kDropNone:
        break;
    }
    return Qt::IgnoreAction;
}

UI_PageItemBox* UI_PageView::FrameBoxAt(const QPoint& point,
                                        const std::function<bool(const UI_DropAcceptor&)>& takes) {
    const RealPoint at = PointToDoc(point);
    UI_BoxIterator walk(boxes_, document_.BoxFilterMode());
    while (UI_PageItemBox* box = walk.Next()) {
        const UI_DropAcceptor* part = DropPartOf(box);
        if (part != nullptr && box->IsEditable() && box->HitTest(at) && takes(*part)) {
            return box;
        }
    }
    return nullptr;
}

UI_PageItemBox* UI_PageView::FindDropFrameBox(const QPoint& point, const QMimeData& data) {
    return FrameBoxAt(point, [&data](const UI_DropAcceptor& part) { return part.CanAccept(data); });
}

bool UI_PageView::CanAcceptBox(const QMimeData& data) const {
    return PageItemBoxOf(data) != nullptr;
}

bool UI_PageView::AcceptBox(const QMimeData& data, Qt::DropAction, const std::string&) {
    // The box the data names lives in this process only while one of its drags runs.
    if (!UI_DataSource::IsDragging() || !HasPage()) {
        return false;
    }
    const UI_PageItemBox* dragged = PageItemBoxOf(data);
    return dragged != nullptr && PlaceCopyOf(*dragged) != nullptr;
}

bool UI_PageView::DragBoxCopy(UI_PageItemBox& copy) {
    // The data names the copy without owning it: the caller keeps it for the drag's length.
    return UI_DataSource::StartDrag(std::make_unique<UI_DataSource>(&copy, false), this) ==
           Qt::MoveAction;
}

UI_PageItemBox* UI_PageView::AnyDropFrameBoxAt(const QPoint& point) {
    return FrameBoxAt(point, [](const UI_DropAcceptor&) { return true; });
}

bool UI_PageView::DropFilesAt(const QPoint& point, const std::string& path) {
    if (path.empty()) {
        SelectBox(nullptr, false);
        return false;
    }
    UI_PageItemBox* target = FrameBoxAt(
        point, [&path](const UI_DropAcceptor& part) { return part.CanImportFile(path); });
    if (target == nullptr) {
        // A frame that cannot take the file's kind is handed it all the same: its import says
        // why, where a refused drop would leave the person with nothing.
        target = AnyDropFrameBoxAt(point);
    }
    SelectBox(target, false);
    if (target == nullptr) {
        return false;
    }
    const DropWaitCursor wait;
    try {
        return DropPartOf(target)->ImportFile(path, DropUndoName(kFileDropName));
    } catch (const std::exception&) {
        // A file that failed half-way is not taken; the event loop carries on.
        return false;
    }
}

void UI_PageView::dragEnterEvent(QDragEnterEvent* event) {
    dropFiles_.clear();
    try {
        dropKind_ = ClassifyDrop(*event->mimeData());
        dropFiles_ = DroppedFilePaths(*event->mimeData());
    } catch (const std::exception&) {
        dropKind_ = kDropNone;
    }
    RestartHoverTimer(kDropHoverTimer, event->position().toPoint());
    dragMoveEvent(event);
    // Content the view could take is followed over the whole page even where the drag comes in
    // over no frame: refused there, the rest of the drag would go to the window behind, which
    // cannot tell the frames apart.
    if (!event->isAccepted() &&
        (dropKind_ == kDropText || dropKind_ == kDropImage || dropKind_ == kDropFile)) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

Qt::DropAction UI_PageView::DragOverEffect(const QMimeData& data, const QPoint& point,
                                           Qt::KeyboardModifiers keys, Qt::DropActions possible) {
    const Qt::DropAction effect =
        UI_AnsweredDropEffect(DragEffect(dropKind_, keys), data, possible);
    switch (dropKind_) {
    case kDropText:
    case kDropImage:
    case kDropFile: {
        // The frame under the pointer that would take the data shows highlighted.
        UI_PageItemBox* target = dropKind_ == kDropFile ? nullptr : FindDropFrameBox(point, data);
        SetHoverBox(target, false);
        RestartHoverTimer(kDropHoverTimer, point);
        // Files go to the frame under the pointer even when it cannot take them: it says why.
        const bool refused =
            target == nullptr && !dropFiles_.empty() && AnyDropFrameBoxAt(point) != nullptr;
        return target != nullptr || refused ? effect : Qt::IgnoreAction;
    }
    case kDropBox:
        // Only a box of one of the program's own drags, onto a page.
        return UI_DataSource::IsDragging() && HasPage() && CanAcceptBox(data) ? effect
                                                                              : Qt::IgnoreAction;
    case kDropBook:
        return effect;
    case kDropNone:
        break;
    }
    return Qt::IgnoreAction;
}

void UI_PageView::dragMoveEvent(QDragMoveEvent* event) {
    Qt::DropAction effect = Qt::IgnoreAction;
    try {
        effect = DragOverEffect(*event->mimeData(), event->position().toPoint(), event->modifiers(),
                                event->possibleActions());
    } catch (const std::exception&) {
        effect = Qt::IgnoreAction;
    }
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void UI_PageView::dragLeaveEvent(QDragLeaveEvent* event) {
    // The highlight stays until the next update.
    dropKind_ = kDropNone;
    event->accept();
}

void UI_PageView::dropEvent(QDropEvent* event) {
    const DropKind kind = std::exchange(dropKind_, kDropNone);
    // The files the drag brought in, when the dropped data no longer names them.
    QMimeData held;
    const QMimeData& data =
        UI_DropDataWithFiles(*event->mimeData(), std::exchange(dropFiles_, {}), held);
    const Qt::DropAction effect =
        UI_AnsweredDropEffect(DragEffect(kind, event->modifiers()), data, event->possibleActions());
    const QPoint point = event->position().toPoint();
    // The view dropped on becomes the main window's active view.
    setFocus(Qt::OtherFocusReason);
    bool dropped = false;
    // The tip of the frame that took the drop, read before the drop: taking content may make
    // the view's boxes again.
    std::optional<int32_t> dropTip;
    try {
        if (effect == Qt::IgnoreAction) {
            dropped = false;
        } else if (kind == kDropBook) {
            const std::vector<std::string> files = DroppedFilePaths(data);
            dropped = !files.empty() && bookOpener_;
            if (dropped) {
                // Opened once the drop has ended: opening may ask about the book shown, and
                // the source waits for the drop's answer meanwhile.
                QTimer::singleShot(0, this, [opener = bookOpener_, path = files.front()] {
                    try {
                        (void)opener(path);
                    } catch (const std::exception&) {
                        // A book that failed to open leaves the one shown.
                    }
                });
            }
        } else if (kind == kDropText || kind == kDropImage || kind == kDropFile) {
            UI_PageItemBox* target = kind == kDropFile ? nullptr : FindDropFrameBox(point, data);
            const std::vector<std::string> files = DroppedFilePaths(data);
            if (target != nullptr) {
                SelectBox(target, false);
                dropTip = target->DropTip();
                const DropWaitCursor wait;
                dropped = DropPartOf(target)->Accept(data, effect, UndoNameOfEffect(effect));
            } else if (!files.empty()) {
                dropped = DropFilesAt(point, files.front());
            } else {
                SelectBox(nullptr, false);
            }
        } else if (kind == kDropBox) {
            dropped = AcceptBox(data, effect, UndoNameOfEffect(effect));
        }
    } catch (const std::exception&) {
        // A drop that failed half-way is not taken; the event loop carries on.
        dropped = false;
    }
    if (!dropped) {
        event->ignore();
        return;
    }
    if (dropTip) {
        document_.NoteAction(*dropTip);
        document_.CheckTips();
    }
    event->setDropAction(effect);
    event->accept();
}
