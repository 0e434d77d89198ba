#pragma once

#include "Utility/UT_IntRect.h"

// Where the image editor page puts its file controls in a page of w x h pixels, with push
// buttons of bw x bh: a box at most 280 x 110 (both bounded by the width) centred across and
// two fifths down, the file field inside it, and the two buttons side by side below the field.
struct ImageFileLayout {
    UT_IntRect box;
    UT_IntRect field;
    UT_IntRect browse;
    UT_IntRect scan;
};

ImageFileLayout LayOutImageFileControls(int w, int h, int bw, int bh);
