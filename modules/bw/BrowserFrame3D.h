#pragma once

// The sunken and raised edges the thumbnail cells draw about themselves and their pictures.

#include "Utility/UT_IntRect.h"

#include <QColor>

class QPainter;
class QPalette;

namespace browser_3d {

// The frame's rectangle names its outermost pixels: left and top, and right and bottom
// included. The top-left colour draws the left edge and the top edge up to and including the
// top-right corner; the bottom-right colour the right edge below that corner and the bottom edge.
void DrawFrame(QPainter& painter, const UT_IntRect& frame, const QColor& topLeft,
               const QColor& bottomRight);

// Raised: the button highlight top-left and the button shadow bottom-right; sunken the other
// way round. The colours come from the palette (QPalette::Light and QPalette::Dark).
void DrawRaisedFrame(QPainter& painter, const UT_IntRect& frame, const QPalette& palette);
void DrawSunkenFrame(QPainter& painter, const UT_IntRect& frame, const QPalette& palette);
// Two nested raised frames, the outer one on `frame`.
void DrawRaisedFrame2(QPainter& painter, const UT_IntRect& frame, const QPalette& palette);

} // namespace browser_3d
