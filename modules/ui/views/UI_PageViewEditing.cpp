// The page view's editing with mouse and keyboard: selection and multiple selection, frames
// drawn by rubber band, moving and resizing boxes with the tracker, dragging boxes out, the zoom
// rectangle, cursor keys, Tab and Delete, double-click commands, the context menu and hover.

#include "ui/document/UI_BoxMaker.h"
#include "ui/document/UI_BoxTracker.h"
#include "ui/document/UI_FrameBox.h"
#include "ui/document/UI_Guide.h"
#include "ui/document/UI_ImageFrameBox.h"
#include "ui/document/UI_PageItemBox.h"
#include "ui/document/UI_TextFrameBox.h"
#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_MainFramePreferences.h"
#include "ui/views/UI_BoxGeometryUndoCommand.h"
#include "ui/views/UI_PageView.h"

#include "Book/Items/FrameItemInterface.h"
#include "Book/Items/PageItemInterface.h"
#include "GraphicSupport/RealPoint.h"
#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_CommandStack.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_UndoCommand.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Undo names of a resize (a handle) and a move (the inside).
constexpr uint32_t kResizeUndoName = 8023;
constexpr uint32_t kMoveUndoName = 8022;
constexpr uint32_t kDeleteQuestion = 10100;
// A press turns into a move once the pointer has travelled more than this many pixels,
// across and down together.
constexpr int kDragThreshold = 4;
// Help topics: the page, an image frame, a text frame.
constexpr int kPageHelp = 16;
constexpr int kImageFrameHelp = 18;
constexpr int kTextFrameHelp = 19;
// The hover timer: its ids for a pointer resting over the page and for a drag resting over it,
// and how long the pointer rests before the views are told.
constexpr int kHoverTimer = 222;
constexpr int kDragOverTimer = 111;
constexpr int kHoverMilliseconds = 500;
// The double-click command codes: plain, with Ctrl, with Shift.
constexpr int kPlainCommand = 0;
constexpr int kCtrlCommand = -2;
constexpr int kShiftCommand = -5;

int32_t RoundLength(double value) {
    return UT_TruncateToInt32(value + 0.5);
}

UT_IntPoint ToPoint(const QPoint& point) {
    return UT_IntPoint{point.x(), point.y()};
}

} // namespace

void UI_PageView::SetViewMode(int mode) {
    if (mode != viewMode_) {
        previousViewMode_ = viewMode_;
        viewMode_ = mode;
    }
}

void UI_PageView::ReturnToViewMode(int mode) {
    SetViewMode(mode);
    document_.SetViewMode(mode);
}

bool UI_PageView::IsTracking() const {
    return tracker_ != nullptr && tracker_->IsTracking();
}

UI_BoxSelection& UI_PageView::Selection() const {
    UI_BoxSelection* shared = document_.GetBoxSelection();
    return shared != nullptr ? *shared : ownSelection_;
}

void UI_PageView::SelectBox(UI_PageItemBox* box, bool force) {
    if (!force && box == selected_ && Selection().SelectionList().IsEmpty()) {
        return;
    }
    selected_ = box;
    Selection().SelectBox(box);
    // The document records the item with its page (and the tips follow it).
    document_.SelectBox(box);
    if (document_.IsAuthoring()) {
        Selection().SetEditedItem(box != nullptr ? &box->Item() : nullptr);
    }
    document_.UpdateAllViews(UI_HintBoxFlags, box);
    viewport()->update();
}

void UI_PageView::ToggleBoxInSelection(UI_PageItemBox* box) {
    UI_BoxMaker maker(document_);
    Selection().ToggleInSelection(box, maker);
    // Joining the multiple selection ends the single one.
    if (Selection().SelectedItem() == nullptr) {
        selected_ = nullptr;
    }
    if (document_.IsAuthoring()) {
        Selection().SetEditedItem(box != nullptr ? &box->Item() : nullptr);
    }
    document_.UpdateAllViews(UI_HintBoxFlags, nullptr);
    viewport()->update();
}

bool UI_PageView::IsMultiSelectClick(Qt::KeyboardModifiers modifiers) const {
    return document_.IsAuthoring() && (modifiers & Qt::ControlModifier) != 0 &&
           (modifiers & Qt::AltModifier) == 0;
}

void UI_PageView::SetHoverBox(UI_PageItemBox* box, bool force) {
    UI_BoxSelection& selection = Selection();
    const bool same =
        box != nullptr ? selection.IsEditedBox(box) : selection.EditedItem() == nullptr;
    if (force || !same) {
        selection.SetEditedItem(box != nullptr ? &box->Item() : nullptr);
        OnUpdate(12, box);
    }
}

void UI_PageView::RestartHoverTimer(int id, const QPoint& point) {
    // One last point for every view: the pointer rests only once it stops moving anywhere.
    static QPoint last(-1, -1);
    if (point == last) {
        return;
    }
    hoverTimer_.start(kHoverMilliseconds, this);
    hoverId_ = id;
    last = point;
}

void UI_PageView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != hoverTimer_.timerId()) {
        UI_ZoomView::timerEvent(event);
        return;
    }
    hoverTimer_.stop();
    if (hoverId_ == kHoverTimer || hoverId_ == kDragOverTimer) {
        UI_PageItemBox* edited = nullptr;
        UI_BoxIterator walk(boxes_, UI_BoxFilterAllGroups);
        while (UI_PageItemBox* box = walk.Next()) {
            if (Selection().IsEditedBox(box)) {
                edited = box;
            }
        }
        // The other views (the page tabs, the tip panel) show the item the pointer rests on.
        document_.UpdateAllViews(12, edited);
    }
}

int UI_PageView::RunBoxCommand(int code) {
    StopBoxEditing();
    auto* frame = dynamic_cast<UI_FrameBox*>(selected_);
    if (frame == nullptr) {
        return 0;
    }
    viewport()->update();
    const int handled = frame->RunCommand(code, *this);
    if (handled != 0) {
        editedInPlace_ = frame;
    }
    return handled;
}

void UI_PageView::StopBoxEditing() {
    UI_PageItemBox* box = std::exchange(editedInPlace_, nullptr);
    if (box != nullptr && box->IsEditing()) {
        box->EndEdit();
    }
}

bool UI_PageView::IsEditing() {
    if (editedInPlace_ != nullptr && editedInPlace_->IsEditing()) {
        return true;
    }
    editedInPlace_ = nullptr;
    return false;
}

bool UI_PageView::HasFrameBoxHelp() const {
    return CommandHelpContext() != kPageHelp;
}

bool UI_PageView::ShowCommandHelp(uint32_t context) {
    (void)UT_ShowHelp(UT_HelpCommand::Context,
                      context != 0 ? context : static_cast<uint32_t>(CommandHelpContext()));
    return true;
}

void UI_PageView::UpdateCursor(const QPoint& point) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The program ships no cursor pictures: the two frame tools and the zoom rectangle share the
    // window system's cross.
    if (viewMode_ == 1 || viewMode_ == 3 || viewMode_ == 12) {
        shape = Qt::CrossCursor;
    } else if (viewMode_ == 6 && selected_ != nullptr && !selected_->Item().IsLocked()) {
        UI_BoxTracker probe(PreparedContext(), selected_, GetViewMapping(), std::nullopt);
        // Diagonal corners (y grows downward on the screen), then the sides, then a move.
        static constexpr std::array<Qt::CursorShape, 9> kShapes{
            Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
            Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
            Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeAllCursor};
        const int hit = probe.HitTest(ToPoint(point));
        if (hit != UI_HitNothing) {
            shape = kShapes[static_cast<size_t>(hit)];
        }
    }
    viewport()->setCursor(shape);
}

void UI_PageView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || IsEditing()) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int code = (modifiers & Qt::ShiftModifier) != 0     ? kShiftCommand
                     : (modifiers & Qt::ControlModifier) != 0 ? kCtrlCommand
                                                              : kPlainCommand;
    pendingMove_ = false;
    RunDoubleClickCommand(code);
}

void UI_PageView::RunDoubleClickCommand(int code) {
    // The box's command may open an editor or a dialog.
    if (RunAfterRender(queue_, *this, [this, code] { RunDoubleClickCommand(code); })) {
        return;
    }
    (void)RunBoxCommand(code);
    if (selected_ != nullptr && dynamic_cast<UI_FrameBox*>(selected_) != nullptr) {
        document_.NoteAction(selected_->DoubleClickTip());
        document_.CheckTips();
    }
}

RealPoint UI_PageView::PointToDoc(const QPoint& point) {
    const UT_IntPoint logical = PreparedContext().DPtoLP(ToPoint(point));
    return GetViewMapping().ViewToDocPoint(logical);
}

UT_IntRect UI_PageView::DeviceRectOf(UI_PageItemBox& box) {
    const UT_IntRect logical = GetViewMapping().DocToViewRect(box.ReadBounds());
    const UI_MappingContext prepared = PreparedContext();
    const UT_IntPoint a = prepared.LPtoDP(UT_IntPoint{logical.left, logical.top});
    const UT_IntPoint b = prepared.LPtoDP(UT_IntPoint{logical.right, logical.bottom});
    UT_IntRect device{a.x, a.y, b.x, b.y};
    NormaliseRect(device);
    return device;
}

UI_PageItemBox* UI_PageView::BoxAt(const QPoint& point) {
    // The list runs front to back, as the page's items do: the first box hit is the one drawn
    // last, on top of the others; a group's members are hit at the group's place.
    return document_.FindBoxAt(boxes_, PointToDoc(point));
}

UI_PageItemBox* UI_PageView::FindBoxByGuid(const UT_Guid& guid) const {
    return document_.FindBoxByGuid(boxes_, guid);
}

QPoint UI_PageView::SnapClientPoint(const QPoint& point) {
    const QPoint inside(std::clamp(point.x(), 0, std::max(clientWidth_ - 1, 0)),
                        std::clamp(point.y(), 0, std::max(clientHeight_ - 1, 0)));
    const UI_MappingContext context = PreparedContext();
    UT_IntPoint logical = context.DPtoLP(ToPoint(inside));
    const UI_EditingPreferences& preferences = UI_GetEditingPreferences();
    if (preferences.snapToGrid) {
        const int32_t grid = RoundLength(GetViewMapping().ToValue(preferences.gridSize));
        logical = UT_IntPoint{UI_RoundToGrid(grid, logical.x), UI_RoundToGrid(grid, logical.y)};
    }
    const UT_IntPoint device = context.LPtoDP(logical);
    return QPoint(device.x, device.y);
}

std::optional<UT_IntRect> UI_PageView::ClientBounds() {
    const UI_MappingContext context = PreparedContext();
    const UT_IntPoint a = context.DPtoLP(UT_IntPoint{0, 0});
    const UT_IntPoint b = context.DPtoLP(UT_IntPoint{clientWidth_, clientHeight_});
    // Logical y grows upward: the top is the larger y.
    return UT_IntRect{std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x),
                      std::min(a.y, b.y)};
}

void UI_PageView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (event->button() == Qt::RightButton) {
        // The right button while tracking cancels, as Escape does.
        if (IsTracking()) {
            CancelTracking();
        }
        return;
    }
    if (event->button() != Qt::LeftButton || IsTracking()) {
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (IsEditing()) {
        return;
    }
    switch (viewMode_) {
    case 0: {
        UI_PageItemBox* box = BoxAt(point);
        if (box != nullptr) {
            document_.NoteAction(box->SelectTip());
        }
        if (IsMultiSelectClick(event->modifiers())) {
            ToggleBoxInSelection(box);
        } else {
            SelectBox(box, false);
        }
        if (dynamic_cast<UI_FrameBox*>(box) != nullptr) {
            // The frame's content can be dragged out from here.
            box->StartDrag();
        }
        break;
    }
    case 1:
    case 3:
        CreateFrame(point, shift);
        break;
    case 6:
        PressInMoveMode(point, event->modifiers());
        break;
    case 12:
        bandStart_ = SnapClientPoint(point);
        bandEnd_.reset();
        break;
    default:
        break;
    }
}

void UI_PageView::CreateFrame(const QPoint& point, bool proportional) {
    SelectBox(nullptr, false);
    if (queue_.IsBusy()) {
        // No new frame while a render runs.
        ReturnToViewMode(previousViewMode_);
        return;
    }
    UI_PageItemBox* box = frameMaker_ ? frameMaker_(viewMode_) : nullptr;
    if (box == nullptr) {
        return;
    }
    if (!document_.IsAuthoring()) {
        if (auto* frame = dynamic_cast<UI_FrameBox*>(box)) {
            (void)frame->AttachToNewFlow();
        }
    }
    createdBox_ = box;
    tracker_ =
        std::make_unique<UI_BoxTracker>(PreparedContext(), box, GetViewMapping(), ClientBounds());
    tracker_->SetGuides(&guides_);
    tracker_->BeginRubberBand(ToPoint(point), proportional);
}

void UI_PageView::PressInMoveMode(const QPoint& point, Qt::KeyboardModifiers modifiers) {
    const bool proportional = (modifiers & Qt::ShiftModifier) != 0;
    if (selected_ != nullptr) {
        UI_BoxTracker probe(PreparedContext(), selected_, GetViewMapping(), std::nullopt);
        const int hit = probe.HitTest(ToPoint(point));
        if (hit >= UI_HitTopLeft && hit <= UI_HitLeft) {
            if (!selected_->Item().IsLocked()) {
                StartTracking(hit, point, kResizeUndoName, proportional);
            }
            return;
        }
    }
    UI_PageItemBox* box = BoxAt(point);
    if (IsMultiSelectClick(modifiers)) {
        ToggleBoxInSelection(box);
        return;
    }
    SelectBox(box, false);
    if (box != nullptr) {
        pendingMove_ = true;
        press_ = point;
        pressProportional_ = proportional;
    }
}

void UI_PageView::StartTracking(int handle, const QPoint& press, uint32_t undoName,
                                bool proportional) {
    tracker_ = std::make_unique<UI_BoxTracker>(PreparedContext(), selected_, GetViewMapping(),
                                               std::nullopt);
    tracker_->SetGuides(&guides_);
    trackUndo_ = nullptr;
    if (!document_.IsAuthoring()) {
        const std::string name = FormatResourceString(undoName).value_or(std::string());
        // The stacks own the command from its construction.
        trackUndo_ = new UI_BoxGeometryUndoCommand(name, 0, *this, *selected_, pageNumber_);
    }
    tracker_->Begin(handle, ToPoint(press), proportional);
}

void UI_PageView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (pendingMove_) {
        const QPoint travel = point - press_;
        if (std::abs(travel.x()) + std::abs(travel.y()) <= kDragThreshold) {
            return;
        }
        pendingMove_ = false;
        MoveSelectedBox(event->modifiers());
        if (!IsTracking()) {
            return;
        }
    }
    if (IsTracking()) {
        if (tracker_->Move(ToPoint(point))) {
            viewport()->update();
        }
        return;
    }
    if (bandStart_) {
        const QPoint end = SnapClientPoint(point);
        if (end != bandEnd_) {
            bandEnd_ = end;
            viewport()->update();
        }
        return;
    }
    UpdateCursor(point);
    if (!document_.IsAuthoring() && !IsEditing()) {
        SetHoverBox(BoxAt(point), false);
        RestartHoverTimer(kHoverTimer, point);
    }
}

void UI_PageView::MoveSelectedBox(Qt::KeyboardModifiers modifiers) {
    if (selected_ == nullptr || selected_->Item().IsLocked()) {
        return;
    }
    if (document_.IsAuthoring() && (modifiers & Qt::AltModifier) != 0) {
        // Alt drags a copy of the box out; a drop that moved it takes it off this page.
        UI_PageItemBox* box = selected_;
        (void)box->RememberFlow();
        const std::unique_ptr<UI_PageItemBox> copy = box->Duplicate();
        if (copy != nullptr && boxDragger_ && boxDragger_(*copy) && boxRemover_) {
            StopBoxEditing();
            SelectBox(nullptr, true);
            boxRemover_(box);
            // Authoring's box moves and deletions have no undo: no older command may run on
            // the page they changed.
            ClearUndoHistory();
        }
        return;
    }
    StartTracking(UI_HitMiddle, press_, kMoveUndoName, pressProportional_);
}

void UI_PageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && !IsTracking()) {
        if (IsEditing()) {
            return;
        }
        // The box under the pointer is selected and offers its menu there.
        UI_PageItemBox* box = BoxAt(event->position().toPoint());
        SelectBox(box, false);
        if (box != nullptr) {
            // The menu runs its own event loop, in which the page's boxes can be made again:
            // nothing of the box is read once it has shown.
            const int32_t tip = box->ContextMenuTip();
            const QPoint screen = event->globalPosition().toPoint();
            box->ShowContextMenu(UT_IntPoint{screen.x(), screen.y()});
            document_.NoteAction(tip);
            document_.CheckTips();
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (pendingMove_) {
        // Within the threshold the press only selected.
        pendingMove_ = false;
        if (!document_.IsAuthoring()) {
            ReturnToViewMode(0);
        }
        return;
    }
    if (IsTracking()) {
        FinishTracking();
        return;
    }
    if (bandStart_) {
        const QPoint end = SnapClientPoint(event->position().toPoint());
        UT_IntRect band{bandStart_->x(), bandStart_->y(), end.x(), end.y()};
        NormaliseRect(band);
        bandStart_.reset();
        bandEnd_.reset();
        if (zoomHandler_) {
            zoomHandler_(band, GetViewNumber());
        }
        ReturnToViewMode(previousViewMode_);
        viewport()->update();
    }
}

void UI_PageView::FinishTracking() {
    const UT_IntRect kept = tracker_->StartRect();
    const bool changed = tracker_->End();
    UI_PageItemBox* box = tracker_->Box();
    UI_PageItemBox* created = std::exchange(createdBox_, nullptr);
    trackUndo_ = nullptr;
    tracker_.reset();
    if (created != nullptr) {
        SelectBox(created, false);
        const auto* frame = dynamic_cast<const FrameItemInterface*>(&created->Item());
        if (frame != nullptr && frame->GetPageFlow() != nullptr) {
            created->Refresh();
        } else {
            // A frame in no flow has nothing to lay out; the other views (the page tabs)
            // still show the new frame.
            document_.UpdateAllViews(UI_HintBoxRelaidOut, nullptr);
        }
        // One frame a tool: authors go on to place it, everyone else gets the pointer back.
        if (document_.IsAuthoring()) {
            ReturnToViewMode(6);
        } else {
            created->SetSecondItemFlag(true);
            ReturnToViewMode(0);
        }
        document_.SetModifiedFlag();
        return;
    }
    if (!document_.IsAuthoring()) {
        ReturnToViewMode(0);
    }
    if (changed && box != nullptr) {
        Invalidate(UT_IntRect{kept.left, kept.top, kept.right + 1, kept.bottom + 1});
        box->Refresh();
        document_.SetModifiedFlag();
    }
    viewport()->update();
}

void UI_PageView::CancelTracking() {
    tracker_->Cancel();
    UI_PageItemBox* box = tracker_->Box();
    if (UI_PageItemBox* created = std::exchange(createdBox_, nullptr)) {
        if (selected_ == created) {
            SelectBox(nullptr, true);
        }
        // The tool is let go before the frame goes: the deletion's hint lets an armed tool go
        // too, and a return after it would take the tool up again.
        ReturnToViewMode(previousViewMode_);
        if (boxRemover_) {
            boxRemover_(created);
        }
    } else if (box != nullptr) {
        // The exact geometry of the press, not its rounding to view units.
        (void)box->SetBounds(tracker_->StartBounds());
        box->UpdateViews();
    }
    if (trackUndo_ != nullptr) {
        // Nothing changed, so there is nothing to undo.
        std::unique_ptr<UT_UndoCommand> dropped = GetUndoStack().Take(trackUndo_);
        trackUndo_ = nullptr;
    }
    tracker_.reset();
    viewport()->update();
}

void UI_PageView::keyPressEvent(QKeyEvent* event) {
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (IsTracking()) {
            CancelTracking();
        } else if (IsEditing()) {
            // A frame edited in place (a picture in the image editor) lets go of the person.
            StopBoxEditing();
        } else if (bandStart_) {
            bandStart_.reset();
            bandEnd_.reset();
            viewport()->update();
        }
        break;
    case Qt::Key_Tab:
        SelectNextBox();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        MoveByKey(event->key(), shift);
        break;
    case Qt::Key_Delete:
        if (document_.IsAuthoring()) {
            DeleteSelectedBox();
        }
        break;
    default:
        UI_ZoomView::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool UI_PageView::focusNextPrevChild(bool /*next*/) {
    return false;
}

void UI_PageView::SelectNextBox() {
    // Only boxes a click could pick: outside authoring the keys reach no shape, no group and no
    // frame that is not the person's to change.
    UI_PageItemBox* const first = document_.NextBoxAfterSelected(boxes_);
    UI_PageItemBox* next = first;
    while (next != nullptr && !next->IsEditable()) {
        next = UI_NextBoxAfter(boxes_, &next->Item(), document_.BoxFilterMode());
        if (next == first) {
            return;
        }
    }
    if (next != nullptr) {
        SelectBox(next, true);
    }
}

void UI_PageView::MoveByKey(int key, bool fine) {
    // A selection made elsewhere (a browser making an item current) may be a box the person
    // may not change.
    if (viewMode_ != 6 || selected_ == nullptr || !selected_->IsEditable()) {
        return;
    }
    if (selected_->Item().IsLocked()) {
        UT_Beep(UT_BeepKind::Information);
        return;
    }
    const UI_ViewMapping& mapping = GetViewMapping();
    int32_t step = RoundLength(mapping.ToValue(UI_GetEditingPreferences().cursorDistance));
    if (step < 1) {
        step = RoundLength(mapping.ToValue(1000.0));
    }
    if (fine) {
        step /= 10;
    }
    step = std::max(step, 1);
    int32_t dx = 0;
    int32_t dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = step;
        break; // logical y grows upward
    case Qt::Key_Down:
        dy = -step;
        break;
    default:
        return;
    }
    selected_->UpdateViews();
    UT_IntRect rect = GetViewMapping().DocToViewRect(selected_->ReadBounds());
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    (void)selected_->SetBoundsFromView(rect, GetViewMapping());
    document_.SetModifiedFlag();
    selected_->UpdateViews();
    document_.ShowFrameInformation(selected_);
    viewport()->update();
}

void UI_PageView::DeleteSelectedBox() {
    if (selected_ == nullptr || !boxRemover_) {
        return;
    }
    if (AskYesNo(kDeleteQuestion) != UT_MessageAnswer::Yes) {
        return;
    }
    UI_PageItemBox* box = selected_;
    if (box == editedInPlace_) {
        StopBoxEditing();
    }
    SelectBox(nullptr, true);
    boxRemover_(box);
    ClearUndoHistory();
}

int UI_PageView::CommandHelpContext() const {
    if (dynamic_cast<const UI_ImageFrameBox*>(selected_) != nullptr) {
        return kImageFrameHelp;
    }
    if (dynamic_cast<const UI_TextFrameBox*>(selected_) != nullptr) {
        return kTextFrameHelp;
    }
    return kPageHelp;
}

int UI_PageView::HelpContextAt(const QPoint& point) {
    const int frame = CommandHelpContext();
    if (frame == kPageHelp || !selected_->ReadBounds().Rect().Contains(PointToDoc(point))) {
        return kPageHelp;
    }
    return frame;
}
