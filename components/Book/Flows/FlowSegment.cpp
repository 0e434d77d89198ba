/*
 * Gives the typesetting engines one frame's geometry and passes the text limits they report on to
 * the frame. Prepare derives the line path and the clipping area from the current bounds, turn and
 * run-around items; LineOutlines then shifts that path and cuts it against the area. Both choose
 * their case through TurnOf, so path and shift agree only while the turn stays the same between
 * them. The text start and end are kept in the text frame's range, and setting them also begins
 * and ends the frame's rendering.
 */
#include "Book/Flows/FlowSegment.h"

#include "Book/BookError.h"
#include "Book/Items/FrameItem.h"
#include "Book/Items/TextFrameItemInterface.h"
#include "Shape/ShapeKinds.h"
#include "Text/TextRange.h"
#include "Utility/UT_TextHelpers.h"

namespace {

constexpr double kAngleFraction = 1e-5;
constexpr double kQuarterTurn = FrameItem::kQuarterTurns[1];
constexpr double kHalfTurn = FrameItem::kQuarterTurns[2];
constexpr double kThreeQuarterTurns = FrameItem::kQuarterTurns[3];

enum class Turn { None, Quarter, Half, ThreeQuarters };

// Compares with a tolerance because the angle is a floating-point value. An angle near none of the
// three turns falls through to None, so the frame is then set like an unturned one.
Turn TurnOf(double angle) {
    if (WithinTolerance(angle, kHalfTurn, kAngleFraction)) {
        return Turn::Half;
    }
    if (WithinTolerance(angle, kThreeQuarterTurns, kAngleFraction)) {
        return Turn::ThreeQuarters;
    }
    if (WithinTolerance(angle, kQuarterTurn, kAngleFraction)) {
        return Turn::Quarter;
    }
    return Turn::None;
}

// The rectangle of a frame by its position and size.
RealRect BoundsRect(const PageItem& item) {
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    item.GetBoundsXYWH(x, y, w, h);
    return RealRect(x, y, x + w, y + h);
}

} // namespace

FlowSegment::FlowSegment() = default;

FlowSegment::FlowSegment(FrameItem& frame) {
    frame_.AssignPointer(&frame);
}

// region_ stays null here, so the first LineOutlines on the copy runs Prepare, which replaces the
// copied path with one made from the copy's own frame.
FlowSegment::FlowSegment(const FlowSegment& source, UT_ReferenceResolver& context)
    : PersistentObject(source), items_(nullptr, source.items_, context), path_(source.path_) {
    frame_.ResolveCopyOf(source.frame_, context);
}

FlowSegment::~FlowSegment() = default;

UT_TypedError FlowSegment::Read(coll::BinaryInStream& in) {
    UT_TypedError status = frame_.ReadVersioned(in);
    // The list is read even when the frame reference failed; the earlier error is the one
    // returned.
    const UT_TypedError items = items_.ReadVersioned(in);
    if (status.IsOk()) {
        status = items;
    }
    // A reference can read well and still lead to an item without a frame, so this is checked only
    // after both reads succeeded.
    if (status.IsOk() && GetFrameInterface() == nullptr) {
        status = BookError(BookError::NoFrame);
    }
    return status;
}

UT_TypedError FlowSegment::Write(coll::BinaryOutStream& out, bool inPlace) {
    const UT_TypedError status = frame_.WriteVersioned(out, inPlace);
    if (!status.IsOk()) {
        return status;
    }
    return items_.WriteVersioned(out, inPlace);
}

FrameItem* FlowSegment::GetFrameInterface() const {
    return frame_ ? frame_->GetFrameItem() : nullptr;
}

// The bounds come from the page item itself, so an item that is not framed still has them.
RealRect FlowSegment::GetBounds() const {
    return frame_ ? BoundsRect(*frame_) : RealRect();
}

double FlowSegment::GetFrameAngle() const {
    FrameItem* frame = GetFrameInterface();
    return frame != nullptr ? frame->GetRotationQuadrant() : 0.0;
}

// For a box from (0, 0) to (12000, 10000), an unturned frame gets the path (0, 10000) to (12000,
// 10000), its top edge since y grows upwards; a half turn gets (12000, 0) to (0, 0), the bottom
// edge run backwards.
void FlowSegment::Prepare() {
    const RealRect box = GetBounds();
    const double x0 = box.min.x, y0 = box.min.y, x1 = box.max.x, y1 = box.max.y;
    switch (TurnOf(GetFrameAngle())) {
    case Turn::Half:
        path_.SetPath(RealPoint(x1, y0), RealPoint(x0, y0));
        break;
    case Turn::ThreeQuarters:
        path_.SetPath(RealPoint(x1, y1), RealPoint(x1, y0));
        break;
    case Turn::Quarter:
        path_.SetPath(RealPoint(x0, y0), RealPoint(x0, y1));
        break;
    case Turn::None:
        path_.SetPath(RealPoint(x0, y1), RealPoint(x1, y1));
        break;
    }
    if (region_ == nullptr) {
        region_ = std::make_unique<ItemRegion>();
    }
    // The area object is reused, so cut-outs from an earlier call must go first. The full
    // rectangle is then added before the items are taken out of it.
    region_->Clear();
    region_->AddShape(RectangleShape(box));
    for (size_t i = 0; i < items_.Count(); ++i) {
        if (const PageItem* item = items_.ItemAt(i)) {
            RectangleShape bounds;
            item->GetBounds(bounds);
            region_->ExcludeShape(bounds);
        }
    }
}

// A positive down leads from the first edge into the frame in each turn: with along 0 and down
// 2000 the path moves by (0, -2000) unturned, (2000, 0) at a quarter, (0, 2000) at a half and
// (-2000, 0) at three quarters. An existing area is used as it is, so after a change to the frame
// or the run-around items Prepare must be called again.
std::unique_ptr<OutlineVector> FlowSegment::LineOutlines(double along, double down) {
    if (region_ == nullptr) {
        Prepare();
    }
    // The offset is along the line and across it, turned with the frame into page terms.
    switch (TurnOf(GetFrameAngle())) {
    case Turn::Half:
        path_.Move(along, down);
        break;
    case Turn::ThreeQuarters:
        path_.Move(-down, along);
        break;
    case Turn::Quarter:
        path_.Move(down, -along);
        break;
    case Turn::None:
        path_.Move(along, -down);
        break;
    }
    auto pieces = std::make_unique<OutlineVector>(8);
    region_->ClipPath(path_, *pieces);
    return pieces;
}

// Text ---------------------------------------------------------------------------------------

TextFrameItemInterface* FlowSegment::TextFrame() const {
    FrameItem* frame = GetFrameInterface();
    return frame != nullptr && frame->IsTextFrame() ? dynamic_cast<TextFrameItemInterface*>(frame)
                                                    : nullptr;
}

void FlowSegment::SetTextStart(const TextPosition& position) {
    if (TextFrameItemInterface* text = TextFrame()) {
        text->GetTextRange().Start() = position;
        (void)frame_->BeginRender();
    }
}

void FlowSegment::SetTextEnd(const TextPosition& position) {
    TextFrameItemInterface* text = TextFrame();
    if (text == nullptr) {
        return;
    }
    TextRange& range = text->GetTextRange();
    if (position.IsValid()) {
        range.End() = position;
    } else {
        // The start set earlier is reset along with the end, so no half-set range remains.
        range.Start() = TextPosition();
        range.End() = TextPosition();
    }
    (void)frame_->EndRender();
}

TextPosition FlowSegment::GetTextStart() const {
    TextFrameItemInterface* text = TextFrame();
    return text != nullptr ? text->GetTextRange().Start() : TextPosition();
}

TextPosition FlowSegment::GetTextEnd() const {
    TextFrameItemInterface* text = TextFrame();
    return text != nullptr ? text->GetTextRange().End() : TextPosition();
}
