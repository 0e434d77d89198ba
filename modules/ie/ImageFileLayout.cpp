/*
 * Works out the four rectangles by sharing the box's spare room into three equal gaps across and
 * three down.
 */
#include "ie/ImageFileLayout.h"

#include <algorithm>

namespace {

UT_IntRect At(int x, int y, int width, int height) {
    return UT_IntRect{x, y, x + width, y + height};
}

} // namespace

ImageFileLayout LayOutImageFileControls(int w, int h, int bw, int bh) {
    const int boxWidth = std::min(w - 4, 280);
    // Both limits come from the width: a narrow page gets a low box too.
    const int boxHeight = std::min(w - 4, 110);
    const int x = (w - boxWidth) / 2;
    const int y = (h - boxHeight) * 2 / 5;
    // The 30 is the field's height of 20 and 10 more above it. In a 400 x 300 page with 80 x 25
    // buttons, d is 55 / 3 = 18 and g is 120 / 3 = 40, so Browse starts at (100, 142).
    const int d = (boxHeight - bh - 30) / 3;
    const int g = (boxWidth - 2 * bw) / 3;
    ImageFileLayout layout;
    layout.box = At(x, y, boxWidth, boxHeight);
    layout.field = At(x + d, y + d + 10, boxWidth - 2 * d, 20);
    layout.browse = At(x + g, y + 2 * d + 30, bw, bh);
    layout.scan = At(x + 2 * g + bw, y + 2 * d + 30, bw, bh);
    return layout;
}
