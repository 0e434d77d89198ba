#pragma once

#include "Utility/UT_IntRect.h"

#include <QRect>
#include <QSize>

#include <optional>
#include <span>
#include <vector>

// Where a window kept in the settings may stand now. The settings are the person's file and may
// have been edited by hand, or written on a monitor that is no longer attached: a rectangle is
// taken only when it is a sane size and a usable part of it lies on one of the screens.

// The largest width or height a stored window may have; anything larger is no real window.
inline constexpr int32_t kMaxWindowExtent = 32767;
// How much of a window must lie on a screen to be reached with the mouse: this many pixels of the
// width of its top band of this many rows, and at least half of that band's rows.
inline constexpr int32_t kMinVisibleWidth = 64;
inline constexpr int32_t kMinVisibleHeight = 24;

// The stored rectangle (screen coordinates, right and bottom exclusive) placed on the screens'
// available areas: nothing when it is empty, inverted, narrower or lower than `smallest` (the
// least size the window can be used at; a window stored smaller shows no more than a scrap of
// its menu bar), larger than kMaxWindowExtent, or when no screen shows enough of it (the window
// keeps its default placement). Otherwise the rectangle as it is, or, when it is larger than the
// screen that shows most of it, shrunk to that screen and moved inside it.
// The arithmetic is done in 64 bits: no value of the file overflows it.
std::optional<UT_IntRect> UI_PlaceOnScreens(const UT_IntRect& stored,
                                            std::span<const UT_IntRect> screens,
                                            UT_IntPoint smallest = {1, 1});

// The available areas of the screens attached now (without panels and docks).
std::vector<UT_IntRect> UI_ScreenAreas();
// A stored rectangle placed on the screens attached now, as a window geometry; nothing keeps
// the default placement. `smallest` as for UI_PlaceOnScreens.
std::optional<QRect> UI_StoredWindowGeometry(const UT_IntRect& stored,
                                             const QSize& smallest = QSize(1, 1));
