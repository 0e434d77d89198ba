/*
 * Draws one-pixel bevels from two colours, the palette's light and dark shades; raised and sunken
 * differ only in which goes to the top left.
 */
#include "bw/BrowserFrame3D.h"

#include <QPainter>
#include <QPalette>

namespace browser_3d {

void DrawFrame(QPainter& painter, const UT_IntRect& frame, const QColor& topLeft,
               const QColor& bottomRight) {
    // Right and bottom belong to the frame, hence the + 1: 0 to 9 is 10 pixels.
    const int width = frame.right - frame.left + 1;
    const int height = frame.bottom - frame.top + 1;
    if (width <= 0 || height <= 0) {
        return;
    }
    painter.fillRect(frame.left, frame.top, 1, height - 1, topLeft);
    painter.fillRect(frame.left, frame.top, width, 1, topLeft);
    // Starts one row down, leaving the top right corner to the top colour; the bottom row then
    // takes both lower corners.
    painter.fillRect(frame.right, frame.top + 1, 1, height - 1, bottomRight);
    painter.fillRect(frame.left, frame.bottom, width, 1, bottomRight);
}

void DrawRaisedFrame(QPainter& painter, const UT_IntRect& frame, const QPalette& palette) {
    DrawFrame(painter, frame, palette.color(QPalette::Light), palette.color(QPalette::Dark));
}

void DrawSunkenFrame(QPainter& painter, const UT_IntRect& frame, const QPalette& palette) {
    DrawFrame(painter, frame, palette.color(QPalette::Dark), palette.color(QPalette::Light));
}

void DrawRaisedFrame2(QPainter& painter, const UT_IntRect& frame, const QPalette& palette) {
    DrawRaisedFrame(painter, frame, palette);
    // On a frame two pixels wide the inner ring has width 0, and DrawFrame() skips it.
    DrawRaisedFrame(painter,
                    UT_IntRect{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1},
                    palette);
}

} // namespace browser_3d
