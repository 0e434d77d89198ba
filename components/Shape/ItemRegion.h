#pragma once

#include "Shape/OutlineVector.h"
#include "Shape/SegmentEntry.h"
#include "Shape/ShapeList.h"

#include <array>
#include <vector>

// The area a flow segment sets text into: the union of the rectangles added, less any
// excluded areas. Each baseline is cut into the pieces that lie inside it.
//
// Rectangles are kept twice: as shapes, for the general cut of slanted or curved baselines by
// intersection, and as four sorted edge lists (vertical edges by x and by -x, horizontal
// edges by y and by -y) for the fast cut of horizontal and vertical baselines, which needs
// nothing but comparisons.
class CrossingList;

class ItemRegion {
public:
    enum EdgeList : size_t { ByX = 0, ByMinusX = 1, ByY = 2, ByMinusY = 3 };

    ItemRegion() = default;

    // Joins the shape's bounds to the region's; a rectangle also adds its area. Other kinds
    // contribute bounds only.
    void AddShape(const Shape& shape);
    // Cuts a rectangle's area out of the region (a run-around), whatever was added before or
    // after it. Other kinds are ignored.
    void ExcludeShape(const Shape& shape);
    // Empties `result`, then fills it with the pieces of `path` inside the region, in order
    // along the path. A horizontal or vertical straight path is cut along the whole line
    // through it; any other is cut between its own ends.
    void ClipPath(const ShapeOutline& path, OutlineVector& result) const;
    // Lets go of every shape and edge: the region is as new, its shape and edge lists without
    // room.
    void Clear();

    const RealRect& Bounds() const { return bounds_; }
    const SegmentEntryVector& Edges(EdgeList list) const { return edges_[list]; }
    const ShapeList& IncludeShapes() const { return include_; }
    const ShapeList& ExcludeShapes() const { return exclude_; }

private:
    void AddEdges(const RealRect& r, int32_t startKind, int32_t endKind);
    void CutByEdges(const PathOutline& path, OutlineVector& result) const;
    void CutByCrossings(const ShapeOutline& path, OutlineVector& result) const;
    void CrossingsWith(const ShapeList& list, const std::vector<CurvePath>& edges,
                       const ShapeOutline& path, CrossingList& all) const;

    std::array<SegmentItemVector, 4> edges_;
    ShapeList include_;
    ShapeList exclude_;
    // The four edges of each rectangle in the shape lists as curves, made once for the general
    // cut; empty for other shapes.
    std::vector<CurvePath> includeEdges_;
    std::vector<CurvePath> excludeEdges_;
    int32_t kind4Count_ = 0;
    RealRect bounds_;
};
