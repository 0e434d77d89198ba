/*
 * Turns a shape's outline into the baseline that text runs along. A curve keeps its own course, a
 * path becomes a straight line from its segment's start, and other outlines get a baseline of no
 * length.
 */
#include "Typesetter/OutlineBaseline.h"

#include "Shape/ShapeOutline.h"

namespace {

class CurveBaseline : public BaselinePath {
public:
    explicit CurveBaseline(const CurveOutline& curve) : curve_(curve) {}

    double Length() const override { return curve_.Path().Length(); }
    RealPoint PointAt(double parameter) const override { return curve_.PointAt(parameter); }

private:
    // A copy, not a reference to the outline passed in.
    CurveOutline curve_;
};

} // namespace

std::unique_ptr<BaselinePath> MakeOutlineBaseline(const ShapeOutline& outline) {
    if (const auto* curve = dynamic_cast<const CurveOutline*>(&outline)) {
        return std::make_unique<CurveBaseline>(*curve);
    }
    if (const auto* path = dynamic_cast<const PathOutline*>(&outline)) {
        return std::make_unique<StraightBaseline>(path->Segment().Start(), path->GetDirection(),
                                                  path->Length());
    }
    // With length 0, LineRecord gives every letter parameter 0.
    return std::make_unique<StraightBaseline>(outline.PointAt(0.0), RealVector(1.0, 0.0), 0.0);
}
