// The page view's editing with mouse and keyboard: selection, frames drawn by rubber band,
// moving and resizing boxes with the tracker, the zoom rectangle, cursor keys, Tab and Delete.

#include "ui/UI_BoxGeometryUndoCommand.h"
#include "ui/UI_BoxTracker.h"
#include "ui/UI_FrameBox.h"
#include "ui/UI_Guide.h"
#include "ui/UI_ImageFrameBox.h"
#include "ui/UI_MainFramePreferences.h"
#include "ui/UI_PageItemBox.h"
#include "ui/UI_PageView.h"
#include "ui/UI_TextFrameBox.h"
#include "ui/UI_ViewDocument.h"

#include "Book/Items/PageItemInterface.h"
#include "GraphicSupport/RealPoint.h"
#include "Utility/UT_ApplicationServices.h"
#include "Utility/UT_CommandStack.h"
#include "Utility/UT_JobQueue.h"
#include "Utility/UT_Messages.h"
#include "Utility/UT_UndoCommand.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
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

// Rounds lengths of zero and above to the nearest whole unit: 12.4 gives 12, and 12.5 gives 13.
int32_t RoundLength(double value) {
    return UT_TruncateToInt32(value + 0.5);
}

UT_IntPoint ToPoint(const QPoint& point) {
    return UT_IntPoint{point.x(), point.y()};
}

} // namespace

// Choosing the current mode again leaves previousViewMode_ alone. Otherwise the mode to fall back
// to after a cancelled frame or a finished zoom rectangle would be overwritten by the mode being
// left.
void UI_PageView::SetViewMode(int mode) {
    if (mode != viewMode_) {
        previousViewMode_ = viewMode_;
        viewMode_ = mode;
    }
}

bool UI_PageView::IsTracking() const {
    return tracker_ != nullptr && tracker_->IsTracking();
}

// With force the document and the views are told even if the box is already the selected one. A
// null box clears the selection.
void UI_PageView::SelectBox(UI_PageItemBox* box, bool force) {
    if (!force && box == selected_) {
        return;
    }
    selected_ = box;
    document_.SelectBox(box);
    document_.UpdateAllViews(UI_HintBoxFlags, box);
    viewport()->update();
}

// Goes from widget pixels to logical units through the prepared context, then to document units
// through the view mapping.
RealPoint UI_PageView::PointToDoc(const QPoint& point) {
    const UT_IntPoint logical = PreparedContext().DPtoLP(ToPoint(point));
    return GetViewMapping().ViewToDocPoint(logical);
}

// Null means the point lies on no box, and callers hand that on to SelectBox to clear the
// selection.
UI_PageItemBox* UI_PageView::BoxAt(const QPoint& point) {
    const RealPoint at = PointToDoc(point);
    // The box drawn last lies on top.
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
        if ((*it)->HitTest(at)) {
            return it->get();
        }
    }
    return nullptr;
}

UI_PageItemBox* UI_PageView::FindBoxByGuid(const UT_Guid& guid) const {
    for (const std::unique_ptr<UI_PageItemBox>& box : boxes_) {
        if (box->GetItemGuid() == guid) {
            return box.get();
        }
    }
    return nullptr;
}

// Both corners are converted and then sorted, so the result holds whichever way the mapping runs
// the axes.
std::optional<UT_IntRect> UI_PageView::ClientBounds() {
    const UI_MappingContext context = PreparedContext();
    const UT_IntPoint a = context.DPtoLP(UT_IntPoint{0, 0});
    const UT_IntPoint b = context.DPtoLP(UT_IntPoint{clientWidth_, clientHeight_});
    // Logical y grows upward: the top is the larger y.
    return UT_IntRect{std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x),
                      std::min(a.y, b.y)};
}

// A left press acts by mode: 0 selects, 1 and 3 draw a new frame, 6 moves or resizes, and 12
// starts the band that ends up at zoomHandler_. A second left press during tracking is ignored, so
// it cannot replace the tracker in use.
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
    switch (viewMode_) {
    case 0:
        SelectBox(BoxAt(point), false);
        break;
    case 1:
    case 3:
        CreateFrame(point, shift);
        break;
    case 6:
        PressInMoveMode(point, shift);
        break;
    case 12:
        bandStart_ = point;
        bandEnd_.reset();
        break;
    default:
        break;
    }
}

// The selection is cleared first, even if no frame comes of it. The mode itself tells frameMaker_
// which kind of frame to make, and a null box ends the attempt without tracking.
void UI_PageView::CreateFrame(const QPoint& point, bool proportional) {
    SelectBox(nullptr, false);
    if (queue_.IsBusy()) {
        // No new frame while a render runs.
        viewMode_ = previousViewMode_;
        return;
    }
    UI_PageItemBox* box = frameMaker_ ? frameMaker_(viewMode_) : nullptr;
    if (box == nullptr) {
        return;
    }
    // Outside authoring a new frame box gets a flow of its own at once; in authoring it is left
    // without one here.
    if (!document_.IsAuthoring()) {
        if (auto* frame = dynamic_cast<UI_FrameBox*>(box)) {
            (void)frame->AttachToNewFlow();
        }
    }
    // A set createdBox_ marks this tracking as the making of a frame. FinishTracking then selects
    // the box, while CancelTracking has it removed again.
    createdBox_ = box;
    // The rubber band is given the visible client area as bounds; moves and resizes pass none.
    tracker_ =
        std::make_unique<UI_BoxTracker>(PreparedContext(), box, GetViewMapping(), ClientBounds());
    tracker_->SetGuides(&guides_);
    tracker_->BeginRubberBand(ToPoint(point), proportional);
}

// The handles of the selected box are tried before any box is looked for, so a handle wins over
// another box lying under the pointer. On a locked box a handle press ends here without changing
// the selection.
void UI_PageView::PressInMoveMode(const QPoint& point, bool proportional) {
    if (selected_ != nullptr) {
        // This tracker serves only the hit test and is gone when the block ends; StartTracking
        // makes the one that is kept.
        UI_BoxTracker probe(PreparedContext(), selected_, GetViewMapping(), std::nullopt);
        const int hit = probe.HitTest(ToPoint(point));
        // This is a range test, so the handle codes must stay consecutive from UI_HitTopLeft to
        // UI_HitLeft, with UI_HitMiddle outside that run.
        if (hit >= UI_HitTopLeft && hit <= UI_HitLeft) {
            if (!selected_->Item().IsLocked()) {
                StartTracking(hit, point, kResizeUndoName, proportional);
            }
            return;
        }
    }
    UI_PageItemBox* box = BoxAt(point);
    SelectBox(box, false);
    if (box != nullptr) {
        // The press is only remembered here. mouseMoveEvent turns it into a move, and a release
        // before that leaves it as a plain selection.
        pendingMove_ = true;
        press_ = point;
        pressProportional_ = proportional;
    }
}

// Needs a selected box, which callers check. The undo command is built before Begin, while the box
// still has its old geometry. In authoring none is recorded and trackUndo_ stays null.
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
        // 2 pixels across and 2 down make 4 and still count as a click, while 3 and 2 make 5 and
        // start the move.
        if (std::abs(travel.x()) + std::abs(travel.y()) <= kDragThreshold) {
            return;
        }
        // Cleared before the lock check, so a locked box stays selected and later pointer moves do
        // not try again.
        pendingMove_ = false;
        if (selected_ == nullptr || selected_->Item().IsLocked()) {
            return;
        }
        // Tracking begins at the original press, not at the present point, and control falls
        // through to Move below. The pixels used up by the threshold therefore count towards the
        // move.
        StartTracking(UI_HitMiddle, press_, kMoveUndoName, pressProportional_);
    }
    if (IsTracking()) {
        if (tracker_->Move(ToPoint(point))) {
            viewport()->update();
        }
        return;
    }
    if (bandStart_) {
        bandEnd_ = point;
        viewport()->update();
    }
}

void UI_PageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && !IsTracking()) {
        // The box under the pointer is selected and offers its menu there.
        UI_PageItemBox* box = BoxAt(event->position().toPoint());
        SelectBox(box, false);
        if (box != nullptr) {
            const QPoint screen = event->globalPosition().toPoint();
            box->ShowContextMenu(UT_IntPoint{screen.x(), screen.y()});
        }
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (pendingMove_) {
        // Within the threshold the press only selected.
        pendingMove_ = false;
        // Outside authoring, move mode lasts for one press, whether it ends as a click here or as
        // a drag in FinishTracking.
        if (!document_.IsAuthoring()) {
            viewMode_ = 0;
        }
        return;
    }
    if (IsTracking()) {
        FinishTracking();
        return;
    }
    if (bandStart_) {
        UT_IntRect band{bandStart_->x(), bandStart_->y(), event->position().toPoint().x(),
                        event->position().toPoint().y()};
        // The rectangle may be drawn in any direction, so its corners are put in order before the
        // handler sees them.
        NormaliseRect(band);
        // The band state is dropped before the handler runs; the handler works from the local
        // copy.
        bandStart_.reset();
        bandEnd_.reset();
        if (zoomHandler_) {
            zoomHandler_(band, GetViewNumber());
        }
        viewMode_ = previousViewMode_;
        viewport()->update();
    }
}

// Everything needed from the tracker is read before it is destroyed. Clearing trackUndo_ only
// forgets the pointer, as the command stays on its stack for a later undo.
void UI_PageView::FinishTracking() {
    const UT_IntRect kept = tracker_->StartRect();
    const bool changed = tracker_->End();
    UI_PageItemBox* box = tracker_->Box();
    UI_PageItemBox* created = std::exchange(createdBox_, nullptr);
    trackUndo_ = nullptr;
    tracker_.reset();
    // A new frame marks the document modified whatever End reported, because the frame itself is
    // the change.
    if (created != nullptr) {
        SelectBox(created, false);
        created->Refresh();
        if (document_.IsAuthoring()) {
            viewMode_ = 6;
        } else {
            viewMode_ = 0;
            created->SetSecondItemFlag(true);
        }
        document_.SetModifiedFlag();
        return;
    }
    if (!document_.IsAuthoring()) {
        viewMode_ = 0;
    }
    // A drag that ended without a change leaves the document's modified flag alone.
    if (changed && box != nullptr) {
        Invalidate(UT_IntRect{kept.left, kept.top, kept.right + 1, kept.bottom + 1});
        box->Refresh();
        document_.SetModifiedFlag();
    }
    viewport()->update();
}

// Requires a live tracker, so callers ask IsTracking first. A frame being created is removed, and
// an existing box gets back its bounds from before the press.
void UI_PageView::CancelTracking() {
    tracker_->Cancel();
    UI_PageItemBox* box = tracker_->Box();
    if (UI_PageItemBox* created = std::exchange(createdBox_, nullptr)) {
        // Deselect before the removal, or selected_ would still point at the box being removed.
        if (selected_ == created) {
            SelectBox(nullptr, true);
        }
        if (boxRemover_) {
            boxRemover_(created);
        }
        viewMode_ = previousViewMode_;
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

// Keys handled here are accepted even if they had nothing to do; other keys go to UI_ZoomView and
// return before accept. Delete acts only in authoring.
void UI_PageView::keyPressEvent(QKeyEvent* event) {
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (IsTracking()) {
            CancelTracking();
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

// With three boxes, Tab on the third selects the first. The selection is forced, so a lone box
// that is already selected is announced again.
void UI_PageView::SelectNextBox() {
    if (boxes_.empty()) {
        return;
    }
    auto it = std::find_if(boxes_.begin(), boxes_.end(),
                           [this](const auto& box) { return box.get() == selected_; });
    // After the last box (or with none selected) the first one.
    it = it == boxes_.end() || std::next(it) == boxes_.end() ? boxes_.begin() : std::next(it);
    SelectBox(it->get(), true);
}

// The cursor keys move a box only in mode 6, and a locked box answers with a beep.
void UI_PageView::MoveByKey(int key, bool fine) {
    if (viewMode_ != 6 || selected_ == nullptr) {
        return;
    }
    if (selected_->Item().IsLocked()) {
        UT_Beep(UT_BeepKind::Information);
        return;
    }
    const UI_ViewMapping& mapping = GetViewMapping();
    int32_t step = RoundLength(mapping.ToValue(UI_GetEditingPreferences().cursorDistance));
    // A distance that rounds below one view unit is replaced by the conversion of 1000.0.
    if (step < 1) {
        step = RoundLength(mapping.ToValue(1000.0));
    }
    // Shift takes a tenth in whole numbers: 100 becomes 10, while 5 becomes 0 and is raised to 1
    // below, so a key press still moves the box.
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
    // Views are told once with the old bounds and once more after the move, so that both places
    // are brought up to date.
    selected_->UpdateViews();
    UT_IntRect rect = GetViewMapping().DocToViewRect(selected_->ReadBounds());
    // Opposite edges shift by the same amount, which keeps the size: Left with a step of 10 turns
    // 100 and 300 into 90 and 290.
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
    (void)selected_->SetBoundsFromView(rect, GetViewMapping());
    document_.SetModifiedFlag();
    selected_->UpdateViews();
    viewport()->update();
}

void UI_PageView::DeleteSelectedBox() {
    if (selected_ == nullptr || !boxRemover_) {
        return;
    }
    if (AskYesNo(kDeleteQuestion) != UT_MessageAnswer::Yes) {
        return;
    }
    // SelectBox clears selected_, so the pointer is kept here for the remover. Deselecting first
    // leaves no selection on a removed box.
    UI_PageItemBox* box = selected_;
    SelectBox(nullptr, true);
    boxRemover_(box);
}

// With nothing selected both casts give null, and the page topic is the answer.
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
    // selected_ can be dereferenced here because a topic other than the page's comes only from a
    // selected box.
    if (frame == kPageHelp || !selected_->ReadBounds().Rect().Contains(PointToDoc(point))) {
        return kPageHelp;
    }
    return frame;
}
