#pragma once

#include <functional>

// The display's colour depth (bits per pixel) that thumbnails are reduced to, as the program
// measures it when a thumbnail item is made. The browsers have no display of their own: the
// application installs the measure of its screen when it starts. Until then, and for a display
// that reports nothing, the depth is 0: unknown, so thumbnails stay as read.
using ScreenDepthMeasure = std::function<int()>;

// Installs the measure (null: none) and returns the one installed before.
ScreenDepthMeasure SetScreenDepthMeasure(ScreenDepthMeasure measure);
// The depth the installed measure gives now; 0 without one.
int MeasureScreenDepth();
