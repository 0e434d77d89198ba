#include "Shape/ItemRegion.h"

#include "GraphicSupport/GeometryTolerance.h"
#include "Shape/Crossing.h"

#include <cmath>

namespace {

constexpr int32_t kOtherAreaKind = 4;

// All crossings of `path` with the shapes of `list`, in order along the path.
CrossingList CrossingsWith(const ShapeList& list, const ShapeOutline& path) {
    CrossingList all;
    CrossingList one;
    ShapeListIterator shapes(list);
    while (const Shape* shape = shapes.Next()) {
        if (shape->IntersectPath(path, one) > 0) {
            all.Merge(one);
        }
    }
    return all;
}

} // namespace

void ItemRegion::Clear() {
    for (SegmentItemVector& edges : edges_) {
        edges.Reset();
    }
    include_.Reset();
    exclude_.Reset();
    kind4Count_ = 0;
    bounds_.SetEmpty();
}

void ItemRegion::AddShape(const Shape& shape) {
    bounds_.Union(shape.Bounds());
    if (shape.Kind() == Shape::Rectangle) {
        const RealRect& r = static_cast<const RectangleShape&>(shape).Rect();
        AddEdges(r, SegmentEntry::StartEdge, SegmentEntry::EndEdge);
    } else if (shape.Kind() == kOtherAreaKind) {
        ++kind4Count_;
    } else {
        return;
    }
    include_.Append(shape);
}

void ItemRegion::ExcludeShape(const Shape& shape) {
    if (shape.Kind() != Shape::Rectangle) {
        return;
    }
    const RealRect& r = static_cast<const RectangleShape&>(shape).Rect();
    AddEdges(r, SegmentEntry::ExcludeStart, SegmentEntry::ExcludeEnd);
    exclude_.Append(shape);
}

// Eight edges: the vertical edges by x and by -x, the horizontal ones by y and by -y, each
// list meeting the start of the area first when walked in order.
void ItemRegion::AddEdges(const RealRect& r, int32_t startKind, int32_t endKind) {
    const double x0 = r.min.x;
    const double y0 = r.min.y;
    const double x1 = r.max.x;
    const double y1 = r.max.y;
    edges_[ByX].InsertSorted({startKind, x0, y0, y1});
    edges_[ByX].InsertSorted({endKind, x1, y0, y1});
    edges_[ByMinusX].InsertSorted({startKind, -x1, y0, y1});
    edges_[ByMinusX].InsertSorted({endKind, -x0, y0, y1});
    edges_[ByY].InsertSorted({startKind, y0, x0, x1});
    edges_[ByY].InsertSorted({endKind, y1, x0, x1});
    edges_[ByMinusY].InsertSorted({startKind, -y1, x0, x1});
    edges_[ByMinusY].InsertSorted({endKind, -y0, x0, x1});
}

void ItemRegion::ClipPath(const ShapeOutline& path, OutlineVector& result) const {
    result.Clear();
    if (kind4Count_ == 0) {
        if (const auto* straight = dynamic_cast<const PathOutline*>(&path)) {
            const RealVector& d = straight->GetDirection();
            if (std::fabs(d.dx) <= kGeometryTolerance || std::fabs(d.dy) <= kGeometryTolerance) {
                CutByEdges(*straight, result);
                return;
            }
        }
    }
    CutByCrossings(path, result);
}

void ItemRegion::CutByEdges(const PathOutline& path, OutlineVector& result) const {
    const RealPoint& s = path.Segment().Start();
    const RealVector& d = path.GetDirection();
    const bool horizontal = std::fabs(d.dx) > kGeometryTolerance;
    const bool reversed = horizontal ? !(d.dx > kGeometryTolerance) : !(d.dy > kGeometryTolerance);
    const EdgeList which = horizontal ? (reversed ? ByMinusX : ByX) : (reversed ? ByMinusY : ByY);
    const double cross = horizontal ? s.y : s.x;

    int includeDepth = 0;
    int excludeDepth = 0;
    RealPoint start;
    PathOutline piece;
    for (const SegmentEntry& edge : edges_[which]) {
        if (cross < edge.low - kGeometryTolerance || cross > edge.high + kGeometryTolerance) {
            continue;
        }
        const double c = reversed ? -edge.coordinate : edge.coordinate;
        const RealPoint point = horizontal ? RealPoint(c, s.y) : RealPoint(s.x, c);
        switch (edge.kind) {
        case SegmentEntry::StartEdge:
            if (++includeDepth == 1 && excludeDepth == 0) {
                start = point;
            }
            break;
        case SegmentEntry::EndEdge:
            if (--includeDepth == 0 && excludeDepth == 0) {
                piece.SetPath(start, point);
                result.Append(piece);
            }
            break;
        case SegmentEntry::ExcludeStart:
            if (++excludeDepth == 1 && includeDepth > 0) {
                piece.SetPath(start, point);
                result.Append(piece);
            }
            break;
        case SegmentEntry::ExcludeEnd:
            if (--excludeDepth == 0 && includeDepth > 0) {
                start = point;
            }
            break;
        default:
            break;
        }
    }
}

void ItemRegion::CutByCrossings(const ShapeOutline& path, OutlineVector& result) const {
    const CrossingList include = CrossingsWith(include_, path);
    const CrossingList exclude = CrossingsWith(exclude_, path);

    int includeDepth = 0;
    int excludeDepth = 0;
    Crossing start;
    size_t i = 0;
    size_t j = 0;
    while (i < include.Count() || j < exclude.Count()) {
        const bool takeExclude =
            j < exclude.Count() && (i == include.Count() || !include[i].ComesBefore(exclude[j]));
        const Crossing& at = takeExclude ? exclude[j++] : include[i++];
        if (!takeExclude) {
            if (at.entering != 0) {
                if (includeDepth++ == 0 && excludeDepth == 0) {
                    start = at;
                }
            } else if (includeDepth > 0 && includeDepth-- == 1 && excludeDepth == 0) {
                result.Append(path.Piece(start, at));
            }
        } else if (at.entering != 0) {
            if (includeDepth > 0 && excludeDepth == 0) {
                result.Append(path.Piece(start, at));
            }
            ++excludeDepth;
        } else if (excludeDepth > 0 && --excludeDepth == 0 && includeDepth > 0) {
            start = at;
        }
    }
}
