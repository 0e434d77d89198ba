/*
 * Cuts a baseline into the pieces that lie inside the included shapes and outside the excluded
 * rectangles. A rectangle is filed both as sorted edge records and as a shape with ready-made edge
 * curves, so either of two cuts can serve it. ClipPath sends axis-parallel straight paths to a
 * walk over the edge records and the rest to a walk over merged crossings. Both walks count open
 * inclusions and open exclusions and append a piece where the covered stretch ends. The crossing
 * walk hands the path's curves and bounds to its helpers through per-thread scratch, which must be
 * filled first.
 */
#include "Shape/ItemRegion.h"

#include "GraphicSupport/GeometryTolerance.h"
#include "Shape/Crossing.h"

#include <cmath>

namespace {

// This value has no name in Shape::Kind. Such a shape counts as area but leaves no edge records,
// so a single one sends every path through the general cut.
constexpr int32_t kOtherAreaKind = 4;

// What the general cut works with, kept per thread so that a cut allocates nothing once the
// buffers have grown: the path as curves, one shape's crossings, and all crossings so far.
struct CutScratch {
    // Only meaningful while hasCurves is true; RectangleCrossings tests that flag before it looks
    // here.
    CurvePath curves;
    bool hasCurves = false;
    RealRect pathBounds;
    // Overwritten for each shape in turn, so its contents have to be merged into the full list
    // before the next shape is handled.
    CrossingList one;
    CrossingList include;
    CrossingList exclude;
};

thread_local CutScratch scratch;

// A shape that is no rectangle gives an empty path rather than nothing, which keeps the curve
// lists in step with the shape lists.
CurvePath EdgesOf(const Shape& shape) {
    CurvePath edges;
    if (shape.Kind() == Shape::Rectangle) {
        edges.FromRect(static_cast<const RectangleShape&>(shape).Rect());
    }
    return edges;
}

// The crossings RectangleShape::IntersectPath finds, from the path's curves and the
// rectangle's edges made beforehand.
int32_t RectangleCrossings(const RealRect& rect, const CurvePath& edges, CrossingList& out) {
    // Cleared ahead of the early return, so that a rectangle the path misses does not leave the
    // previous shape's crossings behind.
    out.Clear();
    if (!scratch.pathBounds.Intersects(rect) || !scratch.hasCurves) {
        return 0;
    }
    const int32_t added = scratch.curves.Intersect(edges, out);
    out.MarkAlternately();
    return added;
}

} // namespace

void ItemRegion::Clear() {
    include_.Destroy();
    exclude_.Destroy();
    for (SegmentItemVector& edges : edges_) {
        edges.Reset();
    }
    includeEdges_.clear();
    excludeEdges_.clear();
    kind4Count_ = 0;
    bounds_.SetEmpty();
}

// The shape and its edge curves are appended together, because CrossingsWith uses one index for
// both lists. The bounds grow before the kind is looked at, so a circle or line widens them
// without adding area.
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
    includeEdges_.push_back(EdgesOf(shape));
}

// The region's bounds are not reduced here: they cover what was added, whatever is excluded later.
void ItemRegion::ExcludeShape(const Shape& shape) {
    if (shape.Kind() != Shape::Rectangle) {
        return;
    }
    const RealRect& r = static_cast<const RectangleShape&>(shape).Rect();
    AddEdges(r, SegmentEntry::ExcludeStart, SegmentEntry::ExcludeEnd);
    exclude_.Append(shape);
    excludeEdges_.push_back(EdgesOf(shape));
}

// Eight edges: the vertical edges by x and by -x, the horizontal ones by y and by -y, each
// list meeting the start of the area first when walked in order.
void ItemRegion::AddEdges(const RealRect& r, int32_t startKind, int32_t endKind) {
    const double x0 = r.min.x;
    const double y0 = r.min.y;
    const double x1 = r.max.x;
    const double y1 = r.max.y;
    // For x from 10 to 30, ByX gets a start at 10 and an end at 30, while ByMinusX gets a start at
    // -30 and an end at -10. The start goes in before the end, so a rectangle without width still
    // opens before it closes, as ties keep their order of insertion.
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
    // The edge records know nothing of kind 4 shapes, so the fast cut would leave them out.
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

// Sweeps the line through the path and ignores where the path itself ends. With an inclusion from
// 0 to 100 and an exclusion from 40 to 60, it opens at 0, appends 0 to 40, reopens at 60 and
// appends 60 to 100.
void ItemRegion::CutByEdges(const PathOutline& path, OutlineVector& result) const {
    const RealPoint& s = path.Segment().Start();
    const RealVector& d = path.GetDirection();
    const bool horizontal = std::fabs(d.dx) > kGeometryTolerance;
    const bool reversed = horizontal ? !(d.dx > kGeometryTolerance) : !(d.dy > kGeometryTolerance);
    // A path running left or up the negative axis reads the negated list, so the edges, and with
    // them the pieces, come in the direction of travel.
    const EdgeList which = horizontal ? (reversed ? ByMinusX : ByX) : (reversed ? ByMinusY : ByY);
    const double cross = horizontal ? s.y : s.x;

    int includeDepth = 0;
    int excludeDepth = 0;
    RealPoint start;
    PathOutline piece;
    for (const SegmentEntry& edge : edges_[which]) {
        // Both records of a rectangle carry the same span, so a missed rectangle is skipped at its
        // start and its end alike and the depths stay balanced. A line running along the border
        // still counts as inside.
        if (cross < edge.low - kGeometryTolerance || cross > edge.high + kGeometryTolerance) {
            continue;
        }
        // Turns a negated record back into a real coordinate: -30 in ByMinusX stands for x = 30.
        const double c = reversed ? -edge.coordinate : edge.coordinate;
        const RealPoint point = horizontal ? RealPoint(c, s.y) : RealPoint(s.x, c);
        switch (edge.kind) {
        case SegmentEntry::StartEdge:
            // The depth changes in the first half of the test, so it is counted even when an
            // exclusion is open. Inclusions 0 to 50 and 30 to 80 run through depths 1, 2, 1, 0 and
            // give one piece, 0 to 80.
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
                // Also serves an inclusion that began inside the exclusion: its own start was
                // passed over, and the piece begins here.
                start = point;
            }
            break;
        default:
            break;
        }
    }
}

// All crossings of `path` with the shapes of `list`, in order along the path. Rectangles use
// their edges made beforehand and skip the path at once when its bounds miss them.
void ItemRegion::CrossingsWith(const ShapeList& list, const std::vector<CurvePath>& edges,
                               const ShapeOutline& path, CrossingList& all) const {
    // Relies on the scratch bounds and curves already describing `path`, since rectangles are cut
    // from those and not from `path`. `all` must not be the scratch list `one`, which is rewritten
    // for each shape.
    all.Clear();
    CrossingList& one = scratch.one;
    for (size_t i = 0; i < list.Count(); ++i) {
        const Shape& shape = *list.At(i);
        const int32_t added =
            shape.Kind() == Shape::Rectangle
                ? RectangleCrossings(static_cast<const RectangleShape&>(shape).Rect(), edges[i],
                                     one)
                : shape.IntersectPath(path, one);
        if (added > 0) {
            all.Merge(one);
        }
    }
}

void ItemRegion::CutByCrossings(const ShapeOutline& path, OutlineVector& result) const {
    // Both values are set before any crossings are looked for. If the outline has no curve form,
    // the flag makes every rectangle report no crossings.
    scratch.pathBounds = path.Bounds();
    scratch.hasCurves = ToCurvePath(path, scratch.curves);
    CrossingList& include = scratch.include;
    CrossingList& exclude = scratch.exclude;
    CrossingsWith(include_, includeEdges_, path, include);
    CrossingsWith(exclude_, excludeEdges_, path, exclude);

    int includeDepth = 0;
    int excludeDepth = 0;
    Crossing start;
    size_t i = 0;
    size_t j = 0;
    while (i < include.Count() || j < exclude.Count()) {
        // Merges the two ordered lists. On a tie the exclusion goes first, so an exclusion
        // beginning where an inclusion begins is already open and no empty piece arises.
        const bool takeExclude =
            j < exclude.Count() && (i == include.Count() || !include[i].ComesBefore(exclude[j]));
        const Crossing& at = takeExclude ? exclude[j++] : include[i++];
        if (!takeExclude) {
            if (at.entering != 0) {
                if (includeDepth++ == 0 && excludeDepth == 0) {
                    start = at;
                }
            } else if (includeDepth > 0 && includeDepth-- == 1 && excludeDepth == 0) {
                // Reached only when the last open inclusion is left. A leaving crossing at depth 0
                // is ignored, so the depth cannot become negative.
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
