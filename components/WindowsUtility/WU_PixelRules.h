#pragma once

#include "WindowsUtility/WU_DrawingSurface.h"

#include <span>

// The geometry every drawing surface shares so that all of them put the same figure on the same
// pixels (see the design note's pixel rules).

// Device point (x, y) is the corner of the pixel whose centre lies half a unit further on.
inline constexpr double WU_HalfUnit = 0.5;

WU_DevicePoint WU_PixelCentre(const WU_DevicePoint& point);

// `point` moved `distance` toward `target` (away from it when negative); unmoved when the two
// coincide.
WU_DevicePoint WU_Toward(const WU_DevicePoint& point, const WU_DevicePoint& target,
                         double distance);

// The rectangle with left <= right and top <= bottom.
WU_DeviceRect WU_Normalised(const WU_DeviceRect& rect);

// Dash lengths in pen widths, as the window system drew its styled pens; empty for solid and
// null pens.
std::span<const double> WU_DashPattern(WU_PenStyle style);
