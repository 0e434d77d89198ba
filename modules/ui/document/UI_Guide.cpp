/*
 * Lets guide lines be drawn, hit, moved and snapped to. The base class does the measuring in
 * document units and asks IsVertical which axis counts; the two subclasses supply the drawing and
 * write a new position to the model. The position is read from the model at each use, so nothing
 * here needs updating when the model's guide moves. View units arise only by way of a mapping.
 */
#include "ui/document/UI_Guide.h"

#include "ui/document/UI_ViewDocument.h"
#include "ui/kit/UI_ViewMapping.h"

#include "Book/Items/GuideLineInterface.h"
#include "GraphicSupport/GeometryTolerance.h"
#include "Utility/UT_IntRect.h"
#include "Utility/UT_TextHelpers.h"
#include "WindowsUtility/WU_DeviceContext.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr UT_Colour kHorizontalGuide{255, 0, 0, 255};
constexpr UT_Colour kVerticalGuide{0, 0, 255, 255};

} // namespace

UI_Guide::UI_Guide(UI_ViewDocument& document, GuideLineInterface& guide, UI_ViewMapping& mapping)
    : document_(document), guide_(guide), mapping_(mapping) {}

UI_Guide::~UI_Guide() = default;

double UI_Guide::Position() const {
    return guide_.GetPosition();
}

bool UI_Guide::Snap(const RectangleShape& edge, double& best, double tolerance) const {
    const RealRect& r = edge.Rect();
    // Along the guide: x for a horizontal guide, y for a vertical one.
    const double along0 = IsVertical() ? r.min.y : r.min.x;
    const double along1 = IsVertical() ? r.max.y : r.max.x;
    const double across = IsVertical() ? r.min.x : r.min.y;
    // Refuses edges that run across the guide: for a horizontal guide, a box's left side, whose
    // two x values are equal.
    if (std::abs(along0 - along1) <= kGeometryTolerance) {
        return false;
    }
    // The signed distance the edge must move to lie on the guide: a guide at 5000 and an edge at
    // 4700 give 300.
    const double offset = Position() - across;
    if (std::abs(offset) > tolerance + kGeometryTolerance) {
        return false;
    }
    // With an earlier best of -800, an offset of 300 takes its place; with an earlier best of 200
    // it does not.
    if (std::abs(best) <= kGeometryTolerance ||
        std::abs(offset) < std::abs(best) - kGeometryTolerance) {
        best = offset;
        return true;
    }
    return false;
}

bool UI_Guide::HitTest(const RealPoint& point) const {
    const double coordinate = IsVertical() ? point.x : point.y;
    // Only the distance across the guide counts, so a guide at 50000 is hit from 49000 to 51000 at
    // any place along its length.
    return std::abs(coordinate - Position()) <= kHitDistance + kGeometryTolerance;
}

void UI_Guide::UpdateViews() {
    document_.UpdateAllViews(UI_HintGuides, nullptr);
}

// A guide beyond the page's edge can really lie at -1, so callers test IsVertical first, as
// UI_NearestGuideOffset does.
int32_t UI_Guide::GetY() const {
    return -1;
}

int32_t UI_Guide::GetX() const {
    return -1;
}

int32_t UI_Guide::PositionInView() const {
    // Adding a half before truncating makes 12.5 into 13 and 12.4 into 12.
    return UT_TruncateToInt32(mapping_.ToValue(Position()) + 0.5);
}

void UI_HorizontalGuide::SetPosition(const RealPoint& point) {
    Model().SetPosition(point.y);
}

// Draws with the mapping passed in, whereas GetY uses the one stored at construction.
void UI_HorizontalGuide::Draw(WU_DeviceContext& context, UI_ViewMapping& mapping) const {
    const UT_IntPoint start = mapping.DocToViewPoint(RealPoint(0.0, Position()));
    const int32_t end = RoundHalfAway(mapping.ToValue(Document().GetPageWidth()));
    // Saving and restoring keeps the dotted pen from leaking into whatever is drawn next.
    context.SaveState();
    context.SetPen(WU_Pen{WU_PenStyle::Dot, 0.0, kHorizontalGuide});
    context.MoveTo(start.x, start.y);
    context.LineTo(end, start.y);
    context.RestoreState();
}

std::unique_ptr<UI_Guide> UI_HorizontalGuide::Clone() const {
    // The clone refers to the same model guide line, so setting its position moves the original as
    // well.
    return std::make_unique<UI_HorizontalGuide>(*this);
}

void UI_VerticalGuide::SetPosition(const RealPoint& point) {
    Model().SetPosition(point.x);
}

void UI_VerticalGuide::Draw(WU_DeviceContext& context, UI_ViewMapping& mapping) const {
    const UT_IntPoint start = mapping.DocToViewPoint(RealPoint(Position(), 0.0));
    const int32_t end = RoundHalfAway(mapping.ToValue(Document().GetPageHeight()));
    context.SaveState();
    context.SetPen(WU_Pen{WU_PenStyle::Dot, 0.0, kVerticalGuide});
    context.MoveTo(start.x, start.y);
    context.LineTo(start.x, end);
    context.RestoreState();
}

std::unique_ptr<UI_Guide> UI_VerticalGuide::Clone() const {
    return std::make_unique<UI_VerticalGuide>(*this);
}

int32_t UI_NearestGuideOffset(const UI_GuideList& guides, int32_t coordinate, bool vertical) {
    bool found = false;
    int64_t best = 0;
    for (const auto& guide : guides) {
        // Only a guide of the other orientation is passed over: a position of 0 or below is a
        // real place on the page (its edge, or the bleed beyond it).
        if (guide->IsVertical() != vertical) {
            continue;
        }
        const int64_t position = vertical ? guide->GetX() : guide->GetY();
        // Worked out in 64 bits, since 2000000000 minus -2000000000 does not fit in 32.
        const int64_t offset = position - coordinate;
        // For a coordinate of 100 and guides at 90 and 110, in that order, the result is -10.
        if (!found || std::llabs(offset) < std::llabs(best)) {
            best = offset;
            found = true;
        }
        if (best == 0) {
            break;
        }
    }
    return UT_TruncateToInt32(static_cast<double>(best));
}
