/*
 * Builds a shape from rectangles and clips a horizontal path against it for each line; Prepare has
 * to put the path on the top edge before LineOutlines moves it.
 */
#include "Typesetter/AreaRegion.h"

#include "Shape/ShapeKinds.h"

AreaRegion::AreaRegion(const RealRect& rect, int32_t group) : group_(group) {
    AddArea(rect);
}

void AreaRegion::AddArea(const RealRect& rect) {
    region_.AddShape(RectangleShape(rect));
}

void AreaRegion::ExcludeArea(const RealRect& rect) {
    region_.ExcludeShape(RectangleShape(rect));
}

void AreaRegion::Prepare() {
    const RealRect& bounds = region_.Bounds();
    path_.SetPath(RealPoint(bounds.min.x, bounds.max.y), RealPoint(bounds.max.x, bounds.max.y));
}

std::unique_ptr<OutlineVector> AreaRegion::LineOutlines(double along, double down) {
    // y grows upwards, so an advance of 10 becomes a move of -10.
    path_.Move(along, -(fixedAdvance_ ? *fixedAdvance_ : down));
    auto pieces = std::make_unique<OutlineVector>(8);
    // Below the bounds clipping is skipped, but the result is still not null.
    if (path_.Segment().Start().y >= region_.Bounds().min.y) {
        region_.ClipPath(path_, *pieces);
    }
    return pieces;
}

void AreaRegion::SetTextEnd(const TextPosition& position) {
    if (position.IsValid()) {
        end_ = position;
    } else {
        start_ = TextPosition();
        end_ = TextPosition();
    }
}
