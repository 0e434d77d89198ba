#pragma once

// The opacity of an edge blend, computed as a mask: for each mask pixel the distances to the
// inner outline (the path's first edge group) and to the outer outline (the other groups) give
// the fraction t = inner / (inner + outer), and the opacity runs from a0 at t = 0 to a1 at t = 1.
// Distances come from two exact Euclidean distance transforms over the mask grid.

#include "Rendara/Gob.h"
#include "Rendara/Handles.h"
#include "Rendara/Matrix.h"

namespace rendara {

struct EdgeBlendMask {
    CairoSurface surface; // A8
    // Mask pixel (0, 0) sits at device point (x, y); one mask pixel is 1 / scale device units.
    double x = 0, y = 0, scale = 1;
};

// Builds the mask over the device box of the path. toDevice maps page millimetres to device
// units; scale is mask pixels per device unit, lowered when the mask would exceed maxPixels.
// Answers a mask without surface when the path has no outline to measure from.
EdgeBlendMask MakeEdgeBlendMask(const PathData& path, const Matrix& toDevice, double a0, double a1,
                                double scale, int64_t maxPixels);

// Squared Euclidean distance transform in place: cells hold 0 at seeds and a large value
// elsewhere; afterwards each holds the squared distance to the nearest seed.
void SquaredDistanceTransform(std::vector<float>& cells, int width, int height);

} // namespace rendara
